/*
 * Shows a battle from setup to spoils. The constructor reads the sides through BattleSetup, builds
 * the simulation, field, tables and counters, or refuses the fight and sets `close`. Once on the
 * stage, an ENTER_FRAME listener steps the simulation, which runs onBattle() first in each frame.
 * With skill 1 learned, some undead are held back as skulls the player drags onto the field, and
 * the fight stays paused until the pause button is pressed. The end runs once through setIsOver()
 * into end(), which writes the results in one transaction and then swaps the field for the spoils.
 */
#include "battle/b_Battle.h"

#include "battle/b_Cell.h"
#include "battle/b_FieldView.h"
#include "kit/Card.h"
#include "kit/Grid.h"
#include "kit/GridCell.h"
#include "kit/GridColumn.h"
#include "kit/TScrollPanelEx.h"
#include "kit/asButton.h"
#include "platform/core/Log.h"
#include "platform/core/SQLTransaction.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Easing.h"
#include "platform/display/Event.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Graphics.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/ScrollPane.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/Tween.h"
#include "platform/display/TweenEvent.h"
#include "shell/TAd_1.h"
#include "shell/mainRoot.h"
#include "world/records/BattleRecord.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/Field.h"
#include "world/interfaces/IMainPanel.h"
#include "world/records/InfoWindowRecord.h"
#include "world/sql/IdList.h"
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"
#include "world/rules/StatsGroups.h"
#include "world/rules/TActions.h"
#include "world/rules/THero.h"
#include "world/rules/TQuestEvents.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

namespace {

// The map's loaded colours come first; the database is asked when the map does not know the
// quality.
std::uint32_t qualityColor(int QualityID) {
    if (auto known = Map::qualityColor(QualityID)) return *known;
    return static_cast<std::uint32_t>(
        mainRoot::DBConnection.scalar("select Color from Ref_Qualities where ID = @ID", {{"ID", QualityID}}).asInt());
}

// Falls back to the table when no map is loaded or its list is empty, so the loot roll does not
// depend on the map having been opened.
std::map<int, QualityRecord> qualities() {
    if (mainRoot::map && !mainRoot::map->qualities.empty()) return mainRoot::map->qualities;
    std::map<int, QualityRecord> out;
    for (const Record& r : mainRoot::DBConnection.execute("select ID, Chance, StatsCoef, Color from Ref_Qualities").rows())
        out[r["ID"].asInt32()] = {r["ID"].asInt32(), r["Chance"].asInt32(), r["StatsCoef"].asDouble(),
                                  r["Color"].asInt32()};
    return out;
}

std::shared_ptr<Sprite> box(double w, double h, std::uint32_t color) {
    auto s = std::make_shared<Sprite>();
    s->graphics().beginFill(color);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    return s;
}

std::shared_ptr<TextField> label(const TextFormat& format) {
    auto t = std::make_shared<TextField>();
    t->setSelectable(false);
    t->setMouseEnabled(false);
    t->setDefaultTextFormat(format);
    t->setAutoSize(TextFieldAutoSize::Left);
    return t;
}

void tintRow(const Grid::Row& row, std::uint32_t color) {
    for (const auto& cell : row) {
        cell->format().color = color;
        cell->repaint();
    }
}

} // namespace

// A refusal returns from the middle of the setup, leaving sim_, the tables or other parts unset.
// Callers must look at `close` before using the screen; onAddedToStage() and setIsOver() check it
// themselves.
b_Battle::b_Battle(const Target& target, BattleDraws& draws) : battleData(target), draws_(draws) {
    setName("b_Battle");
    const double W = mainRoot::stageWidth(), H = mainRoot::stageHeight(), g = mainRoot::gScale;
    Map* map = mainRoot::map.get();
    const int userCity = map && map->userCity ? map->userCity->ID : 1;

    setup_.emplace(mainRoot::DBConnection, userCity);
    setup_->UnitSquadID = target.UnitSquadID;
    setup_->MiniObjectID = target.MiniObjectID;
    setup_->CellID = target.CellID;
    setup_->Final = target.Final;
    if (!setup_->load()) {
        refuse("target", lang("Battle", "targetGone"));
        return;
    }
    tCityID = setup_->tCityID;
    MapObjectID = setup_->MapObjectID;
    mmQualityID = setup_->mmQualityID;
    if (map && map->field) cell = map->field->cellAt(setup_->col, setup_->row);

    if (setup_->enemyRows.empty() || setup_->undeadRows.empty()) {
        const bool noEnemy = setup_->enemyRows.empty();
        // The message names the cell's own map object, or the target's kind when the cell has
        // none: with cell object 0 and kind 14 the title looked up is that of ID14.
        const int nameID = setup_->cellMapObjectID ? setup_->cellMapObjectID : MapObjectID;
        const std::string text = LanguageTexts::fill(
            noEnemy ? lang("Messages", "Message32") : lang("Battle", "noUndead"),
            {{"%Col", std::to_string(setup_->col)},
             {"%Row", std::to_string(setup_->row)},
             {"%MapObjectName", lang("MapObjects", "ID" + std::to_string(nameID), "Title")},
             {"%Squad", setup_->squadTitle()}});
        refuse(noEnemy ? "enemy" : "undead", text);
        return;
    }

    // 1-2: the battlefield window and the field.
    drawnCell_ = std::max(1, static_cast<int>(30 * g));
    const auto [cols, rows] = fieldCells(W, H, g);
    const int surface = target.Final ? 3 : setup_->SurfaceMainID;
    sim_ = std::make_unique<BattleSimulation>(surface, cols, rows, draws_, drawnCell_);
    sim_->frameRate = mainRoot::_stage ? static_cast<int>(mainRoot::_stage->frameRate()) : 30;
    // The size is a whole number of drawn cells, 21 * 30 = 630 for instance, so the pixel
    // positions of cells convert back to columns and rows exactly.
    fieldWidth_ = cols * drawnCell_;
    fieldHeight_ = rows * drawnCell_;

    // Children are drawn in the order they are added, so the background has to come before the
    // battlefield window.
    createBackground();
    battlefieldWindow = addChild(std::make_shared<Sprite>());
    battlefieldWindow->setName("battlefield");
    fieldView = battlefieldWindow->addChild(std::make_shared<b_FieldView>(sim_->_grid, looks_));
    fieldView->setName("field");
    placementLayer_ = battlefieldWindow->addChild(std::make_shared<Sprite>());
    placementLayer_->setName("placement");

    // 3-4: the tables and both sides.
    createTables(fieldWidth_, fieldHeight_);
    // An empty result means the skill is not learned, which also skips the placing phase. A
    // learned skill's level is the number of undead held back. The loaded hero is preferred; the
    // database serves when there is none.
    const std::optional<int> skill1 = [map]() -> std::optional<int> {
        if (map && map->hero) {
            auto it = map->hero->skills.find(1);
            if (it == map->hero->skills.end() || !it->second->learned()) return std::nullopt;
            return it->second->level();
        }
        const Value v = mainRoot::DBConnection.scalar("select Level from Hero_Skills where ID = 1");
        if (v.isNull() || v.asInt() <= 0) return std::nullopt;
        return v.asInt32();
    }();
    fillUnits(1, setup_->enemyRows, 0);
    fillUnits(0, setup_->undeadRows, skill1.value_or(0));
    enemySquadID = setup_->enemyRows.front().SquadID.value_or(0);
    // With the whole undead side held back nobody is on the field until a skull is dropped, so a
    // field too small to drop on refuses the fight.
    if (heldBack_.size() == sim_->units[0].size() && !placementPossible()) {
        refuse("placement", LanguageTexts::fill(lang("Battle", "noPlacement"), {{"%Squad", setup_->squadTitle()}}));
        return;
    }

    // 5: the owning squad's potions.
    sim_->potions = setup_->potions;

    // 7-9: counters, potion strip, skulls and the pause button.
    createCounters(fieldWidth_, fieldHeight_);
    potionStrip = addChild(std::make_shared<ScrollPane>());
    potionStrip->setName("scroll");
    potionStrip->setSize(fieldWidth_, 0.1 * H);
    potionStrip->setHorizontalScrollPolicy(ScrollPane::ScrollPolicy::Off);
    potionStrip->setVerticalScrollPolicy(ScrollPane::ScrollPolicy::Off);
    stripContent_ = std::make_shared<Sprite>();
    stripContent_->setName("ss");
    potionStrip->setSource(stripContent_);
    // Skulls and potions share the strip. While skulls are being placed the potions wait, and
    // startFight() shows them once the skulls are gone.
    if (skill1) {
        createSkulls();
        createPauseButton(fieldWidth_, fieldHeight_);
        sim_->paused = true;
    } else {
        showPotions();
    }
    layout();
    fieldView->show(*sim_);
    fieldView->next = this;
    fieldView->sync();
    sim_->onBattle = [this] { onBattle(); };

    on(Event::ADDED_TO_STAGE, [this](Event& e) {
        if (e.target() == this) onAddedToStage();
    });
}

