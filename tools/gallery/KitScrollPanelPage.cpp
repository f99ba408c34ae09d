// Drag-scroll lists: cards from the top, the same list dragged to its bottom, a short
// list moved down into its free space, and text items in both alphabets.
#include "KitGallery.h"

#include "kit/Card.h"
#include "kit/TScrollPanelEx.h"
#include "platform/display/TextField.h"

namespace vaelgrim {
namespace {

std::shared_ptr<TScrollPanelEx> cardList(Stage& stage, const char* label, int count, double x) {
    GalleryPage::caption(stage, label, x, 20);
    auto panel = stage.addChild(std::make_shared<TScrollPanelEx>());
    panel->setSize(300, 560);
    panel->setX(x);
    panel->setY(50);
    for (int i = 0; i < count; ++i) {
        auto c = std::make_shared<Card>();
        c->caption->setDefaultTextFormat(TextFormat("Moyenage", 24, 0xFFFFFF));
        c->description->setDefaultTextFormat(TextFormat("Calibri", 16, 0xFFFFFF));
        c->caption->setText(i % 2 ? fmt::format("Отряд {}", i + 1) : fmt::format("Squad {}", i + 1));
        c->description->setText(i % 2 ? kitgallery::longCyrillic() : kitgallery::longLatin());
        c->setColor(0x003333);
        c->setSelectedColor(0x6633CC);
        c->setWidth(290);
        c->setHeight(100);
        c->setBitmap(kitgallery::picture("Icons/Exp.png"));
        c->setSelected(i == 1);
        if (i == 3) {
            // Not available yet: a greyed background picture, as the capital's lists show it.
            c->setStretchMode("FullStretch");
            c->setBackgroundImage(kitgallery::picture("Cards/Scouting.jpg", 290, 100));
            c->setGrayed(true);
        }
        c->setY(i * 105);
        panel->addObject(c);
    }
    return panel;
}

void build(Stage& stage) {
    cardList(stage, "8 cards from the top: selected, greyed", 8, 30);
    auto bottom = cardList(stage, "dragged to its bottom", 8, 360);
    bottom->source()->setY(bottom->height() - bottom->content()->height());
    auto shortList = cardList(stage, "3 cards moved down into the free space", 3, 690);
    shortList->source()->setY(120);
}

// Pixels --check verifies: the selected card in the list.
GalleryPage::Registration page("kit-scrollpanel", build, {{300, 240, 0x6633CC}});

} // namespace
} // namespace vaelgrim
