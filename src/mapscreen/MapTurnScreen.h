#pragma once

#include "turn/TurnScreen.h"

namespace vaelgrim {

class Map;

// What a turn shows, on the running game's map screen and stage.
class MapTurnScreen : public TurnScreen {
public:
    explicit MapTurnScreen(Map& map) : map_(map) {}

    // The display name of the box that tells the player of a failed turn or autosave.
    static constexpr const char* kAlertName = "TurnAlert";

    void clearDay() override;
    void markAttackCost() override;
    void showDefeat() override;
    void tellPlayer(const std::string& caption, const std::string& text) override;

private:
    Map& map_;
};

} // namespace vaelgrim
