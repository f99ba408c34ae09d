/*
 * Drives message boxes, the sliding wait ticker and the menu background on a running shell. Clicks
 * go in through the stage or the driver, and time passes only as the driver steps frames, so
 * animations are checked by counting frames at 30 a second. Reports of the ticker are caught by a
 * listener on the stage, not on the ticker, which lets them be seen after the ticker has left the
 * stage.
 */
#include "ShellFixture.h"
#include "kit/Events.h"
#include "kit/asButton.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/TextField.h"
#include "shell/MessageBox.h"
#include "shell/TBackground.h"
#include "shell/WaitWindow.h"
#include "platform/display/Tween.h"

#include <cmath>

using namespace vaelgrim;

namespace {
class Dialogs : public shelltest::ShellFixture {
protected:
    // A failed start is fatal here, so the test bodies can rely on a stage with the menu on it.
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_TRUE(start());
    }
    // The caller shares ownership of the box, so it can still be inspected after its button has
    // taken it off the stage.
    std::shared_ptr<MessageBox> openBox(int mode, const std::string& text, const std::string& name) {
        auto box = std::make_shared<MessageBox>(mode, text);
        box->setName(name);
        stage->addChild(box);
        return box;
    }
};
} // namespace

TEST_F(Dialogs, MessageBoxShowsItsTextsAsPlainText) {
    auto box = openBox(0, "Squad <b>Bone</b> & <font color='#f00'>x</font>", "Alert");
    EXPECT_EQ(box->textField()->text(), "Squad <b>Bone</b> & <font color='#f00'>x</font>");
    EXPECT_EQ(box->header()->text(), "Сообщение");
    EXPECT_EQ(box->CloseButton->caption(), "Закрыть");
    // Mode 0 has the close button alone; mode 2 adds the confirming one, which stands to its left.
    EXPECT_EQ(box->SaveButton, nullptr);
    auto confirm = openBox(2, "<i>Delete</i> \"a_1.sav\" ?", "MesConfirmDeletion");
    EXPECT_EQ(confirm->textField()->text(), "<i>Delete</i> \"a_1.sav\" ?");
    ASSERT_NE(confirm->SaveButton, nullptr);
    EXPECT_EQ(confirm->SaveButton->caption(), "Да");
    EXPECT_LT(confirm->SaveButton->x(), confirm->CloseButton->x());
    // A caption from a missing key still leaves a band one line high.
    MessageBox untitled(0, "text", "");
    EXPECT_DOUBLE_EQ(untitled.header()->height(), box->header()->height());
}

TEST_F(Dialogs, MessageBoxWithoutCaptionSaysMessageInTheLanguageInUse) {
    ASSERT_TRUE(root->switchLanguage("English"));
    EXPECT_EQ(MessageBox(0, "text").header()->text(), "Message");
    ASSERT_TRUE(root->switchLanguage("Russian"));
    EXPECT_EQ(MessageBox(0, "text").header()->text(), "Сообщение");
    // With empty texts there is no caption to look up, and the box falls back to a built-in
    // English word.
    mainRoot::LanguageSettings = LanguageTexts(); // no language file could be loaded
    EXPECT_EQ(MessageBox(0, "text").header()->text(), "Message");
}

TEST_F(Dialogs, MessageBoxIsCentredAndItsBackdropTakesTheClicks) {
    int presses = 0;
    stage->getChildByName("newGameButton")->on(MouseEvent::MOUSE_DOWN, [&](Event&) { ++presses; });
    auto box = openBox(0, "text", "Alert");
    ASSERT_NE(box->backdrop(), nullptr);
    // Index 0 puts the backdrop below the box's own frame and buttons, which stay clickable.
    EXPECT_EQ(box->getChildIndex(box->backdrop().get()), 0);
    // A 550 by 250 frame centred on 1280x720 has its middle at 640, 360, so the box stands near
    // 365, 235.
    EXPECT_NEAR(box->x() + 550 / 2.0, 640, 3); // the frame's stroke counts half outside
    EXPECT_NEAR(box->y() + 250 / 2.0, 360, 3);
    // The menu button lies under the backdrop: the press does not reach it.
    auto button = stage->getChildByName("newGameButton");
    // The button's middle is turned into stage coordinates, so the press goes through the stage's
    // own hit testing instead of straight to the button.
    const Point centre = button->localToGlobal({button->width() / 2, button->height() / 2});
    stage->pointerDown(centre.x, centre.y);
    stage->pointerUp(centre.x, centre.y);
    EXPECT_EQ(presses, 0);
}

