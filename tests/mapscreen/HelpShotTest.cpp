// Pictures of the help screen and the adviser's windows for looking at, written only
// when asked for:
//   VAELGRIM_SHOTS=/tmp/shots ctest -R HelpShot
#include "MapScreenFixture.h"
#include "MapShots.h"

#include "kit/TScrollPanelEx.h"
#include "mapscreen/HelpScreens.h"
#include "mapscreen/THelp.h"

namespace vaelgrim::mapscreentest {
namespace {

using HelpShot = MapShots<MapScreenFixture>;

// Nothing is asserted about the pictures; they are for the eye. On each screen the chapter list
// comes first, then single chapters, then hints over the map.
TEST_F(HelpShot, ManualAndHintsInBothLanguagesAtTwoSizes) {
    eachScreen([&](const test::ShotScreen& s) {
        HelpScreens::install();
        // The comma expression runs loadPictures and yields true, and the static makes that happen
        // once, not for each screen.
        static bool pictures = (loadPictures({"Help"}), true); // the chapters' own pictures
        (void)pictures;
        open({"update SysData set Value = '1' where ID = 9"}, s.w, s.h, s.language);
        auto renderer = Renderer::createHeadless(s.w, s.h);
        // Language and width keep the screens' files apart: "en" at 1280 gives
        // "help-list-en-1280.png".
        const std::string tail = std::string("-") + s.language + "-" + std::to_string(s.w) + ".png";
        // A hint may already be open after loading and would cover the help screen.
        if (auto hint = stage->getChildByName("HelpMessage")) stage->removeChild(hint.get());
        auto help = std::make_shared<THelp>();
        stage->addChild(help);
        settle();
        picture(*renderer, "help-list" + tail);
        for (int chapter : {1, 6, 7, 11, 16}) {
            help->showChapter(chapter);
            settle();
            picture(*renderer, "help-" + std::to_string(chapter) + tail);
            // A chapter longer than the page is also looked at scrolled to its end.
            if (help->textPanel && help->textPanel->maxVerticalScrollPosition() > 0) {
                help->textPanel->setVerticalScrollPosition(help->textPanel->maxVerticalScrollPosition());
                settle();
                picture(*renderer, "help-" + std::to_string(chapter) + "-end" + tail);
            }
            help->onBack();
        }
        // These chapters are given time to run before the picture, chapter 10 the longest.
        for (int chapter : {9, 10, 17}) {
            help->showChapter(chapter);
            driver->wait(chapter == 10 ? 9 : 6);
            settle();
            picture(*renderer, "help-" + std::to_string(chapter) + tail);
            help->onBack();
        }
        // The help screen has to go first, or it would be in the hint pictures.
        stage->removeChild(help.get());
        for (int step : {3, 20, 21}) {
            map->showHelp(step);
            settle();
            picture(*renderer, "hint-" + std::to_string(step) + tail);
            // Taken straight off the stage, without its close button, so the next step starts with
            // no hint open.
            if (auto hint = stage->getChildByName("HelpMessage")) stage->removeChild(hint.get());
        }
    });
}

} // namespace
} // namespace vaelgrim::mapscreentest
