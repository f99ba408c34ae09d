/*
 * Computes a finished game's score, records it and shows it beside the best scores. The
 * constructor sets the picture's position and size first, since makeGrid() fits both tables into
 * the strips left and right of it. createScore() then reads the map and its database, so both must
 * still be there when the window is built. onStatus() enlarges the title frame by frame until it
 * fills its space. onClose() frees the map and has the main menu rebuilt.
 */
#include "lifecycle/TGameStatus.h"

#include "kit/Grid.h"
#include "kit/GridCell.h"
#include "kit/GridColumn.h"
#include "kit/Tools.h"
#include "kit/asButton.h"
#include "lifecycle/ModalStyle.h"
#include "platform/core/SQLConnection.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Graphics.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/mainRoot.h"
#include "world/interfaces/IMainPanel.h"
#include "world/Map.h"

#include <chrono>
#include <cmath>

namespace vaelgrim {

// Adding a half before rounding down sends 250 to 3 and 249 to 2.
std::int64_t TGameStatus::powerPoints(double power) {
    return static_cast<std::int64_t>(std::floor(power / 100.0 + 0.5));
}

// Days count only for a victory and never fall below zero: map size 2 won on day 400 gives 1500 -
// 400 = 1100, and day 1600 gives 0.
TGameStatus::ScoreRows TGameStatus::scoreRows(SQLConnection& db, bool victory, int mapSize, int day) {
    ScoreRows rows;
    rows.days = victory ? std::max<std::int64_t>(0, 750 * std::int64_t(mapSize) - day) : 0;
    // A null sum (no undead, no buildings) counts as nothing.
    rows.army = powerPoints(db.scalar("select sum(Power) from selectUndeadPower").asDouble());
    // Levels in the capital count double: sums of 5 there and 3 on the map give 13. A sum over no
    // rows is null in SQL, so buildings stays empty only when both queries find nothing; the total
    // then takes it as 0.
    const Value capital = db.scalar("select sum(Level) from Buildings where OnCell = 0 and Level is not null");
    const Value onMap = db.scalar("select sum(Level) from Map_Buildings");
    if (!capital.isNull() || !onMap.isNull()) rows.buildings = 2 * capital.asInt() + onMap.asInt();
    rows.total = rows.days + rows.army + rows.buildings.value_or(0);
    return rows;
}

TGameStatus::TGameStatus(bool won) : victory(won) {
    setName("GameStatus");
    const auto [sw, sh] = ModalStyle::stageSize();
    const double g = mainRoot::gScale;

    // 1. The backdrop takes every click meant for the map beneath.
    ModalStyle::drawBackdrop(graphics(), 0.85);

    // 2. The picture with its frame.
    pictureW_ = sw / 2;
    pictureH_ = sh / 2;
    pictureX_ = sw / 2 - pictureW_ / 2;
    pictureY_ = sh / 2 - pictureH_ / 2;
    icon = addChild(std::make_shared<Sprite>());
    icon->setName("icon");
    // Without a picture the frame is still drawn. Width and height are scaled separately, so the
    // image fills the frame exactly, whatever its proportions.
    if (const auto& picture = mainRoot::Textures["Background"].picture(victory ? "Victory" : "Defeat")) {
        auto bitmap = icon->addChild(std::make_shared<Bitmap>(picture, true));
        bitmap->setScaleX(pictureW_ / picture->width());
        bitmap->setScaleY(pictureH_ / picture->height());
    }
    // Added after the bitmap, so the outline lies on top of it.
    auto frame = icon->addChild(std::make_shared<Sprite>());
    frame->graphics().lineStyle(ModalStyle::kFrameLine * g, mainRoot::style.secondColor);
    frame->graphics().drawRect(0, 0, pictureW_, pictureH_);
    icon->setX(pictureX_);
    icon->setY(pictureY_);

    // 3. The title grows from nothing at the top edge.
    Status = lang("Titles", victory ? "Title62" : "Title63");
    title_ = addChild(std::make_shared<TextField>());
    title_->setName("Status");
    title_->setSelectable(false);
    title_->setAutoSize(TextFieldAutoSize::Center);
    title_->setDefaultTextFormat(TextFormat(ModalStyle::kFont, 0, victory ? 0x00FF66 : 0xFF0000));
    title_->setText(Status);
    title_->setX(sw / 2 - title_->width() / 2);
    title_->setY(0);

    // 4. The way back.
    closeButton = std::make_shared<asButton>();
    closeButton->setName("closeButton");
    closeButton->setFontSize(26 * g);
    mainRoot::ButtonSkin(*closeButton);
    closeButton->setBackgroundColor(mainRoot::style.secondColor);
    closeButton->setCaption(lang("Buttons", "Button3"));
    closeButton->setWidth(pictureW_);
    closeButton->setHeight(60 * g);
    closeButton->setX(pictureX_);
    closeButton->setY(pictureY_ + pictureH_ + 8 * g);
    addChild(closeButton);
    closeButton->on(MouseEvent::CLICK, [this](Event& e) { onClose(e); });

    // Has to follow the picture's layout above, because the tables take their place and height
    // from it.
    createScore();
    frame_ = addEventListener(Event::ENTER_FRAME, [this](Event& e) { onStatus(e); });
}

TGameStatus::~TGameStatus() = default;

// The table is as wide as the strip beside the picture less a margin on each side: with a stage
// 1280 wide and a scale of 1, the picture starts at 320 and the table gets 300. The two columns
// share that about 65 to 35, less two tabs.
std::shared_ptr<Grid> TGameStatus::makeGrid(double x, const std::string& left, const std::string& right) {
    const double g = mainRoot::gScale;
    const double margin = 10 * g;
    const double width = pictureX_ - 2 * margin;
    auto grid = ModalStyle::table(mainRoot::style.mainColor, mainRoot::style.mainColor, 20, 36);
    const double tab = grid->tab();
    ModalStyle::addColumn(*grid, left, (width - tab) * 0.65, 18);
    ModalStyle::addColumn(*grid, right, (width - tab) * 0.35 - tab, 18);
    grid->setHeight(pictureH_ - grid->columnHeight());
    grid->setX(x);
    grid->setY(pictureY_);
    addChild(grid);
    return grid;
}

// The alignment applies to the caption cell alone; the value cell keeps its own. The selection is
// cleared after each insert, so no row is left highlighted.
void TGameStatus::addRow(Grid& grid, const std::string& caption, const std::string& value, const std::string& align) {
    const int row = grid.Insert();
    const auto& cells = grid.dataController()[row];
    cells[0]->setHorzAlign(align);
    cells[0]->setValue(caption);
    cells[1]->setValue(value);
    grid.setSelectIndex(-1);
}

void TGameStatus::createScore() {
    const double margin = 10 * mainRoot::gScale;
    scoreGrid_ = makeGrid(margin, lang("Titles", "Title103"), lang("Titles", "Title102"));
    scoreGrid_->setName("ScoreGrid");

    const std::shared_ptr<Map>& map = mainRoot::map;
    // Without a map the score is worked out for size 1 and day 0. With one, the day comes from the
    // main panel, and from the start data when there is no panel.
    const int mapSize = map ? int(map->startData["MapSize"].asInt()) : 1;
    const int day = !map ? 0 : map->mainPanels ? map->mainPanels->Day : int(map->startData["Day"].asInt());
    const ScoreRows rows = scoreRows(mainRoot::DBConnection, victory, mapSize, day);
    addRow(*scoreGrid_, lang("Titles", "Title104"), std::to_string(rows.days), "left");
    addRow(*scoreGrid_, lang("Titles", "Title105"), std::to_string(rows.army), "left");
    // A game without buildings shows an empty cell here, not a 0.
    addRow(*scoreGrid_, lang("Titles", "Title106"), rows.buildings ? std::to_string(*rows.buildings) : "", "left");
    addRow(*scoreGrid_, lang("Titles", "Title107"), std::to_string(rows.total), "right");

    // Appended before the best list is built, so this game can appear in it. The value is used
    // even when append() fails, since it then still holds at least this score.
    auto appended = ScoreList::append(Tools::getConvertedDate(std::chrono::system_clock::now()), rows.total);
    list_ = std::move(appended.value);

    bestGrid_ = makeGrid(pictureX_ + pictureW_ + margin, lang("Titles", "Title40"), lang("Titles", "Title102"));
    bestGrid_->setName("BestGrid");
    for (const auto& column : bestGrid_->columns()) column->setFontAutoSize(true);
    for (const ScoreEntry& e : ScoreList::best(list_.entries)) addRow(*bestGrid_, e.date, std::to_string(e.score), "left");
}

// Runs on each frame and adds 10 to the font size. The size is tested before growing, so the title
// may pass the limit by one step: on a stage 720 high it stops once it is 144 high, or earlier if
// it reaches 80% of the stage's width.
void TGameStatus::onStatus(Event&) {
    Stage* stage = this->stage();
    if (!stage) {
        frame_.cancel();
        return;
    }
    const double sw = stage->stageWidth(), sh = stage->stageHeight();
    if (title_->height() >= 0.8 * 0.25 * sh || title_->width() >= 0.8 * sw) {
        frame_.cancel();
        return;
    }
    titleSize_ += 10;
    TextFormat f = title_->defaultTextFormat();
    f.size = titleSize_;
    title_->setDefaultTextFormat(f);
    title_->setTextFormat(f);
    // The title widens with its font, so it is centred again after each step.
    title_->setX(sw / 2 - title_->width() / 2);
}

// The title's listener is cancelled first, so no frame reaches this window while it is being taken
// down.
void TGameStatus::onClose(Event&) {
    frame_.cancel();
    auto keep = shared(); // the main menu clears the stage, this window included
    if (mainRoot::map) {
        // A second reference keeps the map alive through free() and until the global pointer has
        // been cleared.
        auto map = mainRoot::map;
        map->free();
        mainRoot::map.reset();
    }
    if (Stage* stage = mainRoot::_stage)
        if (auto root = stage->getChildByName<mainRoot>("root1")) root->createMainWindow();
}

} // namespace vaelgrim
