#include "shell/mainRoot.h"

#include "kit/Card.h"
#include "kit/Events.h"
#include "kit/TComboBox.h"
#include "kit/asButton.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/DrawnSizes.h"
#include "shell/LanguageFiles.h"
#include "shell/MenuPlate.h"
#include "shell/MessageBox.h"
#include "shell/TAd_1.h"
#include "shell/TBackground.h"
#include "shell/TInitialization.h"
#include "vaelgrim/Version.h"

#include <typeinfo>

namespace vaelgrim {

Stage* mainRoot::_stage = nullptr;
double mainRoot::gScale = 1;

double mainRoot::stageWidth() { return _stage ? _stage->stageWidth() : 1280; }
double mainRoot::stageHeight() { return _stage ? _stage->stageHeight() : 720; }
TextFormat mainRoot::GlobalTextFormat;
Style mainRoot::style;
SQLConnection mainRoot::DBConnection;
SettingsDocument mainRoot::mainSettings;
LanguageTexts mainRoot::LanguageSettings;
TextureGroup mainRoot::Textures;
SettingsData mainRoot::settingsData;
std::shared_ptr<Map> mainRoot::map;
Tools mainRoot::tools;
std::shared_ptr<TAd_1> mainRoot::ad;
std::shared_ptr<TBackground> mainRoot::background;
std::int32_t mainRoot::DBVersion = 0;
std::string mainRoot::VersionMode;
const std::string mainRoot::VersionPrefix = "Beta ";
std::function<std::shared_ptr<DisplayObject>()> mainRoot::newGameWindowFactory;
std::function<std::shared_ptr<DisplayObject>()> mainRoot::loadWindowFactory;

namespace {
const char* const kMenuButtons[] = {"newGameButton", "loadGameButton", "quitButton"};
// Small running text (card descriptions) is set in the body face.
const char* const kBodyFace = "Calibri";
// The version label's colour in the full edition: light, so it reads on the dark backdrop.
constexpr uint32_t kVersionColor = 0xD8CCB4;
}

mainRoot::mainRoot(std::string vm) {
    VersionMode = std::move(vm);
    // Start-up runs once the object is on the stage (it needs the stage's sizes).
    on(Event::ADDED_TO_STAGE, [this](Event& e) {
        if (e.target() == this && !started_) onAdded(e);
    });
}

mainRoot::~mainRoot() {
    // A later run (a test) must not find this run's stage.
    if (started_ && _stage == startedOn_) _stage = nullptr;
}

void mainRoot::onAdded(Event&) {
    started_ = true;
    setName("root1");
    _stage = startedOn_ = stage();
    style = Style{};
    background.reset();
    // Escape's default action (leaving the program) is always suppressed.
    stageListeners_.push_back(_stage->addEventListener(KeyboardEvent::KEY_DOWN, [](Event& e) {
        if (static_cast<KeyboardEvent&>(e).keyCode == KeyboardEvent::ESCAPE) e.preventDefault();
    }));
    // Full screen, top-left, unscaled and awake: the Application sets the stage up so.
    gScale = _stage->fullScreenHeight() / 720.0;
    DrawnSizes::recordOn(*_stage);
    GlobalTextFormat = TextFormat("Moyenage", 26 * gScale, 0xFFFFFF);

    init_ = TInitialization::create();
    init_->setX(0.2 * _stage->stageWidth());
    init_->setY(0.5 * _stage->stageHeight());
    _stage->addChild(init_);
    // Boxes raised while reading the files stay readable in front of the panel.
    for (const auto& weakBox : init_->messages())
        if (auto box = weakBox.lock(); box && box->parent() == _stage) _stage->addChild(box);

    auto self = std::static_pointer_cast<mainRoot>(shared());
    stageListeners_.push_back(_stage->addEventListener(Events::CLOSEWINDOW, self, &mainRoot::onCloseWindow));
    frameListener_ = addEventListener(Event::ENTER_FRAME, self, &mainRoot::waitForLoad);
}

void mainRoot::waitForLoad(Event&) {
    if (!init_ || !init_->done()) return;
    frameListener_.cancel();
    background = std::make_shared<TBackground>();
    _stage->addChild(background);
    background->setAnimationEnabled(true);
    // Boxes start-up raised (a picture that failed, a language that fell back) stay
    // in front of the menu until the player closes them.
    std::vector<std::shared_ptr<DisplayObject>> open;
    for (const auto& weakBox : init_->messages())
        if (auto box = weakBox.lock(); box && box->parent() == _stage) open.push_back(box);
    init_.reset();
    createMainWindow();
    for (const auto& box : open) _stage->addChild(box);
    if (ad) {
        ad->showAd({_stage->stageWidth() / 2 - ad->size.x / 2, _stage->stageHeight() - ad->size.y});
    }
}

void mainRoot::clearScreen() {
    if (!_stage) return;
    const std::vector<std::shared_ptr<DisplayObject>> children = _stage->children();
    for (const auto& child : children) {
        if (Tools::getClass(child) == typeid(TBackground) || child->name() == "root1") continue;
        _stage->removeChild(child);
    }
}

void mainRoot::onCloseWindow(Event& e) {
    auto* ev = dynamic_cast<Events*>(&e);
    if (!ev) return;
    if (ev->UserData && (*ev->UserData)["param"] == Value(1)) {
        createMainWindow();
        return;
    }
    // A window that already left the stage (closed twice, or re-parented) stays where it is.
    if (ev->targetObject && ev->targetObject->parent() == _stage) _stage->removeChild(ev->targetObject);
}

void mainRoot::ButtonSkin(asButton& button) {
    button.setFontName("Moyenage");
    button.setBackgroundColor(style.mainColor);
    button.setFontColor(0xFFFFFF);
    button.setBorderColor(0x000000);
    button.setSelectedBackgroundColor(style.thirdColor);
    button.setSelectedFontColor(0xFFFFFF);
    button.setSelectedBorderColor(0x000000);
    button.setFocusedBackgroundColor(style.mainColor);
    button.setFocusedFontColor(0xFFFFFF);
    button.setFocusedBorderColor(0x000000);
    button.setBorderSize(2);
    button.setCaption("");
}

void mainRoot::setCardStyle(Card& card) {
    card.caption->setDefaultTextFormat(GlobalTextFormat);
    TextFormat description = GlobalTextFormat;
    description.size = double(int(GlobalTextFormat.size.value_or(26)) - 8);
    // Small running text reads better in the body face than in the title face.
    description.font = kBodyFace;
    card.description->setDefaultTextFormat(description);
    card.setSelectedColor(style.thirdColor);
    card.setFocusedColor(style.secondColor);
}

double mainRoot::menuMargin() {
    return 12 * gScale;
}

void mainRoot::createMainWindow() {
    clearScreen();
    if (!_stage) return;
    const double sw = _stage->stageWidth(), sh = _stage->stageHeight();
    const double buttonHeight = 60 * gScale, gap = 15 * gScale;
    const double top = sh / 2 - (3 * buttonHeight + 2 * gap) / 2;
    for (int i = 0; i < 3; ++i) {
        auto button = std::make_shared<asButton>();
        button->setName(kMenuButtons[i]);
        button->setFontSize(26 * gScale);
        ButtonSkin(*button);
        button->setCaption(lang("MainMenu", kMenuButtons[i]));
        button->setAlpha(0.85);
        const double w = (i == 1 ? 0.2 : 0.26) * sw;
        button->setWidth(w);
        button->setHeight(buttonHeight);
        button->setX(sw / 2 - w / 2);
        button->setY(top + i * (buttonHeight + gap));
        MenuPlate::attach(button, gScale);
        _stage->addChild(button);
    }
    // Each acts on the press, not on the click.
    auto self = std::static_pointer_cast<mainRoot>(shared());
    std::weak_ptr<mainRoot> weakSelf = self;
    auto onPress = [weakSelf](int which) {
        return [weakSelf, which](Event&) {
            auto me = weakSelf.lock();
            if (!me) return;
            if (which == 0) me->createNewGameWindow();
            else if (which == 1) me->createLoadWindow();
            else if (_stage) _stage->requestExit(0);
        };
    };
    for (int i = 0; i < 3; ++i) _stage->getChildByName(kMenuButtons[i])->on(MouseEvent::MOUSE_DOWN, onPress(i));

    auto version = std::make_shared<TextField>();
    version->setName("Version");
    version->setAutoSize(TextFieldAutoSize::Left);
    version->setSelectable(false);
    TextFormat vf;
    vf.bold = true;
    vf.size = GlobalTextFormat.size;
    // The text field's default colour (black) would vanish on the night backdrop.
    vf.color = VersionMode.empty() ? kVersionColor : 0xFF0000;
    version->setDefaultTextFormat(vf);
    version->setText(VersionPrefix + kAppVersion + VersionMode);
    version->setX(menuMargin());
    version->setY(sh - menuMargin() - version->height());
    _stage->addChild(version);

    getLanguages();
}

void mainRoot::getLanguages() {
    pickerListener_.cancel();
    picker_ = std::make_shared<TComboBox>();
    picker_->setName("LanguagePicker");
    // The picker is drawn at the screen's scale, arrows included, so its text is given
    // unscaled and comes out at the size of the global text format.
    picker_->setScaleX(gScale);
    picker_->setScaleY(gScale);
    picker_->setFontSize(int(GlobalTextFormat.size.value_or(26) / gScale));
    picker_->setFontColor(0xFFFFFF);
    picker_->setButtonColor(style.mainColor);
    picker_->Items = LanguageFiles::list(settingsData.LanguagePath);
    picker_->setValue(settingsData.Language);
    auto version = _stage->getChildByName("Version");
    picker_->setX(version->x());
    picker_->setY(version->y() - picker_->height());
    _stage->addChild(picker_);
    // Only after the value is set, so building the menu never switches the language.
    pickerListener_ = picker_->addEventListener(Events::ONCOMBOBOXCHANGE,
                                                std::static_pointer_cast<mainRoot>(shared()), &mainRoot::onLangChange);
}

void mainRoot::onLangChange(Event& e) {
    auto* picker = e.targetAs<TComboBox>();
    if (!picker) return;
    if (!switchLanguage(picker->value())) {
        // The picker goes back to the language still in use.
        auto handle = std::move(pickerListener_);
        handle.cancel();
        picker->setValue(settingsData.Language);
        pickerListener_ = picker->addEventListener(
            Events::ONCOMBOBOXCHANGE, std::static_pointer_cast<mainRoot>(shared()), &mainRoot::onLangChange);
    }
}

bool mainRoot::switchLanguage(const std::string& name) {
    auto tell = [](const std::string& text) {
        if (_stage && !_stage->getChildByName("LanguageError")) {
            auto box = std::make_shared<MessageBox>(0, text);
            box->setName("LanguageError");
            _stage->addChild(box);
        }
    };
    const std::vector<std::string> listed = LanguageFiles::list(settingsData.LanguagePath);
    LanguageTexts texts;
    const std::string error = LanguageFiles::read(settingsData.LanguagePath, name, listed, texts);
    if (!error.empty()) {
        Log::error("{}", error);
        tell(error);
        return false;
    }
    // A choice that cannot be kept is refused rather than lost at the next start.
    const std::string previous = mainSettings.language();
    mainSettings.setLanguage(name);
    std::string saveError, keptAs;
    if (!mainSettings.save(FileSystem::instance().storage("Settings.xml").string(), &saveError, &keptAs)) {
        mainSettings.setLanguage(previous);
        Log::error("{}", saveError);
        std::string text = LanguageSettings.line("Shell", "settingsNotSaved");
        if (text.empty()) text = "The settings could not be saved, so the language stays as it was.\n%Error";
        tell(LanguageTexts::fill(text, {{"%Error", saveError}}));
        return false;
    }
    settingsData.Language = name;
    LanguageSettings = std::move(texts);
    if (!keptAs.empty()) {
        Log::warning("The unreadable Settings.xml was kept as {}", keptAs);
        std::string text = LanguageSettings.line("Shell", "settingsKept");
        if (text.empty()) text = "Settings.xml could not be read, so it has been kept as %File and new settings were written.";
        if (_stage) _stage->addChild(std::make_shared<MessageBox>(0, LanguageTexts::fill(text, {{"%File", keptAs}})));
    }
    recaptionMenu();
    return true;
}

void mainRoot::recaptionMenu() {
    if (!_stage || !_stage->getChildByName("newGameButton")) return;
    for (const char* name : kMenuButtons)
        if (auto b = _stage->getChildByName<asButton>(name)) b->setCaption(lang("MainMenu", name));
}

void mainRoot::createNewGameWindow() {
    if (!newGameWindowFactory) {
        Log::line("createNewGameWindow: the new-game screen is not available yet");
        return;
    }
    clearScreen();
    _stage->addChild(newGameWindowFactory());
}

void mainRoot::createLoadWindow() {
    if (!loadWindowFactory) {
        Log::line("createLoadWindow: the save/load window is not available yet");
        return;
    }
    clearScreen();
    auto window = loadWindowFactory();
    window->setName("SaveLoad");
    // The window's back button has no action of its own; opened from here it leads
    // back to the main menu.
    if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(window)) {
        if (auto back = container->getChildByName("backToMainMenuButton")) {
            std::weak_ptr<mainRoot> weakSelf = std::static_pointer_cast<mainRoot>(shared());
            back->addEventListener(MouseEvent::CLICK, weakSelf, [weakSelf](Event&) {
                    if (auto me = weakSelf.lock()) me->createMainWindow();
                }).detach();
        }
    }
    _stage->addChild(window);
}

} // namespace vaelgrim
