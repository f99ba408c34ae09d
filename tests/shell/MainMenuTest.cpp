/*
 * Runs the whole start-up and the main menu on a simulated stage: settings and language files are
 * read, pictures loaded group by group, then the menu built. Tests damage or lock the files
 * beforehand and check three things together, namely what the menu shows, what is in memory and
 * what is on disk. Much of the shell's state is static, so tests that replace a window factory put
 * it back. Where several cases run in one test, the shell is stopped between them and the storage
 * folder carries over.
 */
#include "ShellFixture.h"
#include "kit/Card.h"
#include "kit/TComboBox.h"
#include "kit/asButton.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/TextField.h"
#include "shell/MenuPlate.h"
#include "shell/DrawnSizes.h"
#include "shell/MessageBox.h"
#include "shell/TBackground.h"
#include "shell/TextureGroup.h"
#include "vaelgrim/Version.h"

using namespace vaelgrim;
using shelltest::readFile;
using shelltest::writeFile;
using shelltest::useRoots;
using shelltest::fixtures;

namespace {

class MainMenu : public shelltest::ShellFixture {
protected:
    // The button must be on the stage, as the result of the lookup is used unchecked.
    std::string caption(const char* name) { return stage->getChildByName<asButton>(name)->caption(); }
    std::shared_ptr<TComboBox> picker() { return stage->getChildByName<TComboBox>("LanguagePicker"); }
    // Reads the file afresh, so it shows what was saved and not what the running shell holds. An
    // absent or bad file reads as Russian, the default.
    std::string settingsLanguage() {
        SettingsDocument d;
        d.load(settingsFile().string());
        return d.language();
    }
};

} // namespace

TEST_F(MainMenu, FirstStartWritesDefaultsAndShowsTheMenu) {
    // The defaults are written only if there is no settings file yet, so the test depends on an
    // empty storage folder.
    ASSERT_FALSE(std::filesystem::exists(settingsFile()));
    ASSERT_TRUE(start());
    EXPECT_EQ(readFile(settingsFile()), SettingsDocument::defaultText());
    // Children are listed from back to front, so this fixes the drawing order as well as the set
    // of objects.
    EXPECT_EQ(stageNames(), (std::vector<std::string>{"root1", "TBackground", "newGameButton", "loadGameButton",
                                                      "quitButton", "Version", "LanguagePicker"}));
    EXPECT_EQ(caption("newGameButton"), "Новая игра");
    EXPECT_EQ(caption("loadGameButton"), "Загрузить");
    EXPECT_EQ(caption("quitButton"), "Выход");
    EXPECT_LT(stage->getChildByName("loadGameButton")->width(), stage->getChildByName("newGameButton")->width());
    EXPECT_EQ(textOf("Version"), std::string("Beta ") + kAppVersion);
    EXPECT_EQ(picker()->value(), "Russian");
    // Broken is offered because the list goes by file name; it is refused only when picked.
    EXPECT_EQ(picker()->Items, (std::vector<std::string>{"Broken", "English", "Russian"})); // not Upper.XML
    EXPECT_EQ(mainRoot::settingsData.Language, "Russian");
    EXPECT_NE(mainRoot::Textures["Background"].picture("Fog"), nullptr);
    // Icons holds a group of its own, reached by a second index.
    EXPECT_NE(mainRoot::Textures["Icons"]["Wear"].picture("3"), nullptr);
    EXPECT_EQ(countOnStage("MessageBox"), 0);
    // The picker stands right above the version label, both in the lower left corner,
    // a margin off the edges.
    auto version = stage->getChildByName("Version");
    EXPECT_DOUBLE_EQ(version->x(), mainRoot::menuMargin());
    EXPECT_GT(mainRoot::menuMargin(), 0);
    // The label is placed by its bottom edge, one margin above the bottom of the 720 high stage.
    EXPECT_NEAR(version->y() + version->height(), 720 - mainRoot::menuMargin(), 1);
    EXPECT_NEAR(picker()->y() + picker()->height(), version->y(), 1);
    EXPECT_DOUBLE_EQ(picker()->x(), version->x());
}

