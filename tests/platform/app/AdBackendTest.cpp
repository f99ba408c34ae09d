/*
 * Checks that the ad backend shows one house banner as a stage overlay, outside the child list,
 * and reports it through callbacks. The order matters: a successful initialize comes first, then
 * showBanner, and only then is there a banner to move, relabel or hide.
 */
#include "platform/app/AdBackend.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

using namespace vaelgrim;

TEST(AdBackend, HouseBannerIsAStageOverlayOfTheStandardSize) {
    auto stage = std::make_shared<Stage>(1280, 720);
    AdBackend ad;
    std::vector<std::string> reports;
    ad.onReceivedAd = [&](bool full, int w, int h) {
        reports.push_back(std::string(full ? "full " : "banner ") + std::to_string(w) + "x" + std::to_string(h));
    };
    ASSERT_TRUE(AdBackend::isSupported());
    ASSERT_TRUE(ad.initialize("unit-1"));
    EXPECT_EQ(AdBackend::standardBannerSize(), (Point{320, 50}));
    EXPECT_EQ(ad.banner(), nullptr);

    ad.showBanner(*stage, {480, 670});
    ASSERT_NE(ad.banner(), nullptr);
    ASSERT_EQ(stage->overlays().size(), 1u);
    EXPECT_EQ(stage->numChildren(), 0); // not a child: clearing the screen leaves it
    EXPECT_DOUBLE_EQ(ad.banner()->x(), 480);
    EXPECT_DOUBLE_EQ(ad.banner()->y(), 670);
    // The size is compared within 2 pixels, while the position must match exactly.
    EXPECT_NEAR(ad.banner()->width(), 320, 2);
    EXPECT_NEAR(ad.banner()->height(), 50, 2);
    EXPECT_TRUE(ad.visible());

    // The same call serves for showing and for moving, so repeating it must stay cheap and silent.
    ad.showBanner(*stage, {0, 0}); // moves, no second banner, no second report
    EXPECT_EQ(stage->overlays().size(), 1u);
    EXPECT_DOUBLE_EQ(ad.banner()->y(), 0);
    EXPECT_EQ(reports, (std::vector<std::string>{"banner 320x50"}));

    ad.setText("A house banner");
    EXPECT_EQ(ad.banner()->getChildByName<TextField>("AdText")->text(), "A house banner");
    // A new text must not stretch the banner beyond its standard height.
    EXPECT_NEAR(ad.banner()->height(), 50, 2);

    ad.setVisible(false);
    EXPECT_FALSE(ad.visible());
    ad.setVisible(true);
    EXPECT_TRUE(ad.visible());
}

TEST(AdBackend, WithoutAnAdUnitNothingIsShown) {
    auto stage = std::make_shared<Stage>(800, 600);
    AdBackend ad;
    std::string failure;
    ad.onFailedToReceiveAd = [&](const std::string& reason) { failure = reason; };
    EXPECT_FALSE(ad.initialize(""));
    // Showing after a failed initialize must do nothing, not even leave an empty overlay behind.
    ad.showBanner(*stage, {0, 0});
    EXPECT_TRUE(stage->overlays().empty());
    EXPECT_FALSE(failure.empty());
}

TEST(AdBackend, DestroyedBackendTakesItsBannerAlong) {
    auto stage = std::make_shared<Stage>(800, 600);
    {
        // The inner scope destroys the backend while the stage lives on, so the overlay list can
        // still be inspected afterwards.
        AdBackend ad;
        ad.initialize("unit-1");
        ad.showBanner(*stage, {0, 0});
        EXPECT_EQ(stage->overlays().size(), 1u);
    }
    EXPECT_TRUE(stage->overlays().empty());
}
