// Pictures of the whole map screen for looking at, written only when asked for:
//   VAELGRIM_SHOTS=/tmp/shots ctest -R MapScreenShot
#include "MapScreenFixture.h"
#include "MapShots.h"
#include "mapscreen/HelpScreens.h"

namespace vaelgrim::mapscreentest {
namespace {

using MapScreenShot = MapShots<MapScreenFixture>;

TEST_F(MapScreenShot, WholeScreenInBothLanguagesAtTwoSizes) {
    eachScreen([&](const test::ShotScreen& s) {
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
        settle();
        const std::string screen = std::string(s.language) + "-" + std::to_string(s.w);
        picture(*renderer, "mapscreen-" + screen + "x" + std::to_string(s.h) + ".png");
        // The info window of a news card, then the resource window.
        MapMessageRecord report = card(10, lang("Titles", "Title98"));
        report.description = "Gold: 4%nStone: 0%nSoul essence: 1";
        report.icon = mainRoot::Textures["Icons"].picture("Excavations");
        news().addMessage(report);
        driver->wait(1.2);
        news().onClick(news().buttons.back().button);
        picture(*renderer, "info-" + screen + ".png");
        stage->removeChild(stage->getChildByName("MapMessagesInfo"));
        clickOn(panel().card("Res1"));
        picture(*renderer, "resources-" + screen + ".png");
        stage->removeChild(stage->getChildByName("Res1Window"));
        // A cell at the stage's top edge: its bubble keeps below the top bar.
        auto top = cellAt(7, 4);
        map->field->setY(0.03 * s.h - top->y() - top->height() / 2);
        map->cellClick(top);
        picture(*renderer, "bubble-top-" + screen + ".png");
        // The report of a foreign cell with its hint, which opens over it.
        map->setCamera(cellAt(8, 8));
        driver->wait(1.2);
        map->cellClick(cellAt(8, 8));
        HelpScreens::install();
        map->help[20] = HintRecord{20, std::nullopt, "stage.ForeignCellInfo"};
        clickOn(bubble().buttons[2]);
        driver->wait(0.5);
        settle();
        picture(*renderer, "report-hint-" + screen + ".png");
    });
}

} // namespace
} // namespace vaelgrim::mapscreentest