TEST_F(MainMenu, MenuAppearsOnlyAfterTheLastGroupIsStored) {
    // Set up by hand instead of through start(), so that the loading panel can be watched frame by
    // frame.
    useRoots(appDir, storage.str());
    stage = std::make_shared<Stage>(1280, 720);
    driver = std::make_unique<DisplayDriver>(stage);
    stage->addChild(root = std::make_shared<mainRoot>());
    auto init = root->initialization();
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(countOnStage("TInitialization"), 1);
    EXPECT_DOUBLE_EQ(init->x(), 0.2 * 1280);
    EXPECT_DOUBLE_EQ(init->y(), 0.5 * 720);
    EXPECT_EQ(init->loadedQty, 2);
    int frames = 0;
    // The limit of 300 frames ends the loop if the menu never appears, and the checks behind it
    // then fail.
    while (!stage->getChildByName("newGameButton") && frames < 300) {
        EXPECT_FALSE(init->done() && init->curIndex() < TInitialization::groupNames().size());
        // Waits for the image loader before each frame, so the number of frames does not depend on
        // how fast pictures decode.
        ImageLoader::waitIdle();
        driver->frames(1);
        ++frames;
    }
    EXPECT_TRUE(init->done());
    EXPECT_GE(frames, int(TInitialization::groupNames().size())); // one group per frame
    // The shell lets go of the loading panel as well, not only the stage.
    EXPECT_EQ(root->initialization(), nullptr);
    EXPECT_EQ(countOnStage("TInitialization"), 0); // the panel left with the screen clearing
}

TEST_F(MainMenu, LanguageSwitchRecaptionsAndPersistsAcrossARestart) {
    ASSERT_TRUE(start());
    // Setting the picker's value sets off the whole switch: loading the file, giving the buttons
    // new captions and saving the settings.
    picker()->setValue("English");
    EXPECT_EQ(caption("newGameButton"), "New Game");
    EXPECT_EQ(caption("loadGameButton"), "Load");
    EXPECT_EQ(caption("quitButton"), "Exit");
    EXPECT_EQ(settingsLanguage(), "English");
    EXPECT_EQ(mainRoot::LanguageSettings.get("Buttons", "Button7"), "Close");
    // The reader and the writer use the same element: the first child of the root.
    EXPECT_NE(readFile(settingsFile()).find("<mainRoot.mainSettings>\n    <Skin>Classic</Skin>\n    "
                                            "<Language>English</Language>"),
              std::string::npos)
        << readFile(settingsFile());

    // The new start has only the file to go by, so the language must have been saved.
    restart();
    EXPECT_EQ(caption("newGameButton"), "New Game");
    EXPECT_EQ(picker()->value(), "English");
}

TEST_F(MainMenu, BuildingTheMenuAgainKeepsTheLanguageAndTheFile) {
    ASSERT_TRUE(start());
    picker()->setValue("English");
    // With the file gone, any write during the rebuild would show as a new file.
    std::filesystem::remove(settingsFile());
    root->createMainWindow();
    EXPECT_EQ(picker()->value(), "English");
    EXPECT_EQ(caption("newGameButton"), "New Game");
    EXPECT_FALSE(std::filesystem::exists(settingsFile())) << "rebuilding the menu wrote the settings";
}

