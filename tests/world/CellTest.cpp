/*
 * Checks what a map cell draws and keeps, either by rendering it into a bitmap and reading single
 * pixels back, or by watching its child list and its revision. Each test loads the fixture's map
 * first and takes its cells from it by column and row. The slot test repeats one order before it
 * reads a pixel: clear the graphics, lay the surface on layer 0, then repaint the icons, so
 * nothing from the round before can be mistaken for a new result.
 */
#include "WorldFixture.h"

namespace vaelgrim::worldtest {
namespace {

using CellTest = WorldFixture;

// The point is in the cell's own coordinates and is cut down to whole pixels.
uint32_t pixelAt(const Cell& c, Point p) {
    auto pixels = BitmapData::create(int(c.size) + 2, int(c.size) + 2);
    pixels->draw(c);
    return pixels->getPixel32(int(p.x), int(p.y));
}

TEST_F(CellTest, TheStatusIconIsReplacedInPlaceAndRemovedByNone) {
    ASSERT_TRUE(load());
    auto c = cell(6, 2);
    c->setIcon(nullptr); // no icon: nothing happens
    EXPECT_EQ(c->icon(), nullptr);
    EXPECT_EQ(c->numChildren(), 0);
    c->setIcon(BitmapData::create(4, 4, 0xFFFF0000));
    auto icon = c->icon();
    ASSERT_TRUE(icon);
    EXPECT_DOUBLE_EQ(icon->y(), 8);
    EXPECT_NEAR(icon->x() + c->size / 8, c->size / 2, 1e-9); // centred, a quarter of the cell wide
    icon->setX(icon->x() + 3);                              // wherever it is now, it stays
    const double x = icon->x();
    c->setIcon(BitmapData::create(4, 4, 0xFF00FF00));
    // The same icon object takes the new picture, so the shifted x survives; a fresh icon would be
    // centred again.
    EXPECT_EQ(c->icon(), icon);
    EXPECT_DOUBLE_EQ(c->icon()->x(), x);
    c->setIcon(nullptr);
    EXPECT_EQ(c->icon(), nullptr);
    EXPECT_EQ(c->numChildren(), 0);
}

TEST_F(CellTest, SlotsFollowTheSlotCountNotTheNumberOfBuildings) {
    ASSERT_TRUE(load());
    auto c = cell(4, 2);
    const auto& layout = map->field->iconPoint;
    const double a = layout.size;
    // n picks the layout for that many slots, i the slot in it; half the icon size leads from its
    // corner to its centre.
    auto slotCentre = [&](int n, int i) { return Point{layout.points[n][i].x + a / 2, layout.points[n][i].y + a / 2}; };

    c->buildings = {{1, 1}, {2, 1}, {3, 1}};
    // Three buildings but two slots: layout 2 is used and the third building is not drawn.
    c->TotalBuildings = 2;
    c->graphics().clear();
    c->setBitmap(mainRoot::Textures["Surface"].picture("4"), 0);
    c->repaintIcons();
    EXPECT_EQ(pixelAt(*c, slotCentre(2, 0)), kBuilding);
    EXPECT_EQ(pixelAt(*c, slotCentre(2, 1)), kBuilding);
    EXPECT_EQ(pixelAt(*c, slotCentre(3, 2)), surfaceColour(4)); // no third slot

    c->buildings.clear(); // empty slots: the slot colour at 0.7 over the surface
    c->graphics().clear();
    c->setBitmap(mainRoot::Textures["Surface"].picture("4"), 0);
    c->repaintIcons();
    const uint32_t empty = pixelAt(*c, slotCentre(2, 0));
    EXPECT_NE(empty, kBuilding);
    EXPECT_NE(empty, surfaceColour(4));

    for (int total : {0, 4}) { // no slot at all
        c->TotalBuildings = total;
        c->graphics().clear();
        c->setBitmap(mainRoot::Textures["Surface"].picture("4"), 0);
        c->repaintIcons();
        EXPECT_EQ(pixelAt(*c, slotCentre(1, 0)), surfaceColour(4)) << total;
    }
    // Land that is not the player's draws no slots.
    auto foreign = cell(6, 2);
    // With a slot count set, only the ownership can keep this cell from painting, and the
    // unchanged revision shows that it did.
    foreign->TotalBuildings = 1;
    const auto before = foreign->revision();
    foreign->repaintIcons();
    EXPECT_EQ(foreign->revision(), before);
}

TEST_F(CellTest, ALaterLayerZeroCoversEverythingAndAMissingPictureDrawsNothing) {
    ASSERT_TRUE(load());
    auto c = cell(5, 2); // a settlement drawn over its surface
    const auto before = c->revision();
    c->setBitmap(nullptr, 0);
    EXPECT_EQ(c->revision(), before);
    c->setBitmap(mainRoot::Textures["Surface"].picture("3"), 0); // demon land
    EXPECT_EQ(centreColour(*c), surfaceColour(3));
    c->setBitmap(mainRoot::Textures["MapObjects"].picture("4"), 7); // any layer but 0 is 1
    EXPECT_EQ(centreColour(*c), kObject4);
}

} // namespace
} // namespace vaelgrim::worldtest