namespace {
b_Battle::Target targetOf(const BattleRecord& r) { return {r.UnitSquadID, r.MiniObjectID, r.CellID, r.Final}; }
} // namespace

// The target constructor does the work, and this body runs after it even when the fight was
// refused. The caller's record then receives the city and kind that the setup found, or their
// initial values when no target was found.
b_Battle::b_Battle(const std::shared_ptr<BattleRecord>& r, BattleDraws& draws) : b_Battle(targetOf(*r), draws) {
    record = r;
    record->tCityID = tCityID;
    record->MapObjectID = MapObjectID;
}

b_Battle::~b_Battle() {
    // A tween may still be moving something when the screen goes, so each one is stopped here.
    for (auto& t : tweens_) t->stop();
}

// The field takes half the stage each way. For 1280 by 720 at scale 1 that is 640 / 30 = 21
// columns and 360 / 30 = 12 rows, with fractions cut off.
std::pair<int, int> b_Battle::fieldCells(double W, double H, double g) {
    const double cell = std::max(30 * g, 1.0); // a stage without height still gets one cell
    return {std::max(1, static_cast<int>(W * 0.5 / cell)), std::max(1, static_cast<int>(H * 0.5 / cell))};
}

// `close` and the reason are set even when no window can be shown, so a caller without a stage
// still learns that the fight was refused.
void b_Battle::refuse(const std::string& reason, const std::string& text) {
    close = true;
    closeReason = reason;
    Log::warning("battle not fought: {}", reason);
    if (!MapScreens::infoWindow || !mainRoot::_stage) return;
    InfoWindowRecord info;
    info.title = lang("Titles", "Title100");
    info.description = text;
    if (auto window = MapScreens::infoWindow(info)) mainRoot::_stage->addChild(window);
}

// ------------------------------------------------------------------ layout

void b_Battle::createBackground() {
    const double W = mainRoot::stageWidth(), H = mainRoot::stageHeight();
    auto back = addChild(std::make_shared<Sprite>());
    back->setName("background");
    Graphics& g = back->graphics();
    if (const auto& table = mainRoot::Textures["Other"].picture("Table"))
        g.beginBitmapFill(table, {}, true, true);
    else
        g.beginFill(0x2B2118);
    g.drawRect(0, 0, W, H);
    g.endFill();
    // Offsets are fractions of the picture's own size, measured from the chosen stage edge. At x
    // fraction -0.8 from the right, a picture 200 wide starts at W - 160 and hangs 40 over the
    // edge. A missing picture is skipped.
    auto place = [&](const char* key, double fx, double fy, bool fromRight, bool fromBottom) {
        const auto& picture = mainRoot::Textures["Other"].picture(key);
        if (!picture) return;
        auto b = std::make_shared<Sprite>();
        b->graphics().beginBitmapFill(picture, {}, false, true);
        b->graphics().drawRect(0, 0, picture->width(), picture->height());
        b->graphics().endFill();
        b->setMouseEnabled(false);
        b->setX((fromRight ? W : 0) + fx * picture->width());
        b->setY((fromBottom ? H : 0) + fy * picture->height());
        back->addChild(b);
    };
    place("Compass", -0.1, -0.2, false, false);
    place("Spyglass", -0.8, -0.3, true, false);
    place("Spot", -0.9, -0.8, true, true);
}

std::shared_ptr<Grid> b_Battle::makeTable(double height, std::uint32_t cellColor,
                                          const std::vector<std::pair<std::string, double>>& columns, double width) {
    const double g = mainRoot::gScale;
    auto table = std::make_shared<Grid>();
    table->setCellColor(cellColor);
    // Selected cells get the ordinary cell colour, so selecting a row, as removeRow() does, does
    // not flash a highlight.
    table->setCellSelectedBackgroundColor(cellColor);
    auto font = std::make_shared<TextFormat>(mainRoot::GlobalTextFormat);
    font->color = 0xFFFFFF;
    table->setCellFont(font);
    table->setColumnHeight(40 * g);
    table->setCellHeight(35 * g);
    table->setHeight(height);
    table->setShowVertScrollBar(false);
    table->setShowHorzScrollBar(false);
    auto captionFont = std::make_shared<TextFormat>(mainRoot::GlobalTextFormat);
    captionFont->color = 0xFFFFFF;
    captionFont->size = 16 * g;
    captionFont->align = TextAlign::Center;
    // A column without a caption key is hidden (ids the screen keeps beside the text).
    for (const auto& [key, share] : columns) {
        auto column = table->insertColumn();
        if (key.empty()) {
            column->setVisible(false);
            continue;
        }
        column->setCaption(lang("Titles", key));
        column->setColor(mainRoot::style.secondColor);
        column->setFont(captionFont);
        // `share` is a fraction of the table width, less half the table's tab: 0.8 of 300 with a
        // tab of 4 gives 238.
        column->setWidth(share * width - table->tab() * 0.5);
    }
    return table;
}