TEST_F(MainMenu, SkinsGiveTheProgramsLook) {
    ASSERT_TRUE(start());
    asButton b;
    // Width and caption are set before the skin, which clears the caption but leaves the width
    // alone.
    b.setWidth(222);
    b.setCaption("x");
    mainRoot::ButtonSkin(b);
    EXPECT_EQ(b.fontName(), "Moyenage");
    EXPECT_EQ(b.caption(), "");
    EXPECT_EQ(b.backgroundColor(), mainRoot::style.mainColor);
    EXPECT_EQ(b.selectedBackgroundColor(), 0x6633CCu);
    EXPECT_EQ(b.focusedBackgroundColor(), mainRoot::style.mainColor);
    EXPECT_EQ(b.fontColor(), 0xFFFFFFu);
    EXPECT_EQ(b.borderSize(), 2);
    EXPECT_DOUBLE_EQ(b.ownWidth(), 222); // a size set before skinning stays

    Card c;
    mainRoot::setCardStyle(c);
    EXPECT_EQ(c.caption->defaultTextFormat().font, mainRoot::GlobalTextFormat.font);
    // Descriptions are 8 points smaller than the global text, which is 26 at this screen height.
    EXPECT_DOUBLE_EQ(c.description->defaultTextFormat().size.value_or(0), 26 - 8);
    EXPECT_EQ(c.description->defaultTextFormat().font.value_or(""), "Calibri");
    EXPECT_EQ(c.description->defaultTextFormat().color, mainRoot::GlobalTextFormat.color);
    EXPECT_EQ(c.selectedColor(), 0x6633CCu);
    EXPECT_EQ(c.focusedColor(), 0x003333u);
}

TEST_F(MainMenu, LanguageFileThatFailsToParseChangesNothing) {
    ASSERT_TRUE(start());
    const std::string settingsBefore = readFile(settingsFile());
    picker()->setValue("Broken");
    EXPECT_EQ(caption("newGameButton"), "Новая игра");
    EXPECT_EQ(mainRoot::settingsData.Language, "Russian");
    // The picker already showed the failed choice, so it has to be set back to the language still
    // in use.
    EXPECT_EQ(picker()->value(), "Russian");
    EXPECT_EQ(readFile(settingsFile()), settingsBefore);
    EXPECT_NE(stage->getChildByName("LanguageError"), nullptr);
    // Called directly, past the picker, to show that names with path parts are refused here too.
    EXPECT_FALSE(root->switchLanguage("../Languages/English"));
    EXPECT_EQ(readFile(settingsFile()), settingsBefore);
}

// Each case spoils one input and still has to reach a usable menu. Existing settings files stay
// untouched, even malformed ones, and a file is written only where none was there. An empty
// language is taken as the default without a message, while an unknown or unreadable one brings up
// one box.
TEST_F(MainMenu, StartUpFallsBackWhenTheSettingsOrTheLanguageAreBad) {
    struct Case {
        const char* name;
        const char* settings; // nullptr: leave the file missing
        bool removeRussian;
        bool removeAll;
        const char* language; // the language in use afterwards, "" for none
        bool fileKept;        // Settings.xml left exactly as it was
        int boxes;
    } cases[] = {
        {"malformed settings", "<Settings><mainRoot.mainSettings><Language>English", false, false, "Russian", true, 1},
        {"empty settings", "", false, false, "Russian", true, 1},
        {"empty language", "<Settings><a><Language></Language></a></Settings>", false, false, "Russian", true, 0},
        {"unlisted language", "<Settings><a><Language>Klingon</Language></a></Settings>", false, false, "Russian",
         true, 1},
        {"path as language", "<Settings><a><Language>../Languages/English</Language></a></Settings>", false, false,
         "Russian", true, 1},
        {"malformed language file", "<Settings><a><Language>Broken</Language></a></Settings>", false, false,
         "Russian", true, 1},
        {"default missing too", "<Settings><a><Language>Klingon</Language></a></Settings>", true, false, "English",
         true, 1},
        {"no language at all", nullptr, false, true, "", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied anew for each case, because cases delete language files from the copy.
        copyApp();
        if (c.removeRussian) std::filesystem::remove(appCopy.path() / "Languages" / "Russian.xml");
        if (c.removeAll) std::filesystem::remove_all(appCopy.path() / "Languages");
        // The storage folder is shared by the cases, so the settings of the one before must go.
        std::filesystem::remove(settingsFile());
        if (c.settings) writeFile(settingsFile(), c.settings);
        ASSERT_TRUE(start()) << "start-up must not hang";
        // With no language file at all the setting still names the default, though there are no
        // texts behind it and captions are empty.
        EXPECT_EQ(mainRoot::settingsData.Language, *c.language ? c.language : "Russian");
        if (*c.language) EXPECT_FALSE(caption("quitButton").empty());
        else EXPECT_EQ(caption("quitButton"), "");
        if (c.fileKept) EXPECT_EQ(readFile(settingsFile()), c.settings);
        else EXPECT_EQ(readFile(settingsFile()), SettingsDocument::defaultText());
        EXPECT_EQ(countOnStage("MessageBox"), c.boxes);
        // The shell is stopped before the files it was using are removed.
        stop();
        std::filesystem::remove_all(appCopy.path() / "Languages");
        std::filesystem::remove_all(appCopy.path() / "Textures");
    }
}

TEST_F(MainMenu, PictureThatFailsToDecodeIsReportedAndStartUpGoesOn) {
    copyApp();
    // The bad picture goes into a group that also has good ones, which must still load.
    std::filesystem::copy(fixtures() + "/Textures/Broken/Bad.png", appCopy.path() / "Textures" / "Icons" / "Bad.png");
    ASSERT_TRUE(start()) << "start-up must not hang";
    EXPECT_NE(log().find("onTextureloadError :"), std::string::npos);
    ASSERT_EQ(countOnStage("MessageBox"), 1);
    // The box stays in front of the menu until it is closed.
    auto box = std::dynamic_pointer_cast<MessageBox>(stage->getChildAt(stage->numChildren() - 1));
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->Text.find("Bad.png"), std::string::npos);
    // One failed picture costs only itself: its neighbours are stored, and its own lookup gives
    // null.
    EXPECT_NE(mainRoot::Textures["Icons"].picture("Move"), nullptr);
    EXPECT_EQ(mainRoot::Textures["Icons"].picture("Bad"), nullptr);
}

