// Pictures of the whole map screen for looking at, written only when asked for:
//   VAELGRIM_SHOTS=/tmp/shots ctest -R MapScreenShot
#include "MapScreenFixture.h"

#include "platform/app/Renderer.h"
#include "platform/core/MainThreadQueue.h"

#include <cstdlib>

namespace vaelgrim::mapscreentest {
namespace {

using MapScreenShot = MapScreenFixture;

TEST_F(MapScreenShot, WholeScreenInBothLanguagesAtTwoSizes) {
    const char* out = std::getenv("VAELGRIM_SHOTS");
    if (!out) GTEST_SKIP() << "set VAELGRIM_SHOTS to write the pictures";
    std::filesystem::create_directories(out);
    struct Shot {
        int w, h;
        const char* language;
    } shots[] = {{1280, 720, "English"}, {1920, 1080, "English"}, {1280, 720, "Russian"}, {1920, 1080, "Russian"}};
    for (const Shot& s : shots) {
        TearDown();
        SetUp();
        open({}, s.w, s.h, s.language);
        map->hero->hasGrailMap = true;
        news().addMessage(card(10, lang("Titles", "Title41"), true));
        for (const char* icon : {"Finished", "LevelUp", "Excavations", "Attention", "Rats", "Done", "Buildings"}) {
            MapMessageRecord r = card(1, icon);
            r.icon = mainRoot::Textures["Icons"].picture(icon);
            news().addMessage(r);
        }
        MapMessageRecord warning = card(3, "Warning");
        warning.icon = mainRoot::Textures["Icons"].picture("Adviser");
        left().addMessage(warning);
        left().addMessage(card(4, "Quest"));
        map->cellClick(cellAt(8, 8));
        driver->wait(1.2);
        auto renderer = Renderer::createHeadless(s.w, s.h);
        for (int f = 0; f < 2; ++f) {
            stage->advanceFrame(1.0 / 30);
            MainThreadQueue::instance().drain();
        }
        renderer->render(*stage, 0x000000);
        const std::string path = std::string(out) + "/mapscreen-" + s.language + "-" + std::to_string(s.w) + "x" +
                                 std::to_string(s.h) + ".png";
        EXPECT_TRUE(renderer->screenshot(path)) << path;
        // The info window of a news card, then the resource window.
        MapMessageRecord report = card(10, lang("Titles", "Title98"));
        report.description = "Gold: 4%nStone: 0%nSoul essence: 1";
        report.icon = mainRoot::Textures["Icons"].picture("Excavations");
        news().addMessage(report);
        driver->wait(1.2);
        news().onClick(news().buttons.back().button);
        renderer->render(*stage, 0x000000);
        EXPECT_TRUE(renderer->screenshot(std::string(out) + "/info-" + s.language + "-" + std::to_string(s.w) + ".png"));
        stage->removeChild(stage->getChildByName("MapMessagesInfo"));
        clickOn(panel().card("Res1"));
        renderer->render(*stage, 0x000000);
        EXPECT_TRUE(renderer->screenshot(std::string(out) + "/resources-" + s.language + "-" + std::to_string(s.w) +
                                         ".png"));
    }
}

} // namespace
} // namespace vaelgrim::mapscreentest