TEST_F(Dialogs, TallTextStaysCentredAndTheWindowKeepsItsSize) {
    std::string tall;
    // Each %n becomes a line break, so the text has 30 of them and grows taller than the 250 high
    // frame.
    for (int i = 0; i < 30; ++i) tall += "line %n";
    auto box = std::make_shared<MessageBox>(0, LanguageTexts::lineBreaks(tall));
    auto shortBox = std::make_shared<MessageBox>(0, "short");
    auto* window = box->getChildByName("window").get();
    EXPECT_NEAR(window->contentBounds().height, 250 + 4, 1); // the frame and its stroke
    EXPECT_GT(box->textField()->height(), 250);
    // Equal middles for long and short text mean that the overflow is shared evenly above and
    // below the frame.
    const double centre = box->textField()->y() + box->textField()->height() / 2;
    const double shortCentre = shortBox->textField()->y() + shortBox->textField()->height() / 2;
    EXPECT_NEAR(centre, shortCentre, 1);
}

TEST_F(Dialogs, EachCloseButtonRemovesOnlyItsOwnBox) {
    auto first = openBox(0, "one", "first");
    auto second = openBox(2, "two", "second");
    // The second box was added last and lies on top, so its button is pressed first.
    driver->press(*driver->centreOf(*second->CloseButton));
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_EQ(first->parent(), stage.get());
    driver->press(*driver->centreOf(*first->CloseButton));
    EXPECT_EQ(first->parent(), nullptr);
}

TEST_F(Dialogs, ConfirmButtonWithoutAHandlerDoesNothing) {
    auto box = openBox(2, "sure?", "MesConfirmDeletion");
    driver->press(*driver->centreOf(*box->SaveButton));
    // Pressing the confirming button does not close the box by itself; that is left to whoever
    // handles the answer.
    EXPECT_EQ(box->parent(), stage.get());
}

TEST_F(Dialogs, WaitWindowReportsEachCaptionOnceWhenItHasSlidIn) {
    auto ticker = stage->addChild(std::make_shared<WaitWindow>());
    EXPECT_EQ(ticker->name(), "WaitWindow");
    std::vector<int> reportedAt;
    int frame = 0;
    // The listener notes the loop's current frame number through the reference, so the frame
    // counter has to outlive the listener's use.
    ListenerHandle h = stage->addEventListener(Events::ONCOMLETE, [&](Event& e) {
        EXPECT_EQ(static_cast<Events&>(e).targetObject.get(), ticker.get());
        reportedAt.push_back(frame);
    });
    ticker->addEvent("Raising the land");
    // The counter goes up after the frame has run, so a report during the fortieth frame is noted
    // as 39, which is 1.3 s times 30.
    for (; frame < 40; ++frame) driver->frames(1);
    ASSERT_EQ(reportedAt.size(), 1u);
    EXPECT_NEAR(reportedAt[0], 39, 1); // 1.3 s at 30 frames a second
    EXPECT_EQ(ticker->line()->text(), "Raising the land");
    ticker->addEvent(""); // a missing text still slides and reports
    // The second caption is timed from here, since 40 frames have already passed. It first slides
    // the old line out, which doubles the time to 78 frames.
    const int second = frame;
    for (; frame < second + 80; ++frame) driver->frames(1);
    ASSERT_EQ(reportedAt.size(), 2u);
    EXPECT_NEAR(reportedAt[1] - second, 78, 2); // out and in again: 2.6 s
}

TEST_F(Dialogs, WaitWindowReportsEveryCaptionAskedForMidSlide) {
    auto ticker = stage->addChild(std::make_shared<WaitWindow>());
    std::vector<std::string> reported;
    // Notes the text on the line at the moment of the report, which ties each report to the
    // caption then shown.
    ListenerHandle h = stage->addEventListener(Events::ONCOMLETE, [&](Event&) {
        reported.push_back(ticker->line()->text());
    });
    ticker->addEvent("one");
    driver->frames(10);
    ticker->addEvent("two"); // before "one" has arrived
    ticker->addEvent("three");
    // 40 frames have now run, just past the 39 the first slide takes, so the other two captions
    // are still waiting.
    driver->frames(30);
    ASSERT_EQ(reported, std::vector<std::string>{"one"});
    // Each later caption slides out the one before and in itself, 2.6 s, one slide at a time.
    driver->frames(80);
    EXPECT_EQ(reported, (std::vector<std::string>{"one", "two"}));
    // The second caption is due near frame 117 and the third near 195; the checks fall at 120 and
    // 200.
    driver->frames(80);
    EXPECT_EQ(reported, (std::vector<std::string>{"one", "two", "three"}));
    // More time than another slide would take, to show that nothing is reported twice.
    driver->frames(100);
    EXPECT_EQ(reported.size(), 3u);
    // The line comes to rest with its middle at 320, a quarter of the stage width.
    EXPECT_NEAR(ticker->line()->x(), 0.5 * 0.5 * 1280 - ticker->line()->width() / 2, 0.5);
}