void b_Battle::createTables(double fieldWidth, double fieldHeight) {
    // Each table takes half of what the field leaves: (1280 - 630) / 2 = 325.
    const double w = (mainRoot::stageWidth() - fieldWidth) * 0.5;
    // The hidden third column holds the unit's id. healthShown() and removeRow() find rows by it,
    // so it must stay at index 2.
    const std::vector<std::pair<std::string, double>> columns = {{"Title79", 0.8}, {"Title77", 0.2}, {"", 0}};
    EnemyView = addChild(makeTable(fieldHeight, mainRoot::style.mainColor, columns, w));
    EnemyView->setName("EnemyView");
    UndeadView = addChild(makeTable(fieldHeight, mainRoot::style.mainColor, columns, w));
    UndeadView->setName("UndeadView");
}

// Adds one side to the simulation and gives each of its fighters a table row. `holdBack` affects
// the undead alone: with 2, the first two in load order are kept off the field and listed in
// heldBack_, in the order createSkulls() uses.
void b_Battle::fillUnits(int side, const std::vector<FighterStatRow>& rows, int holdBack) {
    const std::vector<b_Unit*> added = sim_->addSide(side, rows);
    Grid& table = side == 0 ? *UndeadView : *EnemyView;
    for (b_Unit* u : added) {
        const auto first = std::find_if(rows.begin(), rows.end(), [&](const FighterStatRow& r) { return r.ID == u->ID; });
        if (side == 1) {
            // Power is repeated on every stat row of a unit, so it is taken from the first row
            // alone. Three rows with power 30 add 30, not 90. The sum later feeds the loot.
            totalEnemyPower += first->Power;
            enemies += (enemies.empty() ? "" : ",") + std::to_string(u->ID);
        } else if (static_cast<int>(heldBack_.size()) < holdBack) {
            u->onField = false;
            heldBack_.push_back(u);
        }
        const int r = table.Insert();
        const auto& row = table.dataController()[r];
        row[0]->setValue(side == 0 ? lang("Units", "ID1", "Title")
                                   : lang("Units", "ID" + std::to_string(u->UnitID), "Title"));
        row[1]->setValue(u->HealthPoints());
        row[2]->setValue(u->ID);
        tintRow(row, qualityColor(side == 0 ? 1 : first->QualityID.value_or(1)));
    }
    table.setSelectIndex(-1);
}

void b_Battle::createCounters(double fieldWidth, double fieldHeight) {
    const double H = mainRoot::stageHeight();
    // Each counter takes a fifth of the field's width, which leaves the middle three fifths to the
    // pause button.
    w2_ = 0.2 * fieldWidth;
    const double y = fieldHeight + Map::currentBorderWidth();
    auto enemyBox = battlefieldWindow->addChild(box(w2_, 0.1 * H, mainRoot::style.red));
    enemyBox->setY(y);
    auto undeadBox = battlefieldWindow->addChild(box(w2_, 0.1 * H, mainRoot::style.thirdColor));
    undeadBox->setX(fieldWidth - w2_);
    undeadBox->setY(y);
    counterBoxes_ = {enemyBox, undeadBox};
    TextFormat f = mainRoot::GlobalTextFormat;
    f.align = TextAlign::Center;
    aiUnitQty = battlefieldWindow->addChild(label(f));
    aiUnitQty->setName("aiUnitQty");
    pUnitQty = battlefieldWindow->addChild(label(f));
    pUnitQty->setName("pUnitQty");
    setText(*aiUnitQty, std::to_string(sim_->units[1].size()), 0);
    setText(*pUnitQty, std::to_string(sim_->units[0].size()), fieldWidth - w2_);
}

// `x` is the left edge of the counter box and the text is centred inside it. A text that starts
// out smaller than the box has its font enlarged until it no longer fits, and is then set back one
// step.
void b_Battle::setText(TextField& field, const std::string& text, double x) {
    const double H = mainRoot::stageHeight();
    field.setText(text);
    if (field.width() != w2_ && field.width() < w2_ && field.height() < 0.1 * H) {
        TextFormat f = field.defaultTextFormat();
        double size = f.size.value_or(26);
        // The size rises by 2 per round, so if 40 still fits and 42 does not, the loop ends at 42
        // and 40 is used. The limit of 1000 ends the loop even if the measured size does not grow.
        while (field.width() < w2_ && field.height() < 0.1 * H && size < 1000) {
            size += 2;
            f.size = size;
            field.setDefaultTextFormat(f);
            field.setText(text);
        }
        f.size = size - 2;
        field.setDefaultTextFormat(f);
        field.setText(text);
    }
    field.setX(x + w2_ * 0.5 - field.width() * 0.5);
    field.setY(fieldHeight_ + Map::currentBorderWidth() + 0.05 * H - field.height() * 0.5);
}

void b_Battle::createSkulls() {
    const double stripH = 0.1 * mainRoot::stageHeight();
    const auto& skullPicture = mainRoot::Textures["Icons"].picture("Skull");
    for (std::size_t i = 0; i < heldBack_.size(); ++i) {
        auto skull = std::make_shared<asButton>();
        mainRoot::ButtonSkin(*skull);
        skull->setCaption("");
        skull->setWidth(skullWidth);
        skull->setHeight(0.9 * stripH);
        skull->setBitmap(skullPicture);
        skull->setBackgroundColor(mainRoot::style.thirdColor);
        skull->setTransparent(true);
        skull->setName("skull" + std::to_string(i));
        // The home position is kept with the skull so returnSkull() can restore it. With buttons
        // 60 wide and a border of 10, skull 2 sits at 2 * 70 = 140.
        skull->UserData.set("homeX", static_cast<double>(i) * (skull->ownWidth() + Map::currentBorderWidth()));
        skull->UserData.set("homeY", 0.05 * stripH);
        skull->setX(skull->UserData["homeX"].asDouble());
        skull->setY(skull->UserData["homeY"].asDouble());
        stripContent_->addChild(skull);
        // forSelection[i] stands for heldBack_[i]. startFight() pairs them by index, so neither
        // list may be reordered or shortened on its own.
        forSelection.push_back(skull);
        // The listeners sit on the skull itself; holding it strongly inside them would make the
        // skull keep itself alive.
        std::weak_ptr<asButton> weak = skull;
        auto self = [weak] { return weak.lock(); };
        listeners_.push_back(skull->addEventListener(MouseEvent::MOUSE_DOWN, [this, self](Event&) {
            if (auto s = self()) onSkullPress(s);
        }));
        listeners_.push_back(skull->addEventListener(MouseEvent::MOUSE_MOVE, [this, self](Event&) {
            if (auto s = self()) onSkullMove(s);
        }));
        for (const char* type : {MouseEvent::MOUSE_UP, MouseEvent::MOUSE_OUT})
            listeners_.push_back(skull->addEventListener(type, [this, self](Event&) {
                if (auto s = self()) onSkullDrop(s);
            }));
        listeners_.push_back(skull->addEventListener(MouseEvent::CLICK, [this, self](Event&) {
            if (auto s = self()) onSkullClick(s);
        }));
    }
}

