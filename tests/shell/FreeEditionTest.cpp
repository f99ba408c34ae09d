/*
 * Starts the shell through the free edition's entry object and checks the banner, the version
 * label and the log. The ad unit passed to the entry decides the outcome: one the service accepts
 * gives a single overlay on the stage, and a refused one leaves the static ad pointer null while
 * the label stays the same. A last test uses the ad wrapper under the full edition.
 */
#include "ShellFixture.h"
#include "platform/display/TextField.h"
#include "shell/TAd_1.h"
#include "shell/free.h"

using namespace vaelgrim;

namespace {

class FreeEdition : public shelltest::ShellFixture {
protected:
    std::shared_ptr<vaelgrim::free> entry;
    void startFree(const std::string& adUnit) {
        // The ad unit is captured by value, because the fixture stores this function and calls it
        // later, from start().
        startEntry = [this, adUnit](Stage& s) {
            entry = std::make_shared<vaelgrim::free>(adUnit);
            entry->start(s);
        };
        ASSERT_TRUE(start());
    }
    // The entry object goes before the base fixture takes down the shell it was started on.
    void TearDown() override {
        entry.reset();
        ShellFixture::TearDown();
    }
    std::shared_ptr<TextField> version() { return stage->getChildByName<TextField>("Version"); }
};

} // namespace

TEST_F(FreeEdition, BannerStandsAtTheBottomCentreAboveEveryWindow) {
    startFree("unit-42");
    ASSERT_NE(mainRoot::ad, nullptr);
    EXPECT_EQ(mainRoot::ad->size, (Point{320, 50}));
    ASSERT_EQ(stage->overlays().size(), 1u);
    auto banner = stage->overlays()[0];
    // Half the banner's width of 320 left of the middle gives x 480; its height of 50 above the
    // bottom edge gives y 670.
    EXPECT_DOUBLE_EQ(banner->x(), 1280 / 2 - 160);
    EXPECT_DOUBLE_EQ(banner->y(), 720 - 50);
    EXPECT_TRUE(banner->visible());
    EXPECT_NE(driver->find("AdBanner"), nullptr);
    EXPECT_NE(log().find("Ad init"), std::string::npos);
    EXPECT_NE(log().find("Received ad:false:320x50"), std::string::npos);
    // Whatever else an ad service reports is only logged.
    AdBackend& service = mainRoot::ad->backend();
    // The service's callbacks are called by hand, so the log lines do not depend on a real ad.
    service.onFailedToReceiveAd("no fill");
    service.onPresentScreen();
    service.onDismissScreen();
    service.onLeaveApplication();
    for (const char* line : {"ERROR receiving ad, reason: 'no fill'", "Screen Presented.", "Screen Dismissed.",
                             "Leave Application."})
        EXPECT_NE(log().find(line), std::string::npos) << line;

    // An absent text becomes "", which fails the check below instead of being dereferenced.
    const std::string text = driver->textOf(*version()).value_or("");
    EXPECT_TRUE(text.ends_with(" FREE Version")) << text;
    EXPECT_EQ(version()->getTextFormat(0, 1).color.value_or(0), 0xFF0000u);

    root->clearScreen(); // screens come and go; the banner stays where it was
    EXPECT_EQ(stage->overlays().size(), 1u);
    mainRoot::ad->setVisibility(false);
    EXPECT_FALSE(banner->visible());
    // The point is the banner's new top left corner.
    mainRoot::ad->showAd({10, 0});
    EXPECT_DOUBLE_EQ(banner->x(), 10);
    EXPECT_DOUBLE_EQ(banner->y(), 0);

}

TEST_F(FreeEdition, WithoutAWorkingAdServiceNoBannerAnywhere) {
    startFree(""); // an ad unit the service refuses
    EXPECT_EQ(mainRoot::ad, nullptr);
    EXPECT_TRUE(stage->overlays().empty());
    EXPECT_TRUE(driver->textOf(*version()).value_or("").ends_with(" FREE Version"));
    EXPECT_EQ(version()->getTextFormat(0, 1).color.value_or(0), 0xFF0000u);
}

TEST_F(FreeEdition, WrapperDoesNothingInTheFullEdition) {
    // A plain start, without the free entry object. The wrapper then shows nothing, although its
    // own enabled flag is true.
    ASSERT_TRUE(start());
    TAd_1 wrapper("unit-42");
    ASSERT_TRUE(wrapper.enabled);
    wrapper.showAd({0, 0});
    wrapper.setVisibility(true);
    EXPECT_TRUE(stage->overlays().empty());
    EXPECT_EQ(wrapper.backend().banner(), nullptr);
}