TEST_F(Dialogs, WaitWindowFreedWithCaptionsWaitingReportsThemAll) {
    int reports = 0;
    ListenerHandle h = stage->addEventListener(Events::ONCOMLETE, [&](Event&) { ++reports; });
    {
        // The pointer is scoped to this block, so the waiting captions must be reported without
        // the test holding the ticker.
        auto ticker = stage->addChild(std::make_shared<WaitWindow>());
        ticker->addEvent("a");
        ticker->addEvent("b");
        driver->frames(5);
        ticker->free();
    }
    // Two captions need about 39 + 78 = 117 frames, so 150 leave room for both.
    driver->frames(150);
    EXPECT_EQ(reports, 2);
}

TEST_F(Dialogs, WaitWindowFreedMidSlideStillReports) {
    int reports = 0;
    ListenerHandle h = stage->addEventListener(Events::ONCOMLETE, [&](Event&) { ++reports; });
    {
        auto ticker = stage->addChild(std::make_shared<WaitWindow>());
        ticker->addEvent("last");
        driver->frames(5);
        ticker->free();
        // The ticker leaves the stage at once, while its report still comes when the slide would
        // have ended.
        EXPECT_EQ(ticker->parent(), nullptr);
    }
    driver->frames(40);
    EXPECT_EQ(reports, 1);
}

TEST_F(Dialogs, BackgroundFadesInThenTheFogDrifts) {
    auto bg = mainRoot::background;
    ASSERT_NE(bg, nullptr);
    EXPECT_TRUE(bg->animationEnabled());
    ASSERT_NE(bg->fog()->parent(), nullptr);
    // Sizes are shares of the 1280x720 stage: the fog is 960 by 396, the logo 108 high and flush
    // with the right edge.
    EXPECT_NEAR(bg->fog()->width(), 0.75 * 1280, 0.5);
    EXPECT_NEAR(bg->fog()->height(), 0.55 * 720, 0.5);
    auto logo = bg->getChildByName("Logo");
    EXPECT_NEAR(logo->height(), 0.15 * 720, 0.5);
    EXPECT_NEAR(logo->x() + logo->width(), 1280, 0.5);
    // Just beyond the fade, which takes about 2 s; after it the tween in use is the fog's drift.
    driver->wait(2.1);
    EXPECT_DOUBLE_EQ(bg->alpha(), 1);
    const double duration = bg->tween()->duration();
    // The drift time is checked as a whole number of seconds between 20 and 50, not as one fixed
    // value.
    EXPECT_EQ(duration, std::floor(duration));
    EXPECT_GE(duration, 20);
    EXPECT_LE(duration, 50);
    EXPECT_LT(bg->fog()->x(), 1280);

    // Switching off takes the fog out of the tree but leaves the opacity alone; switching on again
    // starts the fog from the right edge.
    bg->setAnimationEnabled(false);
    EXPECT_EQ(bg->fog()->parent(), nullptr);
    EXPECT_DOUBLE_EQ(bg->alpha(), 1);
    bg->setAnimationEnabled(true);
    EXPECT_DOUBLE_EQ(bg->fog()->x(), 1280); // beyond the right edge, 2 s before it drifts
    driver->wait(1);
    EXPECT_DOUBLE_EQ(bg->fog()->x(), 1280);
}

TEST_F(Dialogs, SwitchingTheBackgroundOffMidFadeKeepsItsOpacity) {
    // A background of its own, because the fade has to be caught from its beginning.
    auto bg = std::make_shared<TBackground>();
    stage->addChild(bg);
    bg->setAnimationEnabled(true);
    driver->wait(1);
    bg->setAnimationEnabled(false);
    const double half = bg->alpha();
    EXPECT_GT(half, 0.3);
    EXPECT_LT(half, 0.7);
    // A fade still running would change the opacity during this second.
    driver->wait(1);
    EXPECT_DOUBLE_EQ(bg->alpha(), half);
}