void b_Battle::createPauseButton(double fieldWidth, double fieldHeight) {
    pauseButton = std::make_shared<asButton>();
    mainRoot::ButtonSkin(*pauseButton);
    pauseButton->setName("pauseButton");
    for (auto set : {&asButton::setBackgroundColor, &asButton::setSelectedBackgroundColor,
                     &asButton::setFocusedBackgroundColor})
        ((*pauseButton).*set)(mainRoot::style.secondColor);
    pauseButton->setCaptionAutoSize(true);
    pauseButton->setWidth(fieldWidth - 2 * w2_);
    pauseButton->setHeight(0.1 * mainRoot::stageHeight());
    pauseButton->setCaption(lang("Buttons", "Button31"));
    pauseButton->UserData.set("Button", 31);
    // "Button" carries the pause state: 31 while the fight is paused and 30 while it runs. It
    // starts at 31, to match the paused simulation.
    pauseButton->UserData.set("start", true);
    pauseButton->setX(w2_);
    pauseButton->setY(fieldHeight + Map::currentBorderWidth());
    // Hidden until the last skull has settled on the field; the listener at the end of a skull's
    // growth shows it.
    pauseButton->setVisible(false);
    battlefieldWindow->addChild(pauseButton);
    listeners_.push_back(pauseButton->addEventListener(MouseEvent::CLICK, [this](Event&) { onPauseClick(); }));
}

// Does nothing when the squad carries no potions. Icons are squares of 0.9 of the strip's height,
// laid side by side from the left; onBattle() relies on that spacing when it closes gaps.
void b_Battle::showPotions() {
    if (!sim_->potions) return;
    const double size = 0.9 * potionStrip->height();
    for (const BattlePotionRecord& p : *sim_->potions) {
        auto icon = std::make_shared<Sprite>();
        icon->setName("potion" + std::to_string(potionIcons_.size()));
        const auto& picture = mainRoot::Textures["Objects"].picture(std::to_string(p.ObjectID));
        if (picture && picture->width() > 0 && picture->height() > 0)
            icon->graphics().beginBitmapFill(picture, Matrix::scaling(size / picture->width(), size / picture->height()),
                                             false, true);
        else
            icon->graphics().beginFill(mainRoot::style.red);
        icon->graphics().drawRect(0, 0, size, size);
        icon->graphics().endFill();
        icon->setX(size * static_cast<double>(potionIcons_.size()));
        icon->setY(0.05 * potionStrip->height());
        icon->setMouseEnabled(false);
        stripContent_->addChild(icon);
        potionIcons_.push_back(icon);
    }
}

void b_Battle::layout() {
    const double W = mainRoot::stageWidth(), H = mainRoot::stageHeight();
    // The counters below the field count towards the height, so field and counters are centred
    // together. On a stage 720 high with a field of 360 and a border of 5 that is 437, and the
    // window's y rounds from 141.5 to 142.
    const double windowHeight = fieldHeight_ + Map::currentBorderWidth() + 0.1 * H;
    battlefieldWindow->setX(std::round((W - fieldWidth_) * 0.5));
    battlefieldWindow->setY(std::round((H - windowHeight) * 0.5));
    potionStrip->setX(battlefieldWindow->x());
    potionStrip->setY(battlefieldWindow->y() - potionStrip->height());
    EnemyView->setX(0);
    EnemyView->setY(battlefieldWindow->y());
    UndeadView->setX(battlefieldWindow->x() + fieldWidth_);
    UndeadView->setY(battlefieldWindow->y());
}

// ------------------------------------------------------------------ the fight

void b_Battle::onAddedToStage() {
    // The screen may be added to a stage more than once, but the fight starts a single time, and a
    // refused one does not start.
    if (started_ || close) return;
    started_ = true;
    if (mainRoot::ad) mainRoot::ad->showAd({mainRoot::stageWidth() * 0.5 - mainRoot::ad->size.x * 0.5, 0});
    // The handle is stored before start(), because start() can find a side without standing
    // fighters and end the battle at once. end() then has a listener to cancel.
    frame_ = addEventListener(Event::ENTER_FRAME, [this](Event&) { onFrame(); });
    sim_->start();
    fieldView->sync();
}

void b_Battle::onFrame() {
    if (isOver_) return;
    sim_->step();
    if (fieldView) fieldView->sync();
}

// Called by the simulation at the beginning of a frame, before the fighters move. A potion
// reported since the last call takes the leftmost icon away, and the rest slide left to fill the
// gap.
void b_Battle::onBattle() {
    if (sim_->removePotion && !potionIcons_.empty()) {
        stripContent_->removeChild(potionIcons_.front().get());
        potionIcons_.erase(potionIcons_.begin());
    }
    for (std::size_t i = 0; i < potionIcons_.size(); ++i) {
        auto& icon = potionIcons_[i];
        // Two pixels a frame, stopping on its slot rather than past it.
        const double slot = icon->width() * static_cast<double>(i);
        // An icon 36 pixels right of its slot needs 18 frames. The max() stops it exactly on the
        // slot when less than 2 pixels remain.
        if (icon->x() > slot) icon->setX(std::max(slot, icon->x() - 2));
    }
    // Cleared even when no icon was left to remove, so an old request cannot take an icon later.
    sim_->removePotion = false;
}

void b_Battle::onPauseClick() {
    if (isOver_ || !pauseButton) return;
    // Read before it is flipped, `paused` tells the state the click ends. A click at 31 stores 30,
    // shows the other caption and releases the simulation. The first release also starts the
    // fight.
    const bool paused = pauseButton->UserData["Button"].asInt() == 31;
    pauseButton->UserData.set("Button", paused ? 30 : 31);
    pauseButton->setCaption(lang("Buttons", paused ? "Button30" : "Button31"));
    sim_->paused = !paused;
    if (paused && !fightStarted_) startFight();
}