TEST_F(MainMenu, SettingsFileThatCannotBeCreatedIsReported) {
    useRoots(appDir, "/proc/vaelgrim-no-such"); // a storage folder nothing can be written to
    stage = std::make_shared<Stage>(1280, 720);
    driver = std::make_unique<DisplayDriver>(stage);
    // Adding the root to the stage starts it, so the failed write is already reported before a
    // single frame has run.
    stage->addChild(root = std::make_shared<mainRoot>());
    // In front of the loading panel while the pictures load.
    EXPECT_EQ(stage->getChildAt(stage->numChildren() - 1)->className(), "MessageBox");
    ASSERT_TRUE(runUntilMenu()) << "start-up must not hang";
    EXPECT_EQ(countOnStage("MessageBox"), 1);
    // The defaults are used from memory, so the menu comes up in Russian although nothing was
    // written.
    EXPECT_EQ(mainRoot::settingsData.Language, "Russian");
    EXPECT_EQ(caption("quitButton"), "Выход");
}

TEST_F(MainMenu, CloseWindowProtocol) {
    ASSERT_TRUE(start());
    auto window = stage->addChild(std::make_shared<Sprite>());
    // Sends the event through the stage, as a window that wants to be closed would. Both the
    // window and the data may be absent.
    auto send = [&](std::shared_ptr<DisplayObject> target, std::optional<Record> data) {
        Events e(Events::CLOSEWINDOW);
        e.targetObject = std::move(target);
        e.UserData = std::move(data);
        stage->dispatchEvent(e);
    };
    send(window, Record{{"param", 2}});
    EXPECT_EQ(window->parent(), nullptr);

    // Not a child of the stage any more (or never): left where it is.
    auto holder = stage->addChild(std::make_shared<Sprite>());
    auto inner = holder->addChild(std::make_shared<Sprite>());
    send(inner, std::nullopt);
    // Only direct children of the stage are taken off; a nested object stays with its parent.
    EXPECT_EQ(inner->parent(), holder.get());

    const auto before = stageNames();
    // Without a window and without a "param" entry the event changes nothing.
    send(nullptr, Record{{"other", 1}});
    EXPECT_EQ(stageNames(), before);

    // The value 1 brings the menu back, and the holder left on the stage is gone afterwards.
    send(holder, Record{{"param", 1}}); // asks for the menu
    EXPECT_EQ(stageNames(), (std::vector<std::string>{"root1", "TBackground", "newGameButton", "loadGameButton",
                                                      "quitButton", "Version", "LanguagePicker"}));
}

