/*
 * Shows the window that lists saved games and lets the player load, save or delete one. The
 * constructor fixes the mode, lays out the window and fills the grid; later actions read the
 * selected row back from the grid, whose hidden column holds the path. File work goes to
 * SaveFiles, and failures come back as message boxes on the stage. Loading stages the chosen file
 * first, then gives up the running game, then starts a new Map on the shared connection. The
 * running map is held weakly, and whether it still exists decides how the window closes and
 * whether leftovers may be cleared.
 */
#include "lifecycle/SaveLoad.h"

#include "kit/Card.h"
#include "kit/Events.h"
#include "kit/Grid.h"
#include "kit/GridCell.h"
#include "kit/GridColumn.h"
#include "kit/GridEvents.h"
#include "kit/Tools.h"
#include "kit/asButton.h"
#include "saves/FailureCause.h"
#include "lifecycle/ModalStyle.h"
#include "saves/SaveFiles.h"
#include "lifecycle/TGameMenu.h"
#include "lifecycle/TGameStatus.h"
#include "platform/core/Log.h"
#include "platform/core/SQLConnection.h"
#include "platform/display/Graphics.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/Utf8.h"
#include "shell/LanguageTexts.h"
#include "shell/MessageBox.h"
#include "shell/mainRoot.h"
#include "world/interfaces/IMainPanel.h"
#include "world/Map.h"
#include "world/interfaces/MapScreens.h"

#include <utility>

namespace fs = std::filesystem;

