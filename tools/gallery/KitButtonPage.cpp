// Push buttons: default, game skin, a marked choice, a disabled look, pictures,
// long captions cut, fitted and grown, in both alphabets.
#include "KitGallery.h"

#include "kit/asButton.h"

namespace vaelgrim {
namespace {

// Adds a button in the game's skin to the stage and returns it, so a caller can override single
// settings afterwards, as the marked choice does with its background colour.
std::shared_ptr<asButton> skinned(Stage& stage, const std::string& text, double x, double y, double w = 200,
                                  double h = 50) {
    auto b = stage.addChild(std::make_shared<asButton>());
    b->setFontName("Moyenage");
    b->setBackgroundColor(0x000000);
    b->setBorderColor(0x000000);
    b->setFontColor(0xFFFFFF);
    b->setWidth(w);
    b->setHeight(h);
    b->setFontSize(22);
    b->setCaption(text);
    b->setX(x);
    b->setY(y);
    return b;
}

void build(Stage& stage) {
    using namespace kitgallery;
    GalleryPage::caption(stage, "default", 30, 20);
    // The comma joins two statements: the new button gets its x, then is fetched again as the last
    // child of the stage to get its y. It must stay the newest child between the two. It skips
    // skinned() on purpose of its caption, and the first probe reads its fill 4 pixels in from the
    // left edge.
    stage.addChild(std::make_shared<asButton>())->setX(30), stage.getChildAt(stage.numChildren() - 1)->setY(45);

    GalleryPage::caption(stage, "game skin / selected choice / greyed (screen flag)", 250, 20);
    skinned(stage, "New Game", 250, 45);
    // Replaces the skin's black after skinned() has set it; the probe at (480, 50) falls 10 pixels
    // inside this button.
    skinned(stage, "Новая игра", 470, 45)->setBackgroundColor(0x6633CC);
    auto grey = skinned(stage, "Load", 690, 45);
    grey->setFontColor(0x777777);
    grey->setAlpha(0.5);

    GalleryPage::caption(stage, "pictures: framed / transparent / with caption", 30, 120);
    auto framed = skinned(stage, "", 30, 145, 100, 100);
    framed->setBitmap(picture("Icons/Exit.png"));
    auto bare = skinned(stage, "", 150, 145, 100, 100);
    bare->setTransparent(true);
    bare->setBitmap(picture("Icons/Done.png"));
    auto both = skinned(stage, "Attack", 270, 145, 200, 100);
    // The 200 x 100 matches the button and counts just for the generated picture used when the
    // texture does not load.
    both->setBitmap(picture("Cards/Attack.jpg", 200, 100));
    both->setFontSize(30);

    GalleryPage::caption(stage, "long captions: cut at the edges", 30, 270);
    skinned(stage, longLatin(), 30, 295, 220, 40);
    skinned(stage, longCyrillic(), 270, 295, 220, 40);

    GalleryPage::caption(stage, "captionAutoSize (fitted)", 30, 360);
    skinned(stage, longLatin(), 30, 385, 300, 40)->setCaptionAutoSize(true);
    skinned(stage, longCyrillic(), 350, 385, 300, 40)->setCaptionAutoSize(true);
    // A short caption in a wide button shows the fitting from the other side, next to the two long
    // ones.
    skinned(stage, "Ok", 670, 385, 300, 60)->setCaptionAutoSize(true);

    GalleryPage::caption(stage, "autosize (grows to its caption)", 30, 470);
    // Pairs each text with its row. Both buttons start 100 wide, half the helper's default, so the
    // long captions have to push them outward.
    for (auto [text, y] : {std::pair{longLatin(), 495.0}, std::pair{longCyrillic(), 555.0}}) {
        auto b = skinned(stage, text, 30, y, 100, 40);
        b->setAutosize(true);
        b->setBackgroundColor(0x003333); // a full redraw settles the grown size
    }
}

// Pixels --check verifies: the default fill, the skin's black and the marked choice's fill.
GalleryPage::Registration page("kit-button", build,
                               {{34, 60, 0x333333}, {255, 50, 0x000000}, {480, 50, 0x6633CC}});

} // namespace
} // namespace vaelgrim