TEST_F(MainMenu, ClearScreenLeavesTheBackgroundAndTheApplicationObject) {
    ASSERT_TRUE(start());
    stage->addChild(std::make_shared<MessageBox>(0, "x"));
    // The name makes no difference: whatever is not the background or the application object is
    // taken away.
    stage->addChild(std::make_shared<Sprite>())->setName("Capital");
    root->clearScreen();
    EXPECT_EQ(stageNames(), (std::vector<std::string>{"root1", "TBackground"}));
}

TEST_F(MainMenu, EscapeIsSwallowed) {
    ASSERT_TRUE(start());
    const auto before = stageNames();
    // keyDown returns false when a listener has prevented the default action, which for Escape
    // would otherwise be able to end the program.
    EXPECT_FALSE(stage->keyDown(KeyboardEvent::ESCAPE)) << "default action not prevented";
    driver->key("Escape");
    EXPECT_FALSE(stage->exitRequested());
    EXPECT_EQ(stageNames(), before);
}

TEST_F(MainMenu, NewGameAndLoadOnlyLogUntilTheirScreensExist) {
    ASSERT_TRUE(start());
    const auto before = stageNames();
    // Both buttons act without a window to open, so the menu must stay as it is and only the log
    // tells of the press.
    driver->press(*driver->resolve("newGameButton"));
    driver->release(*driver->resolve("newGameButton"));
    driver->press(*driver->resolve("loadGameButton"));
    EXPECT_EQ(stageNames(), before);
    EXPECT_NE(log().find("createNewGameWindow:"), std::string::npos);
    EXPECT_NE(log().find("createLoadWindow:"), std::string::npos);
    EXPECT_FALSE(stage->exitRequested());
    // Quitting takes effect on the press, with no release needed.
    driver->press(*driver->resolve("quitButton"));
    EXPECT_TRUE(stage->exitRequested());
}

TEST_F(MainMenu, LoadWindowOpenedFromTheMenuLeadsBackToIt) {
    // The factory is static, and a failed ASSERT returns early. The destructor resets it either
    // way, so later tests do not get this window.
    struct Reset {
        ~Reset() { mainRoot::loadWindowFactory = nullptr; }
    } reset;
    // The smallest window that can lead back: one button, given a size so that a click can hit it.
    mainRoot::loadWindowFactory = [] {
        auto window = std::make_shared<Sprite>();
        auto back = window->addChild(std::make_shared<asButton>());
        back->setName("backToMainMenuButton");
        back->setWidth(100);
        back->setHeight(40);
        return window;
    };
    ASSERT_TRUE(start());
    driver->press(*driver->resolve("loadGameButton"));
    // The factory set no name; the shell calls the window SaveLoad and clears the menu before
    // showing it.
    EXPECT_EQ(stageNames(), (std::vector<std::string>{"root1", "TBackground", "SaveLoad"}));
    // The click reaches a button inside the window through a dotted path of names. The window has
    // no code for going back, so the shell must react to the button's name.
    driver->click(*driver->resolve("stage.SaveLoad.backToMainMenuButton"));
    EXPECT_EQ(stageNames(), (std::vector<std::string>{"root1", "TBackground", "newGameButton", "loadGameButton",
                                                      "quitButton", "Version", "LanguagePicker"}));
}

TEST_F(MainMenu, ScaleFollowsTheScreenHeight) {
    ASSERT_TRUE(start("", 1080));
    // The scale is the screen height over 720: 1080 / 720 = 1.5, which takes the text size from 26
    // to 39.
    EXPECT_DOUBLE_EQ(mainRoot::gScale, 1.5);
    EXPECT_DOUBLE_EQ(mainRoot::GlobalTextFormat.size.value_or(0), 39);
    EXPECT_EQ(mainRoot::GlobalTextFormat.font.value_or(""), "Moyenage");
}

TEST_F(MainMenu, FullEditionHasNoBanner) {
    ASSERT_TRUE(start());
    // No entry object of the free edition has run, so neither the ad nor the version mode is set.
    EXPECT_EQ(mainRoot::ad, nullptr);
    EXPECT_TRUE(stage->overlays().empty());
    EXPECT_EQ(mainRoot::VersionMode, "");
}

