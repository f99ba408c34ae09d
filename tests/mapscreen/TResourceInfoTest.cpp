/*
 * Opens a resource's window from its panel card in every language and stage size and checks that
 * no line of text touches the rim.
 */
#include "MapScreenFixture.h"

#include "kit/CardA.h"
#include "mapscreen/TResourceInfo.h"
#include "platform/display/TextField.h"

namespace vaelgrim::mapscreentest {
namespace {

using TResourceInfoTest = MapScreenFixture;

TEST_F(TResourceInfoTest, TheLinesKeepAMarginFromTheRimInEveryLanguageAndSize) {
    inEveryLanguageAndSize([&](const std::string& what) {
        clickOn(panel().card("Res1"));
        auto window = stage->getChildByName<TResourceInfo>("Res1Window");
        ASSERT_TRUE(window) << what;
        ASSERT_FALSE(window->lines().empty()) << what;
        const double rim = map->borderWidth;
        for (const auto& line : window->lines()) {
            // The line stands where the window puts it; its text starts clear of the rim.
            EXPECT_DOUBLE_EQ(line->x(), 5) << what;
            // The text's offset within its line counts too: with a rim of 4, a line at 5 needs an
            // offset of at least 3 to reach 8.
            EXPECT_GE(line->x() + line->getLineMetrics(0).x, 2 * rim) << what << " " << line->text();
        }
        clickOn(window->closeButton());
    });
}

} // namespace
} // namespace vaelgrim::mapscreentest
