#pragma once

#include "kit/Tools.h"
#include "platform/core/SQLConnection.h"
#include "platform/display/ListenerHandle.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextFormat.h"
#include "shell/LanguageTexts.h"
#include "shell/SettingsData.h"
#include "shell/SettingsDocument.h"
#include "shell/Style.h"
#include "shell/TextureGroup.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vaelgrim {

class Card;
class Event;
class Map;
class Stage;
class TAd_1;
class TBackground;
class TComboBox;
class TInitialization;
class asButton;

// The application object ("root1"): one per run, a container on the stage. Its static
// fields are the application-wide state every screen reads; the instance runs start-up,
// the main menu with its language picker, the language switch and the close-window
// protocol.
class mainRoot : public Sprite {
public:
    explicit mainRoot(std::string vm = "");
    ~mainRoot() override;
    std::string className() const override { return "mainRoot"; }

    // --- application-wide state ---
    static Stage* _stage;
    static double gScale;
    static TextFormat GlobalTextFormat;
    static Style style;
    static SQLConnection DBConnection;
    static SettingsDocument mainSettings;
    static LanguageTexts LanguageSettings;
    static TextureGroup Textures;
    static SettingsData settingsData;
    static std::shared_ptr<Map> map;
    static Tools tools;
    static std::shared_ptr<TAd_1> ad;
    static std::shared_ptr<TBackground> background;
    static std::int32_t DBVersion;
    static std::string VersionMode;
    static const std::string VersionPrefix;
    // The stage's size; before there is a stage, the size a stage starts with (1280 x 720).
    static double stageWidth();
    static double stageHeight();

    // The screens behind New Game and Load; until a later part of the program sets
    // them the buttons only log.
    static std::function<std::shared_ptr<DisplayObject>()> newGameWindowFactory;
    static std::function<std::shared_ptr<DisplayObject>()> loadWindowFactory;

    // --- operations ---
    void createMainWindow();
    void clearScreen();
    void onCloseWindow(Event& e);
    void createNewGameWindow();
    void createLoadWindow();

    static void ButtonSkin(asButton& button);
    // Room kept between the menu's corner labels and the screen's edges.
    static double menuMargin();
    static void setCardStyle(Card& card);

    // Switches the texts to another listed language; false (everything left as it
    // was) when the name is not listed or its file does not parse.
    bool switchLanguage(const std::string& name);

    // The loading panel while start-up runs, null afterwards.
    std::shared_ptr<TInitialization> initialization() const { return init_; }

private:
    void onAdded(Event&);
    void waitForLoad(Event&);
    void getLanguages();
    void onLangChange(Event&);
    void recaptionMenu();

    std::vector<ListenerHandle> stageListeners_;
    ListenerHandle frameListener_;
    ListenerHandle pickerListener_;
    std::shared_ptr<TInitialization> init_;
    std::shared_ptr<TComboBox> picker_;
    bool started_ = false;
    Stage* startedOn_ = nullptr;
};

// The current language's text: lang("Titles", "Title44"), lang("Objects", "ID12", "Title").
inline std::string lang(std::string_view group, std::string_view key) {
    return mainRoot::LanguageSettings.get(group, key);
}
inline std::string lang(std::string_view group, std::string_view key, std::string_view sub) {
    return mainRoot::LanguageSettings.get(group, key, sub);
}

} // namespace vaelgrim