TEST_F(MainMenu, MenuGrowsWithTheScreenAndReadsOnTheBackdrop) {
    ASSERT_TRUE(start("", 1080));
    // The picker's arrows follow the screen's scale like its text.
    EXPECT_NEAR(picker()->height(), 50 * 1.5, 0.01);
    // The arrow's width is in the picker's own units, so it is multiplied by the picker's scale to
    // get pixels: 50 * 1.5 = 75.
    EXPECT_NEAR(picker()->prevButton()->width() * picker()->scaleX(), 50 * 1.5, 1);
    auto version = stage->getChildByName<TextField>("Version");
    EXPECT_DOUBLE_EQ(version->x(), 12 * 1.5);
    // Full edition: a light label (the free edition's stays red).
    const uint32_t colour = version->defaultTextFormat().color.value_or(0);
    // Adds up red, green and blue. A sum above 480 means an average above 160 per channel, so any
    // light colour passes.
    EXPECT_GT((colour >> 16 & 0xFF) + (colour >> 8 & 0xFF) + (colour & 0xFF), 3u * 0xA0) << std::hex << colour;
}

TEST_F(MainMenu, ButtonsAnswerThePointer) {
    auto factory = mainRoot::newGameWindowFactory;
    // Without a factory a press leaves the menu standing, so the button's looks can be followed
    // through press and release. The factory is put back at the end.
    mainRoot::newGameWindowFactory = nullptr;
    ASSERT_TRUE(start());
    auto button = stage->getChildByName<asButton>("newGameButton");
    auto plate = button->getChildByName<MenuPlate>("Plate");
    ASSERT_NE(plate, nullptr);
    // Under the caption, so the caption stays readable on it.
    EXPECT_EQ(button->getChildIndex(plate.get()), 0);
    const auto centre = *driver->centreOf(*button);
    const uint32_t normal = button->fontColor();
    EXPECT_EQ(plate->state(), MenuPlate::State::Normal);
    driver->move(centre);
    EXPECT_EQ(plate->state(), MenuPlate::State::Hover);
    EXPECT_NE(button->fontColor(), normal);
    driver->press(centre);
    EXPECT_EQ(plate->state(), MenuPlate::State::Pressed);
    driver->release(centre);
    // The pointer is still over the button after the release, so the plate goes back to Hover and
    // not to Normal.
    EXPECT_EQ(plate->state(), MenuPlate::State::Hover);
    // A corner of the stage, away from the button.
    driver->move({2, 2});
    EXPECT_EQ(plate->state(), MenuPlate::State::Normal);
    EXPECT_EQ(button->fontColor(), normal);
    // The three looks differ.
    EXPECT_NE(MenuPlate::fontColor(MenuPlate::State::Hover), MenuPlate::fontColor(MenuPlate::State::Normal));
    EXPECT_NE(MenuPlate::fontColor(MenuPlate::State::Pressed), MenuPlate::fontColor(MenuPlate::State::Hover));
    mainRoot::newGameWindowFactory = factory;
}

namespace {
// Joins the texts of the boxes lying directly on the stage, one per line, for searching and for
// printing when a check fails.
std::string boxTexts(Stage& stage) {
    std::string all;
    for (const auto& c : stage.children())
        if (auto box = std::dynamic_pointer_cast<MessageBox>(c)) all += box->Text + "\n";
    return all;
}
} // namespace

