// List cards: normal, selected, greyed background, icon and background pictures, no
// icon area, and long captions and descriptions in both alphabets.
#include "KitGallery.h"

#include "kit/Card.h"
#include "platform/display/TextField.h"

namespace vaelgrim {
namespace {

// Builds a card with the shared look and a size of 300 x 130, then returns it so that callers can
// override size, colours or pictures. The 20-pixel gaps of the page follow from this width: cards
// stand at x 30, 350 and 670.
std::shared_ptr<Card> card(Stage& stage, const std::string& title, const std::string& text, double x, double y) {
    auto c = stage.addChild(std::make_shared<Card>());
    // The game's card look: caption in the global face, description 8 points smaller in
    // the body face.
    c->caption->setDefaultTextFormat(TextFormat("Moyenage", 26, 0xFFFFFF));
    c->description->setDefaultTextFormat(TextFormat("Calibri", 18, 0xFFFFFF));
    c->caption->setText(title);
    c->description->setText(text);
    // Both fills are set on all cards, but the selected one shows just after setSelected(true).
    // The probes compare the two: (250, 150) lies in the first card and (600, 150) in the selected
    // one.
    c->setSelectedColor(0x6633CC);
    c->setColor(0x003333);
    c->setWidth(300);
    c->setHeight(130);
    c->setX(x);
    c->setY(y);
    c->repaint();
    return c;
}

void build(Stage& stage) {
    using namespace kitgallery;
    GalleryPage::caption(stage, "normal / selected / no icon area", 30, 10);
    // The ring probe at (93, 100) falls in this card, 65 below its top and so at half its height.
    // It allows 24 per channel instead of the default 8.
    card(stage, "Crypt", "Bones rest here until the altar calls them.", 30, 35)->setBitmap(picture("Icons/Exp.png"));
    auto sel = card(stage, "Склеп", "Кости лежат здесь, пока алтарь не позовёт их.", 350, 35);
    sel->setBitmap(picture("Icons/Exp.png"));
    sel->setSelected(true);
    auto plain = card(stage, "Cemetery", "A card with mainIconRadius 0.", 670, 35);
    // With radius 0 the card has no icon area, so it is given no picture either.
    plain->setMainIconRadius(0);

    GalleryPage::caption(stage, "background picture (FullStretch) / greyed / greyed, icon in colour", 30, 180);
    auto bg = card(stage, "Attack", "", 30, 205);
    bg->setStretchMode("FullStretch");
    // The 300 x 130 equals the card's own size and matters when the texture is missing: the
    // generated picture then has the card's proportions.
    bg->setBackgroundImage(picture("Cards/Attack.jpg", 300, 130));
    auto grey = card(stage, "Scouting", "Not available yet.", 350, 205);
    grey->setStretchMode("FullStretch");
    grey->setBackgroundImage(picture("Cards/Scouting.jpg", 300, 130));
    grey->setGrayed(true);
    auto greyIcon = card(stage, "Разведка", "Ещё недоступно.", 670, 205);
    greyIcon->setStretchMode("FullStretch");
    greyIcon->setBackgroundImage(picture("Cards/Scouting.jpg", 300, 130));
    // The one difference in setup from the greyed card before it, apart from the texts: an icon on
    // top of the same greyed background, to show that the icon keeps its colour.
    greyIcon->setBitmap(picture("Icons/Done.png"));
    greyIcon->setGrayed(true);

    GalleryPage::caption(stage, "long captions and descriptions (wrapped, cut at the bottom)", 30, 350);
    card(stage, longLatin(),
         "The description wraps within its box and is cut at the card's bottom edge when it runs "
         "longer than the card can show, however much more text follows here.",
         30, 375)
        ->setBitmap(picture("Icons/Destroy.png"));
    // The same overflow case in Cyrillic, since the two alphabets differ in letter widths and so
    // wrap at different places.
    card(stage, longCyrillic(),
         "Описание переносится внутри своего поля и обрезается у нижнего края карточки, если оно "
         "длиннее, чем карточка может показать, сколько бы текста ни следовало дальше.",
         350, 375)
        ->setBitmap(picture("Icons/Destroy.png"));
    auto ring = card(stage, "Ring colour", "mainIconRadiusColor 0xFFCC00, border 6", 670, 375);
    // No picture is set here, which leaves the ring and the widened border as the things to look
    // at.
    ring->setMainIconRadiusColor(0xFFCC00);
    ring->setBorderWidth(6);
    ring->setBorderColor(0x990000);

    GalleryPage::caption(stage, "sizes: 200 x 80, radius 20 / 460 x 160, radius 60", 30, 520);
    auto small = card(stage, "Ghoul", "Level 2", 30, 545);
    // Overrides the helper's 300 x 130 after the card is built. This card ends at x 230, which
    // leaves 20 before the large one at 250.
    small->setWidth(200);
    small->setHeight(80);
    small->setMainIconRadius(20);
    small->setBitmap(picture("Icons/Exp.png"));
    auto big = card(stage, "Вурдалак", "Уровень 2", 250, 545);
    big->setWidth(460);
    big->setHeight(160);
    // The radius is set by hand along with the height: 60 gives a 120-wide circle in a card 160
    // high, as 20 gives 40 in one of 80.
    big->setMainIconRadius(60);
    big->setBitmap(picture("Icons/Exp.png"));
}

// Pixels --check verifies: a card's fill, its ring and the selected fill.
GalleryPage::Registration page("kit-card", build,
                               {{250, 150, 0x003333}, {93, 100, 0xCCCCCC, 24}, {600, 150, 0x6633CC}});

} // namespace
} // namespace vaelgrim