namespace vaelgrim {
namespace {

// These follow the order in which the constructor adds the columns; changing one without the other
// would make pathOf and fileNameOf read the wrong cell.
constexpr int kNameColumn = 0, kDateColumn = 1, kPathColumn = 2;

// Width and height are expected already scaled, while the font size is scaled here. Callers that
// want another background set it afterwards, over the skin.
std::shared_ptr<asButton> windowButton(const std::string& name, const std::string& caption, double w, double h) {
    auto b = std::make_shared<asButton>();
    b->setName(name);
    b->setFontSize(24 * mainRoot::gScale);
    mainRoot::ButtonSkin(*b);
    b->setCaption(caption);
    b->setWidth(w);
    b->setHeight(h);
    return b;
}

// The keys SaveFiles::checkName returns are looked up here as they are, so each needs a line in
// the "SaveLoad" section.
std::string text(std::string_view key) { return mainRoot::LanguageSettings.line("SaveLoad", key); }

} // namespace

// Must run before the main menu or a map asks for these windows, since both reach them through the
// factories set here. The load window made this way has no running map, which marks it as opened
// from the main menu.
void SaveLoad::install() {
    mainRoot::loadWindowFactory = [] { return std::make_shared<SaveLoad>(nullptr, false); };
    MapScreens::gameMenu = [](Map& map) -> std::shared_ptr<IGameMenu> {
        return std::make_shared<TGameMenu>(map.sharedAs<Map>());
    };
    MapScreens::gameStatus = [](bool victory) -> std::shared_ptr<DisplayObject> {
        return std::make_shared<TGameStatus>(victory);
    };
}

SaveLoad::SaveLoad(std::shared_ptr<Map> running, bool saveMode) : map(running), SaveMode(saveMode) {
    const auto [sw, sh] = ModalStyle::stageSize();
    const double g = mainRoot::gScale;
    const double margin = 15 * g, buttonH = 56 * g, tabH = 50 * g;
    ModalStyle::drawBackdrop(graphics(), 0.6);

    windowW_ = 0.8 * sw;
    windowH_ = 0.78 * sh;
    // The shift by half the tab height centres window and tab together. On a stage 1000 high at
    // scale 1 the window is 780 and the tab 50: the window starts at 135, the tab at 85, and 85
    // stay free below.
    const double wx = sw / 2 - windowW_ / 2, wy = sh / 2 - windowH_ / 2 + tabH / 2;
    auto frame = addChild(std::make_shared<Sprite>());
    frame->setName("window");
    frame->graphics().lineStyle(ModalStyle::kFrameLine * g, mainRoot::style.secondColor);
    frame->graphics().beginFill(mainRoot::style.mainColor, 1);
    frame->graphics().drawRect(wx, wy, windowW_, windowH_);
    frame->graphics().endFill();

    // The tab above the window names the mode.
    auto tab = windowButton("header", lang("MainMenu", SaveMode ? "saveGameButton" : "loadGameButton"), 0.25 * sw, tabH);
    tab->setBackgroundColor(mainRoot::style.secondColor);
    tab->setX(wx + margin);
    tab->setY(wy - tabH);
    // It looks like a button but is only a heading, so it takes no clicks.
    tab->setMouseEnabled(false);
    addChild(tab);

    // Buttons along the lower edge: Save or Load at the right, Back to its left, Delete at the left.
    const double buttonW = 0.2 * sw, by = wy + windowH_ - margin - buttonH;
    loadGameButton = windowButton("loadGameButton", lang("Buttons", SaveMode ? "Button10" : "Button8"), buttonW, buttonH);
    loadGameButton->setX(wx + windowW_ - margin - buttonW);
    loadGameButton->setY(by);
    backToMainMenuButton = windowButton("backToMainMenuButton", lang("Buttons", "Button7"), buttonW, buttonH);
    backToMainMenuButton->setX(loadGameButton->x() - margin - buttonW);
    backToMainMenuButton->setY(by);
    delGameButton = windowButton("delGameButton", lang("Buttons", "Button9"), buttonW, buttonH);
    delGameButton->setBackgroundColor(mainRoot::style.red);
    delGameButton->setX(wx + margin);
    delGameButton->setY(by);
    loadGameButton->setBackgroundColor(mainRoot::style.secondColor);
    backToMainMenuButton->setBackgroundColor(mainRoot::style.secondColor);
    addChild(loadGameButton);
    addChild(backToMainMenuButton);
    addChild(delGameButton);
    // The same button serves both modes under one member name; only its caption and this handler
    // differ.
    if (SaveMode) loadGameButton->on(MouseEvent::CLICK, [this](Event& e) { OnSaveGame(e); });
    else loadGameButton->on(MouseEvent::CLICK, [this](Event& e) { OnLoadGame(e); });
    delGameButton->on(MouseEvent::CLICK, [this](Event& e) { OnDelGame(e); });

    // The information panel in the left third, the list right of it.
    const double panelW = windowW_ / 3 - margin, top = wy + margin, bottom = by - margin;
    createInfoPanel(wx + margin, top, panelW, bottom - top);

    const double listX = wx + windowW_ / 3 + margin, listW = windowW_ - (listX - wx) - margin;
    double listBottom = bottom;
    if (SaveMode) {
        // Has to come before the list is sized, because the list ends one margin above the name
        // field. In load mode Filename stays null, which other methods test for or avoid by
        // checking the mode.
        showSavePanel(listX, bottom - 44 * g, listW);
        listBottom = Filename->y() - margin;
    }
    SavesView = ModalStyle::table(0x1A1A1A, mainRoot::style.thirdColor, 22, 40);
    SavesView->setName("SavesView");
    // The two visible columns share the width left after a tab at either side, two thirds for the
    // name and one third for the date. The hidden path column takes no part in the sum.
    const double usable = listW - 2 * SavesView->tab();
    const char* captions[] = {"Title39", "Title40", ""};
    const double widths[] = {usable * 2 / 3, usable / 3, 10};
    for (int i = 0; i < 3; ++i) {
        auto column = ModalStyle::addColumn(*SavesView, *captions[i] ? lang("Titles", captions[i]) : "path", widths[i], 22);
        if (i == kPathColumn) column->setVisible(false);
    }
    SavesView->columns()[kNameColumn]->setFontAutoSize(true);
    SavesView->setX(listX);
    SavesView->setY(top);
    // The header row is taken off the height so that header and rows together end at listBottom.
    SavesView->setHeight(listBottom - top - SavesView->columnHeight());
    addChild(SavesView);
    // The grid belongs to this window, so the listener needs no handle; the key listener on the
    // stage is different and is kept in keys_.
    SavesView->addEventListener(GridEvents::ONCLICK, [this](Event& e) { onDataGridViewClick(e); }).detach();

    // Needs the grid with its three columns in place. The window is not on the stage yet, so a
    // notice about recovered games is stored and waits for onAdded.
    fillGrid();
    on(Event::ADDED_TO_STAGE, [this](Event& e) { onAdded(e); });
    on(Event::REMOVED_FROM_STAGE, [this](Event& e) { onRemoved(e); });
}

SaveLoad::~SaveLoad() = default;

void SaveLoad::createInfoPanel(double x, double y, double w, double h) {
    const double g = mainRoot::gScale;
    auto panel = addChild(std::make_shared<Sprite>());
    panel->setName("InfoPanel");
    panel->graphics().lineStyle(3 * g, mainRoot::style.secondColor);
    panel->graphics().beginFill(0x0D0D0D, 0.9);
    panel->graphics().drawRect(0, 0, w, h);
    panel->graphics().endFill();
    panel->setX(x);
    panel->setY(y);
    // Four cards and five gaps fill the height. With h = 440 and a gap of 8 each card is 100 high,
    // the tops lie at 8, 116, 224 and 332, and the last card ends at 432, one gap above the edge.
    const double gap = 8 * g, cardH = (h - 5 * gap) / 4;
    // Pointers to the members, so the loop can fill them in; names[] must keep the same order.
    std::shared_ptr<Card>* cards[] = {&CivilizationData, &DayData, &DifficultData, &MapSizeData};
    const char* names[] = {"CivilizationData", "DayData", "DifficultData", "MapSizeData"};
    for (int i = 0; i < 4; ++i) {
        auto card = std::make_shared<Card>();
        card->setName(names[i]);
        mainRoot::setCardStyle(*card);
        card->setWidth(w - 2 * gap);
        card->setHeight(cardH);
        card->setMainIconRadius(cardH * 0.42);
        card->setColor(0x1A1A1A);
        card->setBorderColor(mainRoot::style.secondColor);
        card->setX(gap);
        card->setY(gap + i * (cardH + gap));
        card->setMouseEnabled(false);
        panel->addChild(card);
        *cards[i] = card;
    }
    // Sets the captions and reads all four members, so it can run only after the loop has filled
    // them.
    clearCards();
}

// Proposes the running game's own name, so saving without typing continues under it. If the file
// name lacks the working suffix it is shown whole, extension included, and SaveFiles::cleanName
// cuts that when saving.
void SaveLoad::showSavePanel(double x, double y, double w) {
    const double g = mainRoot::gScale;
    Filename = std::make_shared<TextField>();
    Filename->setName("Filename");
    Filename->setType(TextFieldType::Input);
    Filename->setBorder(true);
    Filename->setBorderColor(mainRoot::style.secondColor);
    Filename->setBackground(true);
    Filename->setBackgroundColor(0x1A1A1A);
    Filename->setDefaultTextFormat(TextFormat(ModalStyle::kFont, 24 * g, 0xFFFFFF));
    Filename->setWidth(w);
    Filename->setHeight(44 * g);
    Filename->setX(x);
    Filename->setY(y);
    std::string name;
    if (auto running = map.lock()) {
        name = fs::path(running->filename).filename().string();
        if (auto at = name.find(SaveFiles::kWorkingSuffix); at != std::string::npos)
            name.erase(at, SaveFiles::kWorkingSuffix.size());
    }
    Filename->setText(name);
    // Puts the caret at the end. The position counts characters, not bytes: a name of three
    // Cyrillic letters is six bytes long but needs position 3.
    Filename->setSelection(int(Utf8::decode(name).size()), int(Utf8::decode(name).size()));
    addChild(Filename);
}

// The captions are set only here; a click on a row replaces just descriptions and pictures.
// Pictures are cleared by a bitmap of one pixel.
void SaveLoad::clearCards() {
    const std::pair<Card*, const char*> cards[] = {
        {CivilizationData.get(), "Title52"}, {DayData.get(), "Title23"}, {DifficultData.get(), "Title55"},
        {MapSizeData.get(), "Title54"}};
    for (const auto& [card, caption] : cards) {
        card->caption->setText(lang("Titles", caption));
        card->description->setText("");
        card->setBitmap(BitmapData::create(1, 1, 0));
        card->repaint();
    }
}

// Rebuilds the list from the folder. If the folder cannot be read the grid stays empty and the
// error goes to the log only.
void SaveLoad::fillGrid() {
    SavesView->Clear();
    // From the main menu no game runs, so every working copy is left over.
    std::vector<RecoveredGame> recovered;
    auto listing = SaveFiles::list(map.expired(), &recovered);
    if (!listing) {
        Log::error("Error: {}", listing.error);
        return;
    }
    // Gathers one line for each recovered game into a single notice, so several games still give
    // one message box. The English text stands in when the language file has no such line.
    std::string kept, told = lang("Failures", "recovered");
    if (told.empty()) told = "A game that was not saved (day %Day) has been kept as \"%File\".";
    for (const RecoveredGame& r : recovered)
        kept += (kept.empty() ? "" : "\n") + LanguageTexts::fill(told, {{"%Day", r.day}, {"%File", r.fileName}});
    // Shown once the window is up, in front of it.
    if (!kept.empty()) recoveredNotice_ = kept;
    for (const SaveEntry& e : listing.value) {
        const int row = SavesView->Insert();
        const auto& cells = SavesView->dataController()[row];
        cells[kNameColumn]->setHorzAlign("left");
        cells[kNameColumn]->setValue(e.fileName);
        cells[kDateColumn]->setValue(e.dateText);
        cells[kPathColumn]->setValue(e.path.string());
    }
    // With nothing selected, Load and Delete do nothing until the player picks a row.
    SavesView->setSelectIndex(-1);
}

// A row outside the grid, such as the -1 of an empty selection, gives an empty path instead of
// reading past the rows.
fs::path SaveLoad::pathOf(int row) const {
    if (row < 0 || row >= int(SavesView->rowCount())) return {};
    return fs::path(SavesView->dataController()[row][kPathColumn]->value().asString());
}

std::string SaveLoad::fileNameOf(int row) const {
    if (row < 0 || row >= int(SavesView->rowCount())) return {};
    return SavesView->dataController()[row][kNameColumn]->value().asString();
}

// In save mode a click only copies the name into the field, "Rome_12" for "Rome_12.sav", and
// leaves the cards alone. In load mode it opens the file and shows its settings on the cards.
void SaveLoad::onDataGridViewClick(Event&) {
    const int row = SavesView->selectIndex();
    if (row < 0) return;
    if (SaveMode) {
        std::string name = fileNameOf(row);
        if (auto at = name.find(".sav"); at != std::string::npos) name.erase(at, 4);
        Filename->setText(name);
        return;
    }
    // This reads the settings only; the full check of the file waits until Load is pressed, in
    // stageLoad.
    auto info = SaveFiles::readInfo(pathOf(row));
    if (!info) {
        // A broken or foreign file: the cards say nothing rather than something wrong.
        Log::error("{}", "Error: " + pathOf(row).string() + ": " + info.error);
        clearCards();
        return;
    }
    const LanguageTexts& texts = mainRoot::LanguageSettings;
    TextFormat numbers(ModalStyle::kFont, 50, 0xFFFFFF);
    const double box = DayData->height() * 0.8;
    // SaveInfo carries no civilization, so this card shows the same leader for whichever save is
    // selected.
    CivilizationData->description->setText(texts.get("Leaders", "ID1", "Title"));
    CivilizationData->setBitmap(mainRoot::Textures["Leaders"].picture("1"));
    DayData->description->setText("");
    DayData->setBitmap(Tools::StrToBmp(info.value.Day, numbers, box));
    // The stored value becomes part of the text key: a difficulty of 3 looks up
    // "NewGame.Difficult.ID3.Title". The map size below works the same way.
    DifficultData->description->setText(texts.get("NewGame.Difficult.ID" + info.value.Difficult + ".Title"));
    DifficultData->setBitmap(Tools::StrToBmp(info.value.Difficult, numbers, box));
    MapSizeData->description->setText(texts.get("NewGame.MapSize.ID" + info.value.MapSize + ".Title"));
    MapSizeData->setBitmap(Tools::StrToBmp(info.value.MapSize, numbers, box));
    for (Card* card : {CivilizationData.get(), DayData.get(), DifficultData.get(), MapSizeData.get()}) card->repaint();
}

// Replaces a box of the same name, so repeated failures do not pile up. The box is a child of the
// stage, not of this window, and so stays up when the window closes.
void SaveLoad::alert(const std::string& name, const std::string& message) {
    Stage* stage = mainRoot::_stage;
    if (!stage) return;
    if (auto old = stage->getChildByName(name)) stage->removeChild(old);
    auto box = std::make_shared<MessageBox>(0, message, text("caption"));
    box->setName(name);
    stage->addChild(box);
}

// Checks the name here first, so a bad one gets its own message and the running game's connection
// is not touched. An existing day file needs the player's consent before save runs.
void SaveLoad::OnSaveGame(Event&) {
    auto running = map.lock();
    if (!running) return;
    const std::string typed = Filename->text();
    if (std::string why = SaveFiles::checkName(typed); !why.empty()) {
        alert("SaveNameAlert", text(why));
        return;
    }
    const std::string name = SaveFiles::cleanName(typed);
    // The day shown on the map's panels takes precedence; the start data serves only while there
    // are no panels.
    const int day = running->mainPanels ? running->mainPanels->Day : int(running->startData["Day"].asInt());
    auto dayFile = SaveFiles::pathOf(SaveFiles::dayFileName(name, day));
    if (!dayFile) {
        alert("SaveNameAlert", text("nameOutside"));
        return;
    }
    Stage* stage = mainRoot::_stage;
    if (stage && fs::exists(dayFile.value)) {
        auto box = std::make_shared<MessageBox>(
            2, LanguageTexts::fill(text("overwrite"), {{"%File", dayFile.value.filename().string()}}),
            text("caption"));
        box->setName("MesConfirmOverwrite");
        // The box can outlast this window, so its handler holds the window weakly and does nothing
        // if it is gone.
        std::weak_ptr<SaveLoad> self = std::static_pointer_cast<SaveLoad>(shared());
        // Name and day are captured by value: the answer applies to the file the question named,
        // even if the field has been edited meanwhile.
        box->SaveButton->on(MouseEvent::CLICK, [self, name, day](Event&) {
            Stage* top = mainRoot::_stage;
            if (auto shown = top ? top->getChildByName("MesConfirmOverwrite") : nullptr) top->removeChild(shown);
            if (auto me = self.lock()) me->save(name, day);
        });
        stage->addChild(box);
        return;
    }
    save(name, day);
}

// If saving fails the window stays open for another try, and the map keeps its file name because
// saveGame reopens the old working copy.
void SaveLoad::save(const std::string& name, int day) {
    auto running = map.lock();
    if (!running) return;
    // The menu and the stage both let go of this window below; without this reference it could be
    // destroyed while the method is still running.
    auto keep = shared();
    auto saved = SaveFiles::saveGame(mainRoot::DBConnection, running->filename, name, day);
    if (!saved) {
        alert("SaveFailed", LanguageTexts::fill(text("saveFailed"), {{"%Error", FailureCause::explain(saved.error)}}));
        return;
    }
    // Saving under a new name deletes the old working copy, so the map must point at the returned
    // one before anything else uses the file name.
    running->filename = saved.value.string();
    // Back on the map: the window and the menu close.
    auto menu = std::dynamic_pointer_cast<TGameMenu>(running->gameMenu);
    // Released only if the menu still refers to this window, so that another window it may hold is
    // not lost.
    if (menu && menu->SL.get() == this) menu->SL.reset();
    if (Stage* stage = this->stage()) stage->removeChild(this);
    if (menu) menu->hide();
}

// Returns an empty string once the file is open and loadGame has been called, otherwise the reason
// it could not be opened. An empty result therefore does not say that the map accepted the game.
// Any earlier game must be given up first, since the shared connection is closed here.
std::string SaveLoad::startGame(const fs::path& workingCopy) {
    SQLConnection& db = mainRoot::DBConnection;
    db.close();
    // The map's constructor reads the qualities through the connection.
    if (SQLStatus s = db.open(workingCopy, SQLConnection::Mode::ReadWrite); !s) return s.error;
    auto game = std::make_shared<Map>();
    game->filename = workingCopy.string();
    mainRoot::map = game;
    // A game the map refuses is reported by the map, which also brings the main menu back.
    game->loadGame();
    return "";
}

void SaveLoad::OnLoadGame(Event&) {
    const int row = SavesView->selectIndex();
    if (row < 0) return;
    // Clearing the screen or returning to the menu may remove this window, while the code after it
    // still uses its members.
    auto keep = shared();
    // Path and name are copied out of the grid now, because the messages further down are built
    // after the screen may have been cleared.
    const fs::path chosen = pathOf(row);
    const std::string file = fileNameOf(row);
    auto failed = [&](const std::string& error) {
        alert("LoadFailed", LanguageTexts::fill(text("loadFailed"), {{"%File", file}, {"%Error", FailureCause::explain(error)}}));
    };
    // Everything that can fail before the running game is given up is done first.
    auto staged = SaveFiles::stageLoad(chosen);
    // Nothing of the running game has been touched yet, so after this failure it simply goes on.
    if (!staged) return failed(staged.error);

    Stage* stage = mainRoot::_stage;
    auto root = stage ? stage->getChildByName<mainRoot>("root1") : nullptr;
    // Also drops the map, since a failed start must not leave one behind while the main menu is
    // shown.
    auto backToMenu = [&] {
        mainRoot::map.reset();
        if (root) root->createMainWindow();
    };
    std::string previous;
    if (auto running = mainRoot::map) {
        // Remembered before the map is freed, so the game can be started again if the staged file
        // cannot take its place. It stays empty when loading from the main menu.
        previous = running->filename;
        running->free();
        mainRoot::map.reset();
        if (root) root->clearScreen();
    }
    // Comes after the running game is given up because both may use one file: loading
    // "Rome_12.sav" during a game named "Rome" aims at that game's own working copy.
    auto current = SaveFiles::commitLoad(staged.value, chosen);
    if (!current) {
        SaveFiles::dropStaged(staged.value);
        // The previous game's working copy is untouched: it goes on.
        if (previous.empty() || !startGame(previous).empty()) backToMenu();
        return failed(current.error);
    }
    if (std::string error = startGame(current.value); !error.empty()) {
        // Unlike the failure above there is no return to the previous game: the move may already
        // have put the loaded game under its file name.
        backToMenu();
        return failed(error);
    }
    // The window may have left the stage while the screen was cleared; it is closed only if it is
    // still shown.
    if (this->stage()) CloseWindow(true);
}

void SaveLoad::OnDelGame(Event&) {
    const int row = SavesView->selectIndex();
    if (row < 0) return;
    // Working copies with the usual suffix are not listed, but a new game plays in
    // "NewGame_Start.sav", which is. Both paths are normalized so that a different spelling of the
    // same path does not slip past the comparison.
    if (auto running = map.lock(); running && fs::path(running->filename).lexically_normal() == pathOf(row).lexically_normal()) {
        alert("DeleteRefused", text("deleteRunning"));
        return;
    }
    Stage* stage = mainRoot::_stage;
    if (!stage) return;
    auto box = std::make_shared<MessageBox>(2, lang("Buttons", "Button9") + " \"" + fileNameOf(row) + "\" ?",
                                            lang("Titles", "Title110"));
    box->setName("MesConfirmDeletion");
    // Held weakly because the question sits on the stage and may be answered after this window is
    // gone.
    std::weak_ptr<SaveLoad> self = std::static_pointer_cast<SaveLoad>(shared());
    box->SaveButton->on(MouseEvent::CLICK, [self](Event& e) {
        if (auto me = self.lock()) me->OnConfirmDelGame(e);
    });
    stage->addChild(box);
}

void SaveLoad::OnConfirmDelGame(Event&) {
    Stage* stage = mainRoot::_stage;
    if (auto box = stage ? stage->getChildByName("MesConfirmDeletion") : nullptr) stage->removeChild(box);
    // The box does not carry the row, so the selection is read again; if nothing is selected by
    // now, nothing is deleted.
    const int row = SavesView->selectIndex();
    if (row < 0) return;
    if (Status s = SaveFiles::remove(pathOf(row)); !s) {
        Log::error("Error: {}", s.error);
        alert("DeleteFailed", LanguageTexts::fill(text("deleteFailed"), {{"%File", fileNameOf(row)}, {"%Error", FailureCause::explain(s.error)}}));
        return;
    }
    // The row goes only after the file has been removed, so a failed deletion leaves the save in
    // the list.
    SavesView->deleteSelected();
}

// Does not remove the window itself but asks the stage's listeners to do so. The "param" entry is
// sent only when no game is being returned to, which lets a listener tell the two cases apart.
void SaveLoad::CloseWindow(bool inGame) {
    Stage* stage = mainRoot::_stage;
    if (!stage) return;
    Events e(Events::CLOSEWINDOW);
    e.targetObject = shared();
    if (!inGame) e.UserData = Record{{"param", 1}};
    stage->dispatchEvent(e);
}

// The menu's reference is released before the close event is sent, or the menu would go on holding
// a closed window. The local reference keeps the window alive until the event has been handled.
void SaveLoad::closeInGame() {
    auto keep = shared();
    if (auto running = map.lock())
        if (auto menu = std::dynamic_pointer_cast<TGameMenu>(running->gameMenu); menu && menu->SL.get() == this)
            menu->SL.reset();
    CloseWindow(true);
}

void SaveLoad::onStageKeyDown(Event& e) {
    if (static_cast<KeyboardEvent&>(e).keyCode != KeyboardEvent::ESCAPE) return;
    // Cancelled before closing, so a second Escape cannot start another close while the first is
    // under way.
    keys_.cancel();
    // During a game Escape closes only this window, as its back button does.
    if (!map.expired()) closeInGame();
    else CloseWindow(false);
}

void SaveLoad::onAdded(Event& e) {
    // Reacts only to the window's own arrival, so an event whose target is another object cannot
    // register the keys twice.
    if (e.target() != this) return;
    Stage* stage = this->stage();
    // Listens on the stage so that Escape works whichever object has the focus. The handler uses
    // this window directly, so keys_ must be cancelled before the window goes away.
    keys_ = stage->addEventListener(KeyboardEvent::KEY_DOWN, [this](Event& ev) { onStageKeyDown(ev); });
    if (Filename) stage->setFocus(Filename);
    // The exchange empties the stored notice, so adding the window to the stage again does not
    // repeat it.
    if (!recoveredNotice_.empty()) alert("RecoveredGame", std::exchange(recoveredNotice_, {}));
}

// The stage outlives the window, so its key listener has to end when the window leaves; otherwise
// Escape would still reach it.
void SaveLoad::onRemoved(Event& e) {
    if (e.target() == this) keys_.cancel();
}

} // namespace vaelgrim