TEST_F(MainMenu, DamagedSettingsAreKeptAsideBeforeNewOnesAreWritten) {
    // Breaks off inside the language element, so the document is malformed although a reader can
    // see what it meant.
    const std::string damaged = "<Settings><mainRoot.mainSettings><Skin>Mine</Skin><Language>English";
    writeFile(settingsFile(), damaged);
    ASSERT_TRUE(start());
    EXPECT_EQ(readFile(settingsFile()), damaged) << "start-up alone changes nothing";
    // This is the first write after the damaged load, and so the moment at which the old content
    // would be lost.
    picker()->setValue("English");
    EXPECT_EQ(caption("newGameButton"), "New Game");
    EXPECT_EQ(settingsLanguage(), "English");
    const auto aside = storage.path() / "Settings.damaged.xml";
    // The kept copy must match the damaged file exactly, and a box tells the player where it is.
    EXPECT_EQ(readFile(aside), damaged);
    EXPECT_NE(boxTexts(*stage).find(aside.string()), std::string::npos) << boxTexts(*stage);
    // Only the damaged file is kept aside, once.
    picker()->setValue("Russian");
    EXPECT_EQ(readFile(aside), damaged);
    // By the second change the settings file is good again, so there is nothing more to keep
    // aside.
    EXPECT_FALSE(std::filesystem::exists(storage.path() / "Settings.damaged-2.xml"));
}

TEST_F(MainMenu, ALanguageChangeThatCannotBeSavedIsRefused) {
    namespace fs = std::filesystem;
    // The owner keeps the execute bit, because without it the locked folder could not be entered
    // and the file in it not be read.
    const fs::perms readOnly =
        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::others_read;
    // Locking the file and locking its folder are separate obstacles: a file can be writable in a
    // folder that takes no new entries. Both must lead to the same refusal.
    for (bool lockFolder : {false, true}) {
        SCOPED_TRACE(lockFolder ? "read-only folder" : "read-only file");
        ASSERT_TRUE(start());
        const std::string before = readFile(settingsFile());
        fs::permissions(lockFolder ? storage.path() : settingsFile(), readOnly);
        picker()->setValue("English");
        // The language in memory, the captions and the picker all stay on the old value, so what
        // is shown agrees with what the next start will read.
        EXPECT_EQ(mainRoot::settingsData.Language, "Russian");
        EXPECT_EQ(caption("newGameButton"), "Новая игра");
        EXPECT_EQ(picker()->value(), "Russian");
        EXPECT_EQ(readFile(settingsFile()), before);
        auto box = stage->getChildByName<MessageBox>("LanguageError");
        ASSERT_NE(box, nullptr);
        EXPECT_NE(box->Text.find("read-only"), std::string::npos) << box->Text;
        // Made writable again before the next round, which needs the same storage folder.
        fs::permissions(lockFolder ? storage.path() : settingsFile(), fs::perms::owner_all);
        stop();
    }
}

TEST_F(MainMenu, StorageFolderThatCannotBeCreatedIsReportedWithItsCause) {
    // A plain file takes the place of the parent folder, so creating the folder below it fails for
    // any user.
    writeFile(storage.path() / "taken", "a file where the folder should be");
    const std::string folder = (storage.path() / "taken" / "vaelgrim").string();
    useRoots(appDir, folder);
    stage = std::make_shared<Stage>(1280, 720);
    driver = std::make_unique<DisplayDriver>(stage);
    stage->addChild(root = std::make_shared<mainRoot>());
    ASSERT_TRUE(runUntilMenu()) << "start-up must not hang";
    EXPECT_EQ(countOnStage("MessageBox"), 1);
    // The message has to give both the path and the system's reason, which here is that the parent
    // is not a directory.
    EXPECT_NE(boxTexts(*stage).find(folder + ": Not a directory"), std::string::npos) << boxTexts(*stage);
}

TEST_F(MainMenu, AHugeLanguageNameIsCutInTheMessages) {
    // A megabyte of text in the language element is still well-formed, so it gets as far as the
    // message about an unknown language.
    writeFile(settingsFile(), "<Settings><a><Language>" + std::string(1 << 20, 'x') + "</Language></a></Settings>");
    ASSERT_TRUE(start());
    EXPECT_EQ(mainRoot::settingsData.Language, "Russian");
    const std::string texts = boxTexts(*stage);
    EXPECT_EQ(countOnStage("MessageBox"), 1);
    // The name is cut after 80 characters and marked with an ellipsis; the whole text of the box
    // stays under 2000 bytes.
    EXPECT_NE(texts.find(std::string(80, 'x') + "\u2026"), std::string::npos);
    EXPECT_LT(texts.size(), 2000u);
}

