#pragma once

#include "saves/ScoreList.h"
#include "platform/display/ListenerHandle.h"
#include "platform/display/Sprite.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class Bitmap;
class Event;
class Grid;
class SQLConnection;
class TextField;
class asButton;

// The full-screen window that ends a game: the outcome, the game's score rows, the
// best eight scores of scores.xml (this game appended first) and the way back to the
// main menu. It needs the running game (mainRoot::map) with its database open.
class TGameStatus : public Sprite {
public:
    explicit TGameStatus(bool victory);
    ~TGameStatus() override;
    std::string className() const override { return "TGameStatus"; }

    bool victory;
    std::string Status;
    std::shared_ptr<Sprite> icon;
    std::shared_ptr<asButton> closeButton;

    // The score rows of a game; buildings is empty when there is no building at all.
    struct ScoreRows {
        std::int64_t days = 0;
        std::int64_t army = 0;
        std::optional<std::int64_t> buildings;
        std::int64_t total = 0;
    };
    static ScoreRows scoreRows(SQLConnection& db, bool victory, int mapSize, int day);
    // Undead power in hundreds, halves up.
    static std::int64_t powerPoints(double power);

    void createScore();
    void onStatus(Event& e);
    void onClose(Event& e);

    const std::shared_ptr<Grid>& scoreGrid() const { return scoreGrid_; }
    const std::shared_ptr<Grid>& bestGrid() const { return bestGrid_; }
    const std::shared_ptr<TextField>& title() const { return title_; }
    const ScoreList::Appended& scoreList() const { return list_; }

private:
    std::shared_ptr<Grid> makeGrid(double x, const std::string& left, const std::string& right);
    void addRow(Grid& grid, const std::string& caption, const std::string& value, const std::string& align);

    std::shared_ptr<TextField> title_;
    std::shared_ptr<Grid> scoreGrid_;
    std::shared_ptr<Grid> bestGrid_;
    ListenerHandle frame_;
    double titleSize_ = 0;
    double pictureX_ = 0, pictureY_ = 0, pictureW_ = 0, pictureH_ = 0;
    ScoreList::Appended list_;
};

} // namespace vaelgrim