void b_Battle::startFight() {
    fightStarted_ = true;
    pauseButton->UserData.set("start", false);
    for (std::size_t i = 0; i < forSelection.size() && i < heldBack_.size(); ++i) {
        // The cell has to be read while the skull is still on the placement layer, because
        // skullCell() returns null for another parent. An undead without a cell is not put on the
        // field.
        b_Cell* c = skullCell(*forSelection[i]);
        if (forSelection[i]->parent()) forSelection[i]->parent()->removeChild(forSelection[i].get());
        if (c) heldBack_[i]->putOnField(*c);
    }
    showPotions();
    fieldView->sync();
}

// Reads the cell back from where onSkullDrop() put the skull: x = 120 with cells of 30 is column
// 4. Growing changes the scale and not the position, so the answer holds during the animation too.
b_Cell* b_Battle::skullCell(const asButton& skull) const {
    if (skull.parent() != placementLayer_.get()) return nullptr;
    const int col = static_cast<int>(std::floor(skull.x() / drawnCell_));
    const int row = static_cast<int>(std::floor(skull.y() / drawnCell_));
    if (!sim_->_grid.contains(col, row)) return nullptr;
    return &sim_->_grid.cell(col, row);
}

// ------------------------------------------------------------------ hand placement

bool b_Battle::placementPossible() const {
    // A skull lands on the cell below and right of its far corner while the pointer,
    // at 0.8 of its size, is over the field: some cell must be reachable that way.
    const double w = skullWidth, h = 0.9 * 0.1 * mainRoot::stageHeight();
    // On a stage 720 high `h` is 64.8, so with cells of 30 the field must be higher than 12.96 +
    // 30 = 42.96; the width is tested the same way.
    return fieldWidth_ > 0.2 * w + drawnCell_ && fieldHeight_ > 0.2 * h + drawnCell_;
}

// A skull's parent tells where it is: the strip while it waits, the stage while it is dragged and
// the placement layer once it is dropped.
bool b_Battle::stripHoldsSkulls() const {
    return std::any_of(forSelection.begin(), forSelection.end(),
                       [&](const auto& s) { return s->parent() == stripContent_.get(); });
}

void b_Battle::onSkullPress(const std::shared_ptr<asButton>& skull) {
    Stage* stage = this->stage();
    if (!stage || fightStarted_ || isOver_ || skull->UserData["placed"].asBool()) return;
    if (skull->parent() != stripContent_.get()) return;
    // On the stage the skull is drawn above the whole screen and its x and y are stage
    // coordinates, which dropCell() depends on.
    stage->addChild(skull);
    const Point p = stage->pointer();
    skull->setX(p.x - 0.8 * skull->width());
    skull->setY(p.y - 0.8 * skull->height());
    // The marker is made at the first press and reused. onSkullMove() and onSkullDrop() use it
    // without a test, which works because dragged_ is not set before this point.
    if (!dropMarker_) {
        dropMarker_ = std::make_shared<Sprite>();
        dropMarker_->setName("dropMarker");
        dropMarker_->graphics().lineStyle(3, mainRoot::style.red);
        dropMarker_->graphics().drawRect(0, 0, drawnCell_, drawnCell_);
        dropMarker_->setMouseEnabled(false);
        dropMarker_->setVisible(false);
        placementLayer_->addChild(dropMarker_);
    }
    dragged_ = skull;
    target_.reset();
    skull->startDrag();
}

// Climbs from the object under the pointer through its parents. The placement layer counts as the
// field because it lies on top of it and holds the marker and the skulls already placed; reaching
// this screen first means the pointer is elsewhere.
bool b_Battle::overField(const std::shared_ptr<asButton>& skull) const {
    for (auto under = skull->dropTarget(); under; under = under->parent() ? under->parent()->shared() : nullptr) {
        if (under.get() == fieldView.get() || under.get() == placementLayer_.get()) return true;
        if (under.get() == this) return false;
    }
    return false;
}

// The target is the cell one past the skull's far corner. With the skull 100 pixels into the
// field, 60 wide, and cells of 30, the corner at 160 lies in column 5 and floor(190 / 30) gives
// column 6. Results outside the grid give no cell.
std::optional<std::pair<int, int>> b_Battle::dropCell(const asButton& skull) const {
    const Point origin = fieldView->localToGlobal({0, 0});
    const double dx = skull.x() - origin.x, dy = skull.y() - origin.y;
    const int col = static_cast<int>(std::floor((dx + skull.width() + drawnCell_) / drawnCell_));
    const int row = static_cast<int>(std::floor((dy + skull.height() + drawnCell_) / drawnCell_));
    if (col < 0 || row < 0 || col >= sim_->_grid.numCols || row >= sim_->_grid.numRows) return std::nullopt;
    return std::pair{col, row};
}

void b_Battle::onSkullMove(const std::shared_ptr<asButton>& skull) {
    if (dragged_ != skull) return;
    // Recomputed on each move, so leaving the field clears the target and hides the marker.
    target_ = overField(skull) ? dropCell(*skull) : std::nullopt;
    dropMarker_->setVisible(target_.has_value());
    if (target_) {
        dropMarker_->setX(target_->first * drawnCell_);
        dropMarker_->setY(target_->second * drawnCell_);
        // Raised to the top so that skulls placed earlier do not cover it.
        placementLayer_->setChildIndex(dropMarker_.get(), placementLayer_->numChildren() - 1);
    }
}

void b_Battle::onSkullDrop(const std::shared_ptr<asButton>& skull) {
    // Both MOUSE_UP and MOUSE_OUT lead here. Whichever comes second finds dragged_ empty and is
    // ignored.
    if (dragged_ != skull) return;
    // Brings the target up to date with the final position. It must run before dragged_ is reset,
    // since onSkullMove() ignores a skull that is not being dragged.
    onSkullMove(skull);
    dragged_.reset();
    skull->stopDrag();
    dropMarker_->setVisible(false);
    if (!target_ || !overField(skull)) {
        returnSkull(skull);
        return;
    }
    skull->UserData.set("placed", true);
    placementLayer_->addChild(skull);
    skull->setX(target_->first * drawnCell_);
    skull->setY(target_->second * drawnCell_);
    // The skull grows to a drawn cell's width, its height in proportion.
    const double baseWidth = std::max(1.0, skull->width() / std::max(1e-9, skull->scaleX()));
    std::weak_ptr<asButton> weak = skull;
    auto grow = Tween::create(
        skull, [weak, baseWidth] { auto s = weak.lock(); return s ? s->scaleX() * baseWidth : 0.0; },
        [weak, baseWidth](double w) {
            if (auto s = weak.lock()) {
                s->setScaleX(w / baseWidth);
                s->setScaleY(w / baseWidth);
            }
        },
        Easing::none, skull->width(), drawnCell_, 0.2);
    listeners_.push_back(grow->addEventListener(TweenEvent::MOTION_FINISH, [this, weak](Event&) {
        auto s = weak.lock();
        // The skull may be gone or back in the strip by the time the motion ends; then it must not
        // become clickable.
        if (!s || !s->UserData["placed"].asBool()) return;
        s->setTransparent(false);
        s->UserData.set("clickable", true);
        if (!stripHoldsSkulls() && pauseButton) pauseButton->setVisible(true);
    }));
    grow->start();
    tweens_.push_back(grow);
    target_.reset();
}

