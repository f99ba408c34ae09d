/*
 * Runs the new-game window, from picking a map size and a difficulty to creating the map. The
 * first ADDED_TO_STAGE opens data.db and either builds the window or goes back to the menu with a
 * message. A click on a left card fills the detail panel through showChoices(); a click there
 * reaches select(), which stores the choice in GameSettings and shows the start button once both
 * are set. onStartGame() may ask for confirmation before startGeneration() hands the choices to
 * the map. The shared database connection must stay open until then, because the map reads through
 * it.
 */
#include "lifecycle/NewGame.h"

#include "kit/Card.h"
#include "kit/Events.h"
#include "kit/TScrollPanelEx.h"
#include "kit/Tools.h"
#include "kit/asButton.h"
#include "saves/FailureCause.h"
#include "worldgen/TGenerateMap.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/MessageBox.h"
#include "shell/WaitWindow.h"
#include "shell/mainRoot.h"
#include "world/Map.h"


namespace vaelgrim {

namespace {

// A whole number spelled by the language file, or nothing.
std::optional<std::int64_t> wholeNumber(const std::string& text) {
    const std::string_view digits = trimBlank(text);
    // Nine digits give at most 999999999, so the conversion below cannot overflow. A sign, a
    // decimal point or a blank between digits makes the text no number.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    return std::stoll(std::string(digits));
}

// Returns a fresh format on each call, because StrToBmp() writes the lowered font size back into
// the one it is given.
TextFormat pictureFormat() {
    TextFormat f;
    f.size = 50;
    f.color = 0xFFFFFF;
    return f;
}

// The side of the square picture of a card: 0.8 of a tenth of the stage height.
double pictureBox() { return 0.08 * (mainRoot::stageHeight()); }

// A caption wider than its card is set one point smaller at a time until it fits.
void fitCaption(Card& card) {
    // The space from the caption's left edge to the card's rim, less two border widths: a card 400
    // wide with its caption at 100 and a border of 2 leaves 296.
    const double room = card.width() - card.caption->x() - 2 * card.borderWidth();
    TextFormat f = card.caption->defaultTextFormat();
    f.size = mainRoot::GlobalTextFormat.size; // a shorter caption gets its full size back
    card.caption->setDefaultTextFormat(f);
    card.caption->setText(card.caption->text());
    // Setting the text again puts the new format on it, so the next width is measured at the new
    // size. A whole size stops at 8 even if the caption is still too wide; a format without a size
    // counts as 0 and is not shrunk.
    while (card.caption->width() > room && f.size.value_or(0) > 8) {
        f.size = double(int(*f.size) - 1);
        card.caption->setDefaultTextFormat(f);
        card.caption->setText(card.caption->text());
    }
    card.repaint();
}

} // namespace

NewGame::NewGame() {
    setName("NewGame");
    // Building waits for the stage. The target test passes over events meant for children, and
    // built_ keeps a window that is added again from being built twice.
    on(Event::ADDED_TO_STAGE, [this](Event& e) {
        if (e.target() == this && !built_) onAdded(e);
    });
}

NewGame::~NewGame() = default;

void NewGame::onAdded(Event&) {
    // Set before the database is tried, so a failed opening is not repeated when the window is
    // added again.
    built_ = true;
    border = 4 * mainRoot::gScale;
    SQLConnection& db = mainRoot::DBConnection;
    // The connection is shared through mainRoot, so whatever it had open is let go before the
    // template is opened.
    db.close();
    const std::filesystem::path templ = FileSystem::instance().application("data.db");
    // Success takes more than opening the file: Ref_Qualities must also hold at least one row,
    // otherwise the status is turned into a failure and handled below.
    SQLStatus opened = db.open(templ, SQLConnection::Mode::ReadOnly);
    // Opening is lazy: a file that is no database fails on the first read.
    if (opened && db.scalar("select count(*) from Ref_Qualities").asInt() == 0)
        opened = SQLStatus::failure("it holds no game data");
    if (!opened) {
        Log::trace("NewGame: {} cannot be opened: {}", templ.string(), opened.error);
        backToMenu(LanguageTexts::fill(lang("NewGame", "NoTemplate"), {{"%Error", FailureCause::explain(opened.error)}}));
        return;
    }
    createWindow();
}

std::shared_ptr<Card> NewGame::makeCard(const std::string& name, double w, double h) {
    auto card = std::make_shared<Card>();
    card->setName(name);
    // The common style goes on first, so that the colour, border and icon size set below have the
    // last word.
    mainRoot::setCardStyle(*card);
    card->setColor(mainRoot::style.secondColor);
    card->setBorderWidth(2);
    card->setMainIconRadius(pictureBox() / 2);
    // The card's description box runs up to its right rim; the text keeps clear of it.
    TextFormat words = card->description->defaultTextFormat();
    // With the border of 2 set above and a gScale of 1 this is 3 * 2 + 8 = 14.
    words.rightMargin = 3 * card->borderWidth() + 8 * mainRoot::gScale;
    card->description->setDefaultTextFormat(words);
    card->setWidth(w);
    card->setHeight(h);
    return card;
}

void NewGame::createWindow() {
    Stage* stage = mainRoot::_stage ? mainRoot::_stage : this->stage();
    const double sw = stage->stageWidth(), sh = stage->stageHeight(), g = mainRoot::gScale;
    const double pad = 12 * g;
    // About two thirds of the stage, but no less than 700 scaled pixels and no more than the stage
    // less a pad on each side. At a gScale of 1, a stage 1280 wide gives 844.8, one of 1000 gives
    // 700 and one of 600 gives 576.
    windowW_ = std::min(sw - 2 * pad, std::max(0.66 * sw, 700 * g));
    windowH_ = 0.8 * sh;

    // The header tab above the window.
    auto tab = std::make_shared<Sprite>();
    tab->setName("header");
    auto title = std::make_shared<TextField>();
    title->setName("title");
    title->setSelectable(false);
    title->setAutoSize(TextFieldAutoSize::Left);
    title->setDefaultTextFormat(mainRoot::GlobalTextFormat);
    title->setText(lang("Titles", "Title51"));
    const double tabW = title->width() + 40 * g, tabH = title->height() + 8 * g;
    title->setX(20 * g);
    title->setY(4 * g);
    tab->graphics().lineStyle(border, mainRoot::style.secondColor);
    tab->graphics().beginFill(mainRoot::style.thirdColor, 0.95);
    // Drawn 10 scaled pixels longer than tabH, so the rounded lower corners run behind the frame,
    // which is added after the tab and lies over it.
    tab->graphics().drawRoundRect(0, 0, tabW, tabH + 10 * g, 14 * g);
    tab->graphics().endFill();
    tab->addChild(title);

    window_ = std::make_shared<Sprite>();
    window_->setName("window");
    window_->setX(std::round(sw / 2 - windowW_ / 2));
    // Moved down by half the tab's height, so that window and tab are centred on the stage as one
    // block.
    window_->setY(std::round(sh / 2 - windowH_ / 2 + tabH / 2));
    tab->setX(2 * pad);
    tab->setY(-tabH);
    window_->addChild(tab);
    auto frame = std::make_shared<Sprite>();
    frame->setName("frame");
    frame->graphics().lineStyle(border, mainRoot::style.secondColor);
    frame->graphics().beginFill(mainRoot::style.mainColor, 0.9);
    frame->graphics().drawRoundRect(0, 0, windowW_, windowH_, 20 * g);
    frame->graphics().endFill();
    window_->addChild(frame);
    addChild(window_);

    // The three cards at the left, each with a "?" until chosen.
    const double cardH = std::max(0.135 * sh, pictureBox() + 2 * border);
    // Three pads are taken off: left of the cards, between cards and panel, and right of the
    // panel. A window of 844.8 with pads of 12 gives 0.45 * 808.8, rounded to 364.
    const double leftW = std::round(0.45 * (windowW_ - 3 * pad));
    TextFormat picture = pictureFormat();
    auto unknown = Tools::StrToBmp("?", picture, pictureBox());

    auto civ = makeCard("Civilizations", windowW_ - 2 * pad, 0.12 * sh);
    civ->caption->setText(lang("Civilizations", "ID1", "Title"));
    civ->description->setText(lang("Civilizations", "ID1", "Description"));
    civ->setBitmap(unknown);
    civ->setBitmap(mainRoot::Textures["Leaders"].picture("1"));
    // The civilization cannot be changed here: this card gets no click listener, so it should not
    // look like a button either.
    civ->setButtonMode(false);
    civ->setX(pad);
    civ->setY(pad);

    auto mapSize = makeCard("MapSize", leftW, cardH);
    mapSize->caption->setText(lang("Titles", "Title54"));
    mapSize->description->setText(lang("Titles", "Title59"));
    mapSize->setBitmap(unknown);
    mapSize->setX(pad);
    mapSize->setY(civ->y() + civ->height() + pad);

    auto difficult = makeCard("Difficult", leftW, cardH);
    difficult->caption->setText(lang("Titles", "Title55"));
    difficult->description->setText(lang("Titles", "Title60"));
    difficult->setBitmap(unknown);
    difficult->setX(pad);
    difficult->setY(mapSize->y() + cardH + pad);

    // The order matters: onShowMapSize() and onShowDifficult() fetch their cards by index 1 and 2.
    Buttons = {civ, mapSize, difficult};
    for (const auto& card : Buttons) {
        // Comes after the texts and widths are set, since the fitting measures both.
        fitCaption(*card);
        window_->addChild(card);
    }
    auto self = std::static_pointer_cast<NewGame>(shared());
    mapSize->addEventListener(MouseEvent::CLICK, self, &NewGame::onShowMapSize).detach();
    difficult->addEventListener(MouseEvent::CLICK, self, &NewGame::onShowDifficult).detach();

    const double buttonW = 180 * g, buttonH = 45 * g, buttonY = windowH_ - pad - buttonH;
    auto makeButton = [&](const std::string& name, const std::string& caption) {
        auto b = std::make_shared<asButton>();
        b->setName(name);
        b->setFontSize(mainRoot::GlobalTextFormat.size.value_or(26));
        mainRoot::ButtonSkin(*b);
        b->setBorderColor(mainRoot::style.thirdColor); // visible on the dark window
        b->setCaption(caption);
        b->setWidth(buttonW);
        b->setHeight(buttonH);
        b->setY(buttonY);
        return b;
    };
    closeButton = makeButton("closeButton", lang("Buttons", "Button3"));
    closeButton->setX(pad);
    window_->addChild(closeButton);
    closeButton->addEventListener(MouseEvent::CLICK, self, &NewGame::onClose).detach();
    // Placed only once both choices are made.
    startButton = makeButton("startButton", lang("Buttons", "Button19"));
    // Created in full but given no parent; select() takes the missing parent as the sign that the
    // button is not yet shown.
    startButton->setX(windowW_ - pad - buttonW);
    startButton->addEventListener(MouseEvent::CLICK, self, &NewGame::onStartGame).detach();

    detail = std::make_shared<TScrollPanelEx>();
    detail->setName("detail");
    detail->setX(pad + leftW + pad);
    detail->setY(mapSize->y());
    // Takes the space right of the left cards, from the top of the map size card down to one pad
    // above the buttons.
    detail->setSize(windowW_ - detail->x() - pad, buttonY - pad - detail->y());
    window_->addChild(detail);
}

// The numbers 2 and 4 are how many entries, ID1 onwards, showChoices() reads from the language
// settings for each group.
void NewGame::onShowMapSize(Event&) { showChoices(Buttons.at(1), "MapSize", 2, true); }
void NewGame::onShowDifficult(Event&) { showChoices(Buttons.at(2), "Difficult", 4, false); }

void NewGame::showChoices(const std::shared_ptr<Card>& target, const std::string& group, int n, bool mapSize) {
    // The panel is rebuilt on each click, so the cards of the other group go first; the stored
    // choice is marked again from GameSettings further down.
    detail->content()->removeChildren();
    if (selectedCard) selectedCard->setSelected(false);
    target->setSelected(true);
    selectedCard = target;

    const std::optional<Choice>& chosen = mapSize ? GameSettings.MapSize : GameSettings.Difficult;
    const double sh = mainRoot::stageHeight();
    const double gap = 8 * mainRoot::gScale, h = std::max(0.11 * sh, pictureBox() + 2 * border);
    // The size only goes down from card to card: once a long value has shrunk it, the pictures
    // after it start from the smaller size.
    TextFormat picture = pictureFormat(); // one format for every picture of the panel
    auto self = std::static_pointer_cast<NewGame>(shared());
    double y = 0;
    auto backing = std::make_shared<Sprite>();
    backing->setName("backing");
    // Added before the cards so that it lies beneath them; it is drawn after the loop, when the
    // height of the list is known.
    detail->addObject(backing);
    for (int i = 1; i <= n; ++i) {
        const std::string key = "NewGame." + group + ".ID" + std::to_string(i);
        const std::string value = mainRoot::LanguageSettings.get(key + ".Value");
        auto card = makeCard(group + std::to_string(i), detail->width(), h);
        card->caption->setText(mainRoot::LanguageSettings.get(key + ".Title"));
        card->description->setText(mainRoot::LanguageSettings.get(key + ".Description"));
        // select() reads Value back from here, so the raw text of the language file travels with
        // the card.
        card->UserData = Record{{"Value", value}, {"Target", target->name()}};
        const auto number = wholeNumber(value);
        // A value that is not a whole number is still listed but never marked; select() refuses it
        // on a click.
        card->setSelected(chosen && number && *number == chosen->Value);
        card->setBitmap(Tools::StrToBmp(value, picture, pictureBox()));
        fitCaption(*card);
        card->setY(y);
        y += h + gap;
        card->addEventListener(MouseEvent::CLICK, self, mapSize ? &NewGame::onSelectMapSize : &NewGame::onSelectDifficult)
            .detach();
        detail->addObject(card);
    }
    // Presses between the cards start a drag too.
    backing->graphics().beginFill(0x000000, 0.01);
    // The last card's gap is taken off again: two cards of 80 with gaps of 8 leave y at 176 and
    // the area 168 high.
    backing->graphics().drawRect(0, 0, detail->width(), std::max(0.0, y - gap));
    backing->graphics().endFill();
    // A position scrolled to in the former list must not carry over to the new one.
    detail->content()->setY(0);
    detail->update();
}

void NewGame::onSelectMapSize(Event& e) { select(e, true); }
void NewGame::onSelectDifficult(Event& e) { select(e, false); }

void NewGame::select(Event& e, bool mapSize) {
    auto* card = e.targetAs<Card>();
    // select() needs the record that showChoices() attached; a target that is no card, or a card
    // without one, is ignored.
    if (!card || !card->UserData) return;
    // The release that ends a drag of the list is no choice.
    if (!detail->clickEnabled()) return;
    const std::string text = (*card->UserData)["Value"].asString();
    const auto number = wholeNumber(text);
    const bool valid = number && (mapSize ? TGenerateMap::validMapSize(*number) : TGenerateMap::validDifficult(*number));
    if (!valid) {
        // A language file whose value the generator cannot use offers no such choice.
        Log::warning("NewGame: the {} choice \"{}\" is not usable", mapSize ? "map size" : "difficulty", text);
        return;
    }
    // Copies the texts, so the choice outlives the panel's cards, which the next showChoices()
    // removes.
    Choice choice{card->caption->text(), *number, card->description->text()};
    (mapSize ? GameSettings.MapSize : GameSettings.Difficult) = choice;

    // These names must stay the same as the ones createWindow() gives the left cards.
    auto left = window_->getChildByName<Card>(mapSize ? "MapSize" : "Difficult");
    left->caption->setText(lang("Titles", mapSize ? "Title54" : "Title55") + ": " + choice.Caption);
    left->description->setText(choice.Description);
    // The panel also holds the backing sprite, which the cast to Card skips.
    for (const auto& child : detail->content()->children())
        if (auto c = std::dynamic_pointer_cast<Card>(child)) c->setSelected(false);
    card->setSelected(true);
    // Starts again from the full size instead of the one shrunk for the whole panel, so this
    // picture is fitted to its own text alone.
    TextFormat picture = pictureFormat();
    left->setBitmap(Tools::StrToBmp(text, picture, pictureBox()));
    fitCaption(*left);
    // Either choice may come first. The parent test keeps a later change of mind from adding the
    // button again.
    if (GameSettings.MapSize && GameSettings.Difficult && !startButton->parent()) window_->addChild(startButton);
}

void NewGame::onClose(Event&) {
    mainRoot::DBConnection.close();
    Events close(Events::CLOSEWINDOW);
    close.targetObject = shared();
    // Sent here and by backToMenu(), but not by startGeneration(), which lets a listener tell
    // going back from a started game.
    close.UserData = Record{{"param", 1}};
    if (mainRoot::_stage) mainRoot::_stage->dispatchEvent(close);
}

void NewGame::onStartGame(Event&) {
    if (!GameSettings.MapSize || !GameSettings.Difficult) return;
    const auto earlier = TGenerateMap::earlierNewGameFiles();
    // With no earlier files there is nothing to confirm and the generation begins at once.
    if (earlier.empty()) return startGeneration();
    // An unsaved earlier new game would be overwritten and mixed with the new one's day saves.
    if (mainRoot::_stage->getChildByName("MesConfirmReplace")) return;
    auto box = std::make_shared<MessageBox>(2, lang("NewGame", "ReplaceEarlier"), lang("NewGame", "ReplaceCaption"),
                                            640, 250);
    box->setName("MesConfirmReplace");
    // The listener belongs to a button inside the box; a strong reference to the box there would
    // make a cycle that keeps it alive.
    std::weak_ptr<NewGame> weakSelf = std::static_pointer_cast<NewGame>(shared());
    std::weak_ptr<MessageBox> weakBox = box;
    box->SaveButton->addEventListener(MouseEvent::CLICK, weakSelf, [weakSelf, weakBox](Event&) {
           auto me = weakSelf.lock();
           if (auto b = weakBox.lock(); b && b->parent()) b->parent()->removeChild(b.get());
           // Its files go once the new world has replaced it (the generator's last step):
           // a new game that fails or is killed midway leaves the earlier one whole.
           if (!me) return;
           me->startGeneration();
       }).detach();
    mainRoot::_stage->addChild(box);
}

void NewGame::startGeneration() {
    // Keeps this window alive to the end of the method, even if a listener of the close event
    // drops the last other reference.
    auto self = shared();
    mainRoot::_stage->addChild(std::make_shared<WaitWindow>());
    // The map reads the quality table through the connection still open on data.db.
    mainRoot::map = std::make_shared<Map>(startRecord());
    // Runs before the close event is sent. Unlike onClose(), this path leaves the database
    // connection open.
    mainRoot::map->Create();
    Events close(Events::CLOSEWINDOW);
    close.targetObject = self;
    mainRoot::_stage->dispatchEvent(close);
}

Record NewGame::startRecord() const {
    Record r;
    for (const auto& [name, choice] : {std::pair{"MapSize", &GameSettings.MapSize}, {"Difficult", &GameSettings.Difficult}}) {
        // A choice not made leaves out its three keys. A map size with the value 40 gives MapSize
        // = 40 along with MapSizeCaption and MapSizeDescription.
        if (!*choice) continue;
        r.set(name, (*choice)->Value);
        r.set(std::string(name) + "Caption", (*choice)->Caption);
        r.set(std::string(name) + "Description", (*choice)->Description);
    }
    return r;
}

void NewGame::backToMenu(const std::string& message) {
    auto self = shared();
    mainRoot::DBConnection.close();
    Stage* stage = mainRoot::_stage;
    // Without a stage the connection is still closed, but no event is sent and the message is not
    // shown.
    if (!stage) return;
    Events close(Events::CLOSEWINDOW);
    close.targetObject = self;
    close.UserData = Record{{"param", 1}};
    stage->dispatchEvent(close);
    // Added after the close event has been handled, so the message lies above anything a listener
    // put on the stage in the meantime.
    stage->addChild(std::make_shared<MessageBox>(0, message));
}

} // namespace vaelgrim