// The pictures the table lists are kept in the pixels their largest drawn size takes on
// this screen, at their own size; the others, and those that would save little, whole.
TEST_F(MainMenu, StartUpKeepsListedPicturesAtTheSizeTheyAreDrawn) {
    copyApp();
    // Fog 8x8 drawn at most 2x4 on 1280x720; Logo 8x4 at 7x3.9 (too little to save).
    writeFile(appCopy.path() / "DrawnSizes.txt",
              "Background/Fog\t2\t4\nBackground/Logo\t7\t3.9\nnot a line\nIcons/Wear/3\t0\t1\n");
    // The second height has a scale of 1.5, so the same table must give larger pictures.
    for (const double screenHeight : {720.0, 1080.0}) {
        SCOPED_TRACE(screenHeight);
        ASSERT_TRUE(start("", screenHeight));
        const auto& fog = mainRoot::Textures["Background"].picture("Fog");
        ASSERT_TRUE(fog);
        // The reported size stays at 8 by 8, so layout code need not know that fewer pixels are
        // kept.
        EXPECT_EQ(fog->width(), 8);
        EXPECT_EQ(fog->height(), 8);
        // The fog needs 2 of 8 pixels across and 4 of 8 down. The larger share, one half, is used
        // for both directions: 4 by 4 at scale 1, and 6 by 6 at 1.5.
        const int side = screenHeight == 720 ? 4 : 6; // by the direction drawn the largest, evenly
        EXPECT_EQ(fog->pixelWidth(), side);
        EXPECT_EQ(fog->pixelHeight(), side);
        // Kept whole for different reasons: Logo would save too little, Background is not listed,
        // and the line for Wear/3 has a size of 0 and is left out of the table.
        for (const auto& whole : {mainRoot::Textures["Background"].picture("Logo"),
                                  mainRoot::Textures["Background"].picture("Background"),
                                  mainRoot::Textures.find("Icons/Wear", "3")}) {
            ASSERT_TRUE(whole);
            EXPECT_FALSE(whole->keptSmaller());
        }
        stop();
    }
}

// The kept size follows the direction with the larger share. A 256x128 picture drawn at 64x100
// needs 25% across and 78% down, so 78% is used for both and gives 200x100. An empty result means
// keeping the picture whole: when it is drawn larger than it is, when 230 of 256 pixels would be
// needed anyway, or when a side is 0. Very small sizes stop at one pixel.
TEST(DrawnSizesTest, KeepsEvenlyByTheLargerShareAndOnlyWhenItSaves) {
    struct Case {
        int w, h;
        DrawnSizes::Size drawn;
        double scale;
        std::optional<std::pair<int, int>> kept;
    } cases[] = {
        {256, 256, {40, 40}, 1, std::pair{40, 40}},   {256, 256, {40, 40}, 1.5, std::pair{60, 60}},
        {256, 128, {64, 100}, 1, std::pair{200, 100}}, {256, 256, {230, 10}, 1, std::nullopt},
        {256, 256, {400, 400}, 1, std::nullopt},       {256, 256, {0.1, 0.1}, 1, std::pair{1, 1}},
        {0, 256, {10, 10}, 1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawnSizes::keep(c.w, c.h, c.drawn, c.scale), c.kept) << c.w << "x" << c.h << " at " << c.scale;
    shelltest::TempDir dir;
    // A name listed twice takes the largest width and the largest height separately, so 3x4 and
    // 5x1 give 5x4. The other lines have no sizes, a size that is not a number and a negative one.
    writeFile(dir.path() / "t.txt", "A/b\t3\t4\nA/b\t5\t1\nbroken\nC\tx\t2\nD\t-1\t2\n");
    const DrawnSizes::Table table = DrawnSizes::read((dir.path() / "t.txt").string());
    ASSERT_EQ(table.size(), 1u) << "lines without two sizes above 0 are left out";
    EXPECT_EQ(table.at("A/b"), (DrawnSizes::Size{5, 4})) << "the largest of each";
}