// Undoes whatever a drop changed: flags, scale, transparency and parent. The home coordinates
// belong to the strip, so they are set once the skull is its child again.
void b_Battle::returnSkull(const std::shared_ptr<asButton>& skull) {
    skull->UserData.set("placed", false);
    skull->UserData.set("clickable", false);
    skull->setScaleX(1);
    skull->setScaleY(1);
    skull->setTransparent(true);
    stripContent_->addChild(skull);
    skull->setX(skull->UserData["homeX"].asDouble());
    skull->setY(skull->UserData["homeY"].asDouble());
}

void b_Battle::onSkullClick(const std::shared_ptr<asButton>& skull) {
    // "clickable" is set after the growth has finished, so a click produced by the release that
    // dropped the skull does not send it straight back.
    if (fightStarted_ || isOver_ || !skull->UserData["clickable"].asBool()) return;
    returnSkull(skull);
    // The strip holds a skull again, so the fight cannot be started until it has been placed.
    if (pauseButton) pauseButton->setVisible(false);
}

// ------------------------------------------------------------------ the tables

Grid& b_Battle::tableOf(const b_Unit& unit) { return unit.aIndex == 0 ? *UndeadView : *EnemyView; }

void b_Battle::healthShown(b_Unit& unit) {
    // Reports that arrive after the end are ignored, because end() has taken the tables off the
    // screen.
    if (isOver_) return;
    Grid& table = tableOf(unit);
    for (const auto& row : table.dataController())
        if (row[2]->value().asInt() == unit.ID) row[1]->setValue(unit.HealthPoints());
}

void b_Battle::removeRow(Grid& table, int ID) {
    const auto& rows = table.dataController();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i][2]->value().asInt() == ID) {
            // Deleting works on the selected row, so the row is selected first. The loop stops
            // there because the deletion shifts the rows behind it.
            table.setSelectIndex(static_cast<int>(i));
            table.deleteSelected();
            return;
        }
}

void b_Battle::fighterFell(b_Unit& unit) {
    if (isOver_) return;
    removeRow(tableOf(unit), unit.ID);
}

void b_Battle::battleOver(bool won) {
    if (isOver_) return;
    // Stored before setIsOver(), because end() runs inside that call and reads it to choose the
    // title, the loot and the layout.
    victory = won;
    setIsOver(true);
}

// ------------------------------------------------------------------ the end

void b_Battle::setIsOver(bool value) {
    // The change goes one way: false is ignored, and a repeated true returns here, so the results
    // are written and the spoils rolled at most once.
    if (!value || isOver_ || close) return;
    isOver_ = true;
    end();
}

// Builds a styled card but attaches it to nothing; createTotalGrid() puts it in the loot list. The
// icon radius follows the height: 72 high gives 32.4.
std::shared_ptr<Card> b_Battle::addCard(double width) {
    auto card = std::make_shared<Card>();
    mainRoot::setCardStyle(*card);
    card->setWidth(width);
    card->setHeight(0.1 * mainRoot::stageHeight());
    card->setMainIconRadius(0.45 * card->height());
    return card;
}

