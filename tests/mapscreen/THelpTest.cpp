/*
 * Checks the in-game help window at two levels. The markup reader is fed bare strings and its
 * block list compared, with no stage involved; the other tests put a live window on the stage of a
 * started game, open chapters by click or by number, and look at which of the list, text panel and
 * video is in place. Those tests begin with open(), because the game it starts is what their later
 * steps work on. Some go on to change global state such as the loaded language, a texture or the
 * storage roots, and do so before the chapter that depends on it is shown.
 */
#include "HeroScreenFixture.h"
#include "kit/TScrollPanelEx.h"
#include "mapscreen/THelp.h"
#include "platform/app/Renderer.h"
#include "platform/app/ShotFolder.h"
#include "shell/LanguageTexts.h"
#include "platform/app/VideoEvent.h"
#include "platform/app/VideoPlayer.h"
#include "platform/display/TextField.h"

using namespace vaelgrim;
using herotest::HeroScreenTest;

namespace {

using Block = THelp::Block;
using Kind = THelp::Block::Kind;

// Each row pairs a markup string with the exact blocks expected, in order. The rows with a break
// follow one path: in the sixth, after "a" the reader drops "%n%TS(", then "b)%TE   %TS(", then
// "c)%TE x (", and so stands right before the picture block and reads "Map". In the fourth no "("
// is left after "c", so reading ends with "a" alone.
TEST(THelpMarkup, ReadsBlocksSpansAndBreaks) {
    const struct {
        const char* markup;
        std::vector<Block> blocks;
    } cases[] = {
        {"%TS(%SCO_HTMLTitle(Title)%SCC)%TE", {{Kind::Text, "<span class=\"HTMLTitle\">Title</span>"}}},
        {"%TS(a %SCO_HTMLOrange(b)%SCC c)%TE", {{Kind::Text, "a <span class=\"HTMLOrange\">b</span> c"}}},
        {"%TS(one%ntwo)%TE  %Img(Map)%imgE", {{Kind::Text, "one<br>two"}, {Kind::Picture, "Map"}}},
        // A block after a line break is no block: the text up to its "(" is dropped,
        // and so is what follows up to the next "(".
        {"%TS(a)%TE%n%TS(b)%TE%TS(c)%TE", {{Kind::Text, "a"}}},
        {"%TS(a)%TE%n%TS(b)%TE %TS(c)%TE", {{Kind::Text, "a"}}},
        {"%TS(a)%TE%n%TS(b)%TE   %TS(c)%TE x (  %Img(Map)%imgE", {{Kind::Text, "a"}, {Kind::Picture, "Map"}}},
        {"%TS(a)%TE trailing text", {{Kind::Text, "a"}}},
        {"odd(%TS(a)%TE", {{Kind::Text, "a"}}},
        // Without its terminator a block takes the rest and reading stops.
        {"%TS(no end %Img(Map)%imgE", {{Kind::Text, "no end %Img(Map)%imgE"}}},
        {"%TS(a)%TE%Img(Map", {{Kind::Text, "a"}, {Kind::Picture, "Map"}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(THelp::parseMarkup(c.markup), c.blocks);
    }
}

// Adds the help window to the hero screen fixture and holds the running game for the length of a
// test.
class THelpTest : public HeroScreenTest {
protected:
    // The caller gets a shared pointer of its own, so the window can still be examined after a
    // close button has taken it off the stage.
    std::shared_ptr<THelp> open() {
        game = play();
        auto help = std::make_shared<THelp>();
        stage->addChild(help);
        return help;
    }
    std::shared_ptr<Map> game;
};

// A line shows its position in the sorted list but is named after the chapter's own number, and
// opening goes by that name. The test follows one text chapter from its line to its blocks and
// back to the list.
TEST_F(THelpTest, ChaptersAreSortedByTitleAndOpenByTheirOwnNumber) {
    auto help = open();
    // Stops here on a short list, since front() and items(0) below need at least one chapter.
    ASSERT_GE(help->chapters.size(), 8u);
    // Comparing neighbours is enough to prove the whole order; equal titles are accepted.
    for (std::size_t i = 1; i < help->chapters.size(); ++i)
        EXPECT_LE(help->chapters[i - 1].title, help->chapters[i].title);
    const THelp::Chapter first = help->chapters.front();
    auto line = std::dynamic_pointer_cast<TextField>(help->list->items(0));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), "1. " + first.title);
    // If chapter 5 sorted first, its line would read "1. " and its title, yet be named "5".
    EXPECT_EQ(line->name(), std::to_string(first.number));

    // A text chapter: its title block first; going back and opening another starts at the top.
    const auto text = std::find_if(help->chapters.begin(), help->chapters.end(),
                                   [](const THelp::Chapter& c) { return !c.video && c.number == 2; });
    ASSERT_NE(text, help->chapters.end());
    // Found by name, not by index, because the position of chapter 2 depends on how the titles
    // sort.
    const auto lineOf2 = help->list->content()->getChildByName("2");
    ASSERT_TRUE(lineOf2);
    help->list->content()->setY(-lineOf2->y()); // scrolled to its line, as a drag would
    driver->press(*driver->centreOf(*lineOf2));
    driver->release(*driver->centreOf(*lineOf2));
    driver->click(*driver->centreOf(*lineOf2));
    EXPECT_EQ(help->openChapter(), 2);
    // List and text panel take turns: the one not in use has no parent, while its object lives on
    // in the window.
    EXPECT_FALSE(help->list->parent());
    ASSERT_TRUE(help->textPanel->parent());
    EXPECT_EQ(help->backButton->parent(), help.get());
    ASSERT_GE(help->textPanel->totalItems(), 3); // title, text, picture, text
    // A block without text counts as an empty string here, so it fails the search instead of
    // breaking the test.
    EXPECT_NE(driver->textOf(*help->textPanel->items(0)).value_or("").find(text->title), std::string::npos);

    clickOn(*help->backButton);
    // 0 stands for no open chapter.
    EXPECT_EQ(help->openChapter(), 0);
    EXPECT_TRUE(help->list->parent());
    EXPECT_FALSE(help->textPanel->parent());
    help->showChapter(8); // the entries of a group
    EXPECT_DOUBLE_EQ(help->textPanel->content()->y(), 0);
    EXPECT_EQ(help->textPanel->totalItems(), 2);
    EXPECT_NE(driver->textOf(*help->textPanel->items(1)).value_or("").find(lang("HelpStats", "ID3", "Title")),
              std::string::npos);

    clickOn(*help->closeButton);
    EXPECT_FALSE(help->parent());
}

// Goes through the list and the text chapters in both languages, as a title or text that fits in
// one may overflow in the other.
TEST_F(THelpTest, EveryTitleFitsItsRowAndNothingCoversAText) {
    for (const char* language : {"English", "Russian"}) {
        SCOPED_TRACE(language);
        // open() is needed first to start the game, but its window was built before the language
        // below is loaded. It is therefore taken down and replaced by one built from the new
        // texts.
        auto help = open();
        std::string error;
        ASSERT_TRUE(LanguageTexts::loadFile(appDir + "/Languages/" + language + ".xml", mainRoot::LanguageSettings, &error))
            << error;
        stage->removeChild(help.get());
        help = std::make_shared<THelp>();
        stage->addChild(help);
        game->help.clear();
        for (int i = 0; i < help->list->totalItems(); ++i) {
            auto* line = dynamic_cast<TextField*>(help->list->items(i).get());
            ASSERT_TRUE(line);
            // The text begins after the left margin, so margin and text together have to fit the
            // row: with a margin of 10 and a row of 300, the text may take 290.
            EXPECT_LE(line->textWidth() + line->defaultTextFormat().leftMargin.value_or(0), line->width()) << line->text();
        }
        // Pictures to look at when asked for (VAELGRIM_SHOTS).
        const auto shots = test::shotFolder();
        // Without a folder for pictures there is no renderer and shot() returns at once, so the
        // layout checks run either way.
        auto renderer = shots.empty() ? nullptr : Renderer::createHeadless(int(stage->stageWidth()), int(stage->stageHeight()));
        auto shot = [&](const std::string& what) {
            if (!renderer) return;
            renderer->render(*stage, 0x000000);
            EXPECT_TRUE(renderer->screenshot((shots / ("help-" + what + "-" + language + ".png")).string()));
        };
        shot("chapters");
        for (const auto& chapter : help->chapters) {
            // Video chapters are left out; the checks below are about text blocks.
            if (chapter.video) continue;
            SCOPED_TRACE(chapter.number);
            help->showChapter(chapter.number);
            shot(std::to_string(chapter.number));
            double bottom = 0;
            for (int i = 0; i < help->textPanel->totalItems(); ++i) {
                // Measured inside the scrolled content, so the scroll position has no part in the
                // comparison between blocks.
                const Rect box = help->textPanel->items(i)->getBounds(help->textPanel->content().get());
                // Half a pixel of overlap is let through for rounding: after a block ending at
                // 120, the next may start at 119.5.
                EXPECT_GE(box.y + 0.5, bottom) << "block " << i;
                bottom = box.bottom();
                // The back button on the corner covers nothing.
                const Rect onStage = help->textPanel->items(i)->getBounds(stage.get());
                // The button is a child of the window and not of the panel's content, so both
                // boxes are taken in stage coordinates to be comparable.
                const Rect back = help->backButton->getBounds(stage.get());
                // A block is clear of the button when it ends to its left, starts below it or ends
                // above it.
                EXPECT_TRUE(onStage.right() <= back.x || onStage.y >= back.bottom() || onStage.bottom() <= back.y)
                    << "block " << i;
            }
            // Returns to the list, so that each chapter is opened from the same state.
            help->onBack();
        }
        // Leaves the stage without a help window before the next language adds its own.
        stage->removeChild(help.get());
    }
}

// Both kinds of missing media leave a window that still opens its chapter and closes; only the
// picture or the video is replaced or left out.
TEST_F(THelpTest, AMissingPictureIsSkippedAndAMissingVideoSaysSo) {
    auto help = open();
    game->help.clear();
    // Chapter 2 without its picture: title, text and text.
    mainRoot::Textures.groupOrCreate("Help").set("Map", nullptr);
    help->showChapter(2);
    EXPECT_EQ(help->textPanel->totalItems(), 3);
    EXPECT_NE(log().find("no picture \"Map\""), std::string::npos);
    help->onBack();
    // Proves the video is there under the application folder, so the miss that follows can only
    // come from the changed roots.
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(appDir) / "Help" / "9.mp4"));
    // A chapter whose video is missing: the storage root stands in for the application folder.
    shelltest::useRoots(storage.str(), storage.str());
    help->showChapter(9);
    EXPECT_FALSE(help->video);
    ASSERT_TRUE(help->textPanel->parent());
    // The title and, in place of the video, the message.
    ASSERT_EQ(help->textPanel->totalItems(), 2);
    EXPECT_EQ(driver->textOf(*help->textPanel->items(1)).value_or(""), lang("HelpScreen", "videoMissing"));
    clickOn(*help->closeButton);
    EXPECT_FALSE(help->parent());
}

