// Picture tiles as the heads-up display and menus use them: icon only, icon with a
// caption, a background picture, a selected colour, a greyed look, long captions in
// both alphabets; and number badges drawn by Tools::StrToBmp.
#include "KitGallery.h"

#include "kit/CardA.h"
#include "kit/Tools.h"
#include "platform/display/Bitmap.h"
#include "platform/display/TextField.h"

namespace vaelgrim {
namespace {

std::shared_ptr<CardA> tile(Stage& stage, const std::string& text, double x, double y, double w = 150,
                            double h = 110, double fontSize = 20) {
    auto t = stage.addChild(std::make_shared<CardA>());
    t->setWidth(w);
    t->setHeight(h);
    t->setColor(0x003333);
    t->caption->setDefaultTextFormat(TextFormat("Moyenage", fontSize, 0xFFFFFF));
    t->caption->setWordWrap(true);
    t->caption->setText(text);
    t->caption->setTextFormat([] {
        TextFormat f;
        f.align = TextAlign::Center;
        return f;
    }());
    t->setX(x);
    t->setY(y);
    return t;
}

void build(Stage& stage) {
    using namespace kitgallery;
    GalleryPage::caption(stage, "icon only / icon and caption / background / selected colour / greyed", 30, 10);
    tile(stage, "", 30, 35)->setBitmap(picture("Icons/Buildings.png"));
    tile(stage, "1250", 200, 35)->setBitmap(picture("Icons/Exp.png"));
    auto bg = tile(stage, "Attack", 370, 35);
    bg->setBackgroundBitmap(picture("Cards/Attack.jpg", 150, 110));
    auto sel = tile(stage, "Day 12", 540, 35);
    sel->setColor(0x6633CC);
    sel->setBitmap(picture("Icons/Done.png"));
    auto grey = tile(stage, "Market", 710, 35);
    grey->setColor(0x333333);
    grey->setBitmap(picture("Icons/Cancel.png"));
    grey->setAlpha(0.5);

    GalleryPage::caption(stage, "long captions (wrapped in the lower third)", 30, 170);
    // Sizes as the screens pick them: the caption's lines fit the lower third.
    tile(stage, longLatin(), 30, 195, 240, 150, 18)->setBitmap(picture("Icons/Destroy.png"));
    tile(stage, longCyrillic(), 290, 195, 240, 150, 18)->setBitmap(picture("Icons/Destroy.png"));
    tile(stage, "100 x 54", 550, 195, 100, 54, 12)->setBitmap(picture("Icons/Exp.png"));

    GalleryPage::caption(stage, "Tools::StrToBmp badges, 48 px: the font shrinks until the text fits", 30, 380);
    double x = 30;
    for (const char* text : {"7", "42", "1250", "99999", "100%", "Ур. 12"}) {
        TextFormat f("Moyenage", 40, 0xFFCC00);
        auto pic = Tools::StrToBmp(text, f, 48);
        auto frame = stage.addChild(std::make_shared<Sprite>());
        frame->graphics().beginFill(0x000000);
        frame->graphics().drawCircle(24, 24, 26);
        frame->graphics().endFill();
        frame->addChild(std::make_shared<Bitmap>(pic));
        frame->setX(x);
        frame->setY(410);
        GalleryPage::caption(stage, fmt::format("{} pt", *f.size), x + 6, 470, 12);
        x += 90;
    }
}

// Pixels --check verifies: a tile's own fill beside its icon, and the selected colour.
GalleryPage::Registration page("kit-carda", build, {{40, 60, 0x003333}, {548, 60, 0x6633CC}});

} // namespace
} // namespace vaelgrim