// Runs the end in a fixed order: stop the fight, write the results and build their views, commit,
// announce the outcome, then show the title and the close button. The loot depends on `victory`
// and on which enemies were loaded, so the simulation and the setup must still exist here.
void b_Battle::end() {
    const double W = mainRoot::stageWidth(), H = mainRoot::stageHeight(), g = mainRoot::gScale;
    SQLConnection& db = mainRoot::DBConnection;
    // 1. The fight stops; the simulation has already stopped every fighter.
    frame_.cancel();
    // The screen can be ended without the simulation having decided. It is then given this
    // screen's result, and its fighters are stopped here instead.
    if (!sim_->isOver) {
        sim_->isOver = true;
        sim_->victory = victory;
        for (auto& side : sim_->units)
            for (auto& u : side) u->die();
    }
    if (dragged_) dragged_->stopDrag();

    // Spans the squad's order, the lost bones, the drunk potions and the loot, up to the commit
    // ahead of the quest event.
    SQLTransaction tx(db);
    // 2. The owning squad's order is done.
    db.execute("update City_UnitSquads set Goal = null, MiniObjectID = null where ID = @ID",
               {{"ID", battleData.UnitSquadID}});

    // 3. The results frame: its header and the loot list behind the window's children.
    TextFormat hf = mainRoot::GlobalTextFormat;
    hf.align = TextAlign::Center;
    hf.font = "Moyenage";
    resultsHeader_ = std::make_shared<TextField>();
    resultsHeader_->setName("resultsHeader");
    resultsHeader_->setSelectable(false);
    resultsHeader_->setDefaultTextFormat(hf);
    // A single letter is set first to measure the height of one line; the real caption replaces it
    // below.
    resultsHeader_->setText("W");
    const double lineHeight = resultsHeader_->textHeight() + 2 * TextField::kGutter;
    resultsHeader_->setText(lang("Titles", "Title21"));
    resultsHeader_->setBackground(true);
    resultsHeader_->setBackgroundColor(mainRoot::style.secondColor);
    resultsHeader_->setWidth(fieldWidth_);
    resultsHeader_->setHeight(lineHeight);
    battlefieldWindow->addChildAt(resultsHeader_, 0);
    lootList = std::make_shared<TScrollPanelEx>();
    lootList->setName("lootList");
    lootList->setY(lineHeight);
    lootList->setSize(fieldWidth_, fieldHeight_);
    // Inserted at 0 after the header, the list ends up behind it, and both lie behind the field
    // until that is removed.
    battlefieldWindow->addChildAt(lootList, 0);

    // 4. Lost bones.
    createLostBonesGrid();

    // 5. The fight's tables, counters and pause button go.
    for (auto* t : {&EnemyView, &UndeadView})
        if (*t && (*t)->parent()) (*t)->parent()->removeChild(t->get());
    // The pause button is null when the skill is not learned, hence the test inside the loop.
    for (auto& c : std::vector<std::shared_ptr<DisplayObject>>{aiUnitQty, pUnitQty, pauseButton})
        if (c && c->parent()) c->parent()->removeChild(c.get());
    for (auto& b : counterBoxes_)
        if (b->parent()) b->parent()->removeChild(b.get());

    // 6. Drunk potions.
    if (sim_->potions) {
        // Potions are matched by their City_Objects id. The list read is the simulation's own
        // copy, since that is the one used during the fight.
        IdList used;
        for (const BattlePotionRecord& p : *sim_->potions)
            if (p.Used) used.add(p.ID);
        StatsGroups(db).removeOwners(StatsGroups::Owner::Pieces, used);
    }

    // 7. Loot, or no results frame.
    if (victory && !battleData.Final) {
        fillVictoryTotalGrid();
    } else if (battlefieldWindow->parent()) {
        // Taken off the display but still held by this object, so the steps below can go on
        // reading its position.
        battlefieldWindow->parent()->removeChild(battlefieldWindow.get());
    }
    if (!tx.commit().ok) Log::error("battle end: the results could not be written");

    // 8. The quest outcome goes out once the writes are final.
    if (Stage* stage = this->stage()) {
        // Sent from the stage, so listeners there that read the database find the committed
        // results.
        TQuestEvents outcome(TQuestEvents::ONMINIMAPOBJECTDESTROY,
                             {cell, battleData.UnitSquadID, victory, battleData.MiniObjectID});
        stage->dispatchEvent(outcome);
    }

    // 9. The title.
    TextFormat tf = mainRoot::GlobalTextFormat;
    tf.font = "Moyenage";
    tf.align = TextAlign::Center;
    tf.color = victory ? 0x00FF66 : 0xFF0000;
    // The title starts at size 0 and onStatus() enlarges it frame by frame.
    tf.size = 0;
    statusTitle = addChild(label(tf));
    statusTitle->setName("status");
    statusTitle->setText(lang("Titles", victory ? "Title62" : "Title63"));
    // A dark rim keeps the coloured title readable on every grain of the wood.
    statusTitle->setFilters({std::make_shared<GlowFilter>(0x000000, 1, 6 * g, 6 * g, 4)});
    placeStatusTitle();

    // 10. The field goes.
    if (fieldView && fieldView->parent()) fieldView->parent()->removeChild(fieldView.get());
    if (placementLayer_ && placementLayer_->parent()) placementLayer_->parent()->removeChild(placementLayer_.get());

    // 11. The close button.
    closeButton = std::make_shared<asButton>();
    closeButton->setName("closeButton");
    closeButton->setWidth(W * 0.5);
    closeButton->setHeight(80 * g);
    closeButton->setFontSize(26 * g);
    closeButton->setCaption(lang("Buttons", "Button3"));
    closeButton->setBackgroundColor(0x990000);
    closeButton->setFocusedBackgroundColor(0x990000);
    closeButton->setX(W * 0.5 - closeButton->ownWidth() * 0.5);
    closeButton->setY(H - Map::currentBorderWidth() - closeButton->ownHeight());
    addChild(closeButton);
    listeners_.push_back(closeButton->addEventListener(MouseEvent::CLICK, [this](Event&) { onClose(); }));
    // The spoils end a border above the button instead of running under it.
    const double listTop = battlefieldWindow->y() + lootList->y();
    lootList->setSize(fieldWidth_, std::max(1.0, closeButton->y() - Map::currentBorderWidth() - listTop));

    // 12. The title grows.
    status_ = addEventListener(Event::ENTER_FRAME, [this](Event&) { onStatus(); });
}

// Adds 10 to the font size per frame until the title fills 0.8 of the space above the window or
// 0.8 of the stage's width. With the window at y = 142 it stops at a height of 113.6 or more. Off
// the stage it cancels itself.
void b_Battle::onStatus() {
    if (!stage()) {
        status_.cancel();
        return;
    }
    const double W = mainRoot::stageWidth();
    TextFormat f = statusTitle->defaultTextFormat();
    f.size = f.size.value_or(0) + 10;
    statusTitle->setDefaultTextFormat(f);
    // The text is set again so that the new default format applies to it.
    statusTitle->setText(statusTitle->text());
    placeStatusTitle();
    if (statusTitle->height() >= 0.8 * battlefieldWindow->y() || statusTitle->width() >= 0.8 * W) status_.cancel();
}

// Centred in the band above the results, clear of the stage's top edge.
void b_Battle::placeStatusTitle() {
    statusTitle->setX(mainRoot::stageWidth() * 0.5 - statusTitle->width() * 0.5);
    statusTitle->setY(std::max(0.0, (battlefieldWindow->y() - statusTitle->height()) * 0.5));
}

// Works out, shows and deletes the lost bones. Nothing is shown or moved when no undead is
// wounded. Otherwise the results window slides into the left half and the bones' table moves out
// from behind it.
void b_Battle::createLostBonesGrid() {
    const double W = mainRoot::stageWidth();
    std::vector<b_Unit*> undead;
    // Fallen undead remain in the list, so they are included and can lose bones as well.
    for (auto& u : sim_->units[0]) undead.push_back(u.get());
    lostBones.emplace(mainRoot::DBConnection, draws_);
    lostBones->compute(undead);
    if (lostBones->wounded.empty()) return;

    // The window is centred in the left half of the stage: for 1280 and a field of 630 it moves to
    // (640 - 630) / 2 = 5.
    auto slide = Tween::create(battlefieldWindow, "x", Easing::Strong::easeInOut, battlefieldWindow->x(),
                               (W * 0.5 - fieldWidth_) * 0.5, 0.3);
    slide->start();
    tweens_.push_back(slide);

    lostBonesGrid = makeTable(fieldHeight_, mainRoot::style.thirdColor,
                              {{"Title87", 0.8}, {"Title71", 0.2}, {"", 0}, {"", 0}, {"", 0}}, fieldWidth_);
    lostBonesGrid->setName("lostBones");
    for (const LostBonesEntry& e : lostBones->wounded) {
        // A wounded undead whose draws found no bone gets no header row.
        if (e.lost.empty()) continue;
        const int header = lostBonesGrid->Insert();
        const auto& hrow = lostBonesGrid->dataController()[header];
        hrow[0]->setValue(lang("Units", "ID1", "Title") + " (" + lang("Titles", "Title77") + " " +
                          std::to_string(std::max(0, e.HealthPoints)) + "/" + std::to_string(e.TotalHP) + ")");
        hrow[0]->setHorzAlign("left");
        hrow[0]->setColor(static_cast<std::int32_t>(mainRoot::style.thirdColor));
        hrow[0]->setWidth(lostBonesGrid->width());
        hrow[4]->setValue(e.ID);
        // One row per kind and quality, in the order of loss.
        std::vector<std::pair<std::pair<int, int>, int>> counts;
        // Kinds 3, 3, 3 with qualities 1, 2, 1 become two rows: quality 1 twice, then quality 2
        // once. A plain list is searched instead of a map to keep the order of loss.
        for (const LostBonesEntry::Bone& b : e.lost) {
            auto it = std::find_if(counts.begin(), counts.end(),
                                   [&](const auto& c) { return c.first == std::pair{b.ObjectID, b.QualityID}; });
            if (it == counts.end())
                counts.push_back({{b.ObjectID, b.QualityID}, 1});
            else
                ++it->second;
        }
        for (const auto& [kind, n] : counts) {
            const int r = lostBonesGrid->Insert();
            const auto& row = lostBonesGrid->dataController()[r];
            row[0]->setValue(lang("Objects", "ID" + std::to_string(kind.first), "Title"));
            row[0]->setHorzAlign("right");
            row[1]->setValue(n);
            row[2]->setValue(kind.first);
            row[3]->setValue(kind.second);
            row[4]->setValue(e.ID);
            tintRow(row, qualityColor(kind.second));
        }
    }
    lostBonesGrid->setSelectIndex(-1);
    lostBones->save();
    lostBonesGrid->setX(battlefieldWindow->x());
    lostBonesGrid->setY(battlefieldWindow->y());
    // Taking the window's index puts the table just behind it, so it seems to slide out from
    // underneath.
    addChildAt(lostBonesGrid, getChildIndex(battlefieldWindow.get()));
    // With spoils to show, the table takes the right half beside the window. Without them the
    // window is gone and the table is centred: 640 - 315 = 325 for a table 630 wide.
    const double to = victory && !battleData.Final ? W * 0.5 : W * 0.5 - lostBonesGrid->width() * 0.5;
    auto move = Tween::create(lostBonesGrid, "x", Easing::Strong::easeInOut, lostBonesGrid->x(), to, 0.3);
    move->start();
    tweens_.push_back(move);
}

