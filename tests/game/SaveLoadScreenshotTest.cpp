// Developer tooling: with VAELGRIM_SHOTS=DIR set, draws the save/load windows, the
// in-game menu and the end-of-game screen with the shipped data, at 1280x720 and
// 1920x1080 in English and Russian, into DIR. Skipped otherwise.
#include "lifecycle/SaveLoadWindowFixture.h"
#include "lifecycle/TGameStatus.h"
#include "turn/TNextTurn.h"
#include "mapscreen/MapTurnScreen.h"
#include "platform/app/Renderer.h"
#include "platform/display/FontLibrary.h"

#include <SDL.h>

using namespace vaelgrim;
namespace fs = std::filesystem;

namespace {

// Borrows the save/load window helpers, such as makeGame, clickRow and openFromMenu, but prepares
// its own surroundings: the shipped data and a drawing directory in place of test assertions on
// widgets.
class SaveLoadScreenshots : public lifecycletest::SaveLoadWindow {
protected:
    void SetUp() override {
        const char* dir = std::getenv("VAELGRIM_SHOTS");
        // An empty variable counts as unset. The skip returns from SetUp at once, so neither the
        // directory nor any of the setup below is made, and the test body does not run.
        if (!dir || !*dir) GTEST_SKIP() << "set VAELGRIM_SHOTS=DIR to draw the screens";
        out = dir;
        fs::create_directories(out);
        // Names ShellFixture directly, so a SetUp that SaveLoadWindow declares itself would not
        // run; what the screens need is installed by the lines that follow.
        shelltest::ShellFixture::SetUp();
        appDir = test::dataDir().string();
        FontLibrary::initialize(appDir + "/fonts");
        MapScreens::reset();
        SaveLoad::install();
        registerTurnEngine([](Map& map) -> std::shared_ptr<TurnScreen> { return std::make_shared<MapTurnScreen>(map); });
    }
    void shot(Renderer& r, const std::string& name) {
        // Twenty frames pass first, so what the last click opened or changed has time to show. A
        // file that cannot be written fails the test but lets the remaining pictures be drawn.
        driver->frames(20);
        r.render(*stage, 0x000000);
        EXPECT_TRUE(r.screenshot((out / (name + ".png")).string()));
    }
    fs::path out;
};

} // namespace

TEST_F(SaveLoadScreenshots, AllScreens) {
    SDL_Init(SDL_INIT_VIDEO);
    const std::pair<int, int> sizes[] = {{1280, 720}, {1920, 1080}};
    for (const char* language : {"English", "Russian"}) {
        for (auto [w, h] : sizes) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(w));
            stop();
            // Each pass begins with empty storage, so saves and settings of the previous size or
            // language do not reach the next list.
            for (const auto& e : fs::directory_iterator(storage.path())) fs::remove_all(e.path());
            // Written before mainRoot is made further down, so that the new root starts in this
            // pass's language.
            shelltest::writeFile(settingsFile(), std::string("<Settings><mainRoot.mainSettings><Language>") + language +
                                                   "</Language></mainRoot.mainSettings></Settings>");
            // Each save serves its own picture: this one is loaded in the end, the Cyrillic name
            // fills the list, the broken file is refused, and the "_Current" one brings up the
            // recovered game message.
            makeGame("Autumn campaign_40.sav", 40);
            makeGame("Осенняя кампания_7.sav", 7);
            shelltest::writeFile(saves() / "broken_3.sav", "not a game");
            makeGame("Lost war_Current.sav", 9); // its day in no other file
            shelltest::useRoots(appDir, storage.str());
            mainRoot::ad.reset();
            stage = std::make_shared<Stage>(w, h);
            stage->setScreenResolution(w, h);
            driver = std::make_unique<DisplayDriver>(stage);
            stage->addChild(root = std::make_shared<mainRoot>());
            ASSERT_TRUE(runUntilMenu(2000));
            auto r = Renderer::createHeadless(w, h);
            // The height alone tells the sizes apart, giving names such as "load-English-720.png".
            const std::string tag = std::string(language) + "-" + std::to_string(h);

            clickName("loadGameButton");
            auto win = window("SaveLoad");
            ASSERT_TRUE(win);
            shot(*r, "load-recovered-" + tag);
            clickOn(*stage->getChildByName<MessageBox>("RecoveredGame")->CloseButton);
            clickRow(*win, "broken_3.sav");
            clickOn(*win->loadGameButton);
            shot(*r, "load-refused-" + tag);
            clickOn(*stage->getChildByName<MessageBox>("LoadFailed")->CloseButton);
            clickRow(*win, "Autumn campaign_40.sav");
            shot(*r, "load-" + tag);
            clickOn(*win->delGameButton);
            shot(*r, "delete-confirm-" + tag);
            // The question is closed, not confirmed, because the same save is selected and loaded
            // right after.
            clickOn(*stage->getChildByName<MessageBox>("MesConfirmDeletion")->CloseButton);
            clickRow(*win, "Autumn campaign_40.sav");
            clickOn(*win->loadGameButton);
            ASSERT_TRUE(mainRoot::map);
            auto game = mainRoot::map;

            // A turn that cannot be stored.
            ASSERT_TRUE(game->NextTurn);
            // The trigger aborts each update of SysData, which makes the turn fail on demand. It
            // is dropped once the alert is closed, so the menu and save pictures come from a
            // database that accepts writes again.
            mainRoot::DBConnection.execute("create trigger boom before update on SysData begin select raise(abort, 'boom'); end");
            game->NextTurn->nextTurn();
            shot(*r, "turn-failed-" + tag);
            clickOn(*stage->getChildByName<MessageBox>(MapTurnScreen::kAlertName)->CloseButton);
            mainRoot::DBConnection.execute("drop trigger boom");

            menuOf(game)->show();
            shot(*r, "menu-" + tag);
            auto save = openFromMenu(game, "Save");
            ASSERT_TRUE(save);
            shot(*r, "save-" + tag);
            typeName(*save, "a/b");
            clickOn(*save->loadGameButton);
            shot(*r, "save-badname-" + tag);
            clickOn(*stage->getChildByName<MessageBox>("SaveNameAlert")->CloseButton);
            clickOn(*save->backToMainMenuButton);
            menuOf(game)->hide();

            // Both endings are put on the stage directly, with no game won or lost. The first is
            // removed before the second is added, since both are looked up under the one name
            // "GameStatus"; the second goes with its stage when the next pass makes a new one.
            stage->addChild(MapScreens::gameStatus(true));
            shot(*r, "victory-" + tag);
            stage->removeChild(stage->getChildByName("GameStatus"));
            stage->addChild(MapScreens::gameStatus(false));
            shot(*r, "defeat-" + tag);
        }
    }
}