// Runs a real video frame by frame and compares the frames driven with the length the player
// reports.
TEST_F(THelpTest, AVideoChapterPlaysTheShippedVideoForItsDuration) {
    auto help = open();
    const auto chapter = std::find_if(help->chapters.begin(), help->chapters.end(),
                                      [](const THelp::Chapter& c) { return c.video; });
    ASSERT_NE(chapter, help->chapters.end());
    help->showChapter(chapter->number);
    ASSERT_TRUE(help->video);
    EXPECT_TRUE(help->video->playing()) << help->video->error();
    const double duration = help->video->duration();
    EXPECT_GT(duration, 1);
    EXPECT_NE(log().find("Help video duration"), std::string::npos);
    bool complete = false;
    auto l = help->video->addEventListener(VideoEvent::COMPLETE, [&](Event&) { complete = true; });
    int frames = 0;
    // The limit of two extra seconds ends the loop if COMPLETE fails to arrive: a 10 second video
    // at 30 frames a second gets at most 360 frames, and the check after the loop then fails.
    while (!complete && frames < int((duration + 2) * stage->frameRate())) {
        driver->frames(1);
        ++frames;
    }
    EXPECT_TRUE(complete);
    // Half a second either way, which is 15 frames at 30 a second.
    EXPECT_NEAR(frames / stage->frameRate(), duration, 0.5);
    EXPECT_TRUE(help->video->picture());
    clickOn(*help->backButton);
    // Going back drops the player altogether, unlike the text panel, which is kept for reuse.
    EXPECT_FALSE(help->video);
    EXPECT_TRUE(help->list->parent());
}

} // namespace