// Hands the loot what the battle knows, rolls once, then shows and saves the same entries, so the
// player receives what the cards list.
void b_Battle::fillVictoryTotalGrid() {
    Map* map = mainRoot::map.get();
    loot.emplace(mainRoot::DBConnection, draws_);
    for (auto& u : sim_->units[1]) loot->enemies.push_back(u->ID);
    loot->fallenAtStart = setup_->leftOutEnemy;
    // A squad appears once per stat row of its units, so it is added at its first appearance and
    // skipped afterwards.
    for (const FighterStatRow& r : setup_->enemyRows)
        if (r.SquadID && std::find(loot->enemySquads.begin(), loot->enemySquads.end(), *r.SquadID) == loot->enemySquads.end())
            loot->enemySquads.push_back(*r.SquadID);
    loot->totalEnemyPower = totalEnemyPower;
    loot->UnitSquadID = battleData.UnitSquadID;
    loot->MiniObjectID = battleData.MiniObjectID;
    loot->MapObjectID = MapObjectID;
    loot->cellMapObjectID = setup_->cellMapObjectID;
    loot->battleCellID = setup_->battleCellID;
    loot->mmQualityID = mmQualityID;
    loot->tCityID = tCityID;
    loot->qualities = qualities();
    if (map) {
        // A map without building 8 gives level 0. Without a map both b8 and the bone kinds keep
        // their defaults.
        auto b = map->built.find(8);
        loot->b8 = b == map->built.end() ? 0 : b->second;
        auto bones = map->bones.find(1);
        if (bones != map->bones.end()) loot->boneKinds = bones->second.list;
    }
    loot->roll();
    createTotalGrid();
    const int squad = battleData.UnitSquadID;
    const bool saved = loot->save([map, squad](const LootEntry& e) {
        // Makes one piece for the owning squad. It reports failure when the map or its actions are
        // absent, or when object_Add() returns 0.
        return map && map->actions &&
               map->actions->object_Add(e.ID, std::nullopt, std::nullopt, e.QualityID, std::nullopt, true, squad) != 0;
    });
    if (!saved) Log::error("battle loot could not be written");
    if (map && map->mainPanels) map->mainPanels->updateTitles();
    // Experience is granted after the loot was written, so a failed save does not raise the hero.
    if (saved && map && map->hero) map->hero->incExperience(loot->experienceGained());

    // Conquest: the site or city disappears from the map.
    if (battleData.MiniObjectID == -2 && cell) {
        cell->MapObjectID = 0;
        cell->MapObjectType = 0;
        cell->MapQualityID = 0;
        cell->setBitmap(mainRoot::Textures["Surface"].picture(std::to_string(cell->SurfaceMainID)), 0);
    }
}

// Lays the merged entries out as cards from top to bottom, coloured by quality. With cards 72 high
// and a border of 5 they start at 0, 77 and 154.
void b_Battle::createTotalGrid() {
    double y = 0;
    for (const LootEntry& e : loot->entries) {
        auto card = addCard(lootList->width());
        const std::uint32_t color = qualityColor(e.QualityID);
        if (e.ID == LootEntry::experienceID) {
            card->caption->setText(lang("Titles", "Title65"));
            card->setBitmap(mainRoot::Textures["Icons"].picture("Exp"));
        } else {
            card->caption->setText(lang("Objects", "ID" + std::to_string(e.ID), "Title"));
            // Entries with a texture key are pictured by it, and the others by their object id.
            card->setBitmap(mainRoot::Textures["Objects"].picture(e.Texture.empty() ? std::to_string(e.ID) : e.Texture));
        }
        card->description->setText(std::to_string(e.qty));
        card->setColor(color);
        card->setFocusedColor(color);
        card->setName("loot" + std::to_string(lootList->totalItems()));
        card->setY(y);
        card->repaint();
        lootList->addObject(card);
        y += card->height() + Map::currentBorderWidth();
    }
}

void b_Battle::onClose() {
    // Taken before the screen is removed, because afterwards it no longer has a stage and the
    // final screen still needs one.
    Stage* stage = this->stage();
    if (mainRoot::ad && mainRoot::map && mainRoot::map->mainPanels && stage)
        mainRoot::ad->showAd({mainRoot::map->mainPanels->miniMapX() - mainRoot::ad->size.x,
                              stage->stageHeight() - mainRoot::ad->size.y});
    status_.cancel();
    // Removing the screen can drop the last outside reference to it. This one keeps it alive until
    // the method has finished using its members.
    auto keep = shared();
    if (parent()) parent()->removeChild(this);
    if (mainRoot::map) mainRoot::map->checkHelp(21, true);
    // The final battle is followed by the game status screen, which is told whether it was won.
    if (battleData.Final && stage && MapScreens::gameStatus)
        if (auto screen = MapScreens::gameStatus(victory)) stage->addChild(screen);
}

} // namespace vaelgrim
