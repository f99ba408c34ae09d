// Steppers: the market's plain stepper, one with its caption part (fitted, and cut with
// an ellipsis), values at the bounds, a font grown to the stepper's height, and a
// greyed look.
#include "KitGallery.h"

#include "kit/TUpDown.h"
#include "platform/display/TextField.h"

namespace vaelgrim {
namespace {

std::shared_ptr<TUpDown> stepper(Stage& stage, const char* label, int value, double x, double y, double w = 260,
                                 double h = 50) {
    GalleryPage::caption(stage, label, x, y - 22);
    auto s = stage.addChild(std::make_shared<TUpDown>());
    s->setCaptionVisible(false);
    s->setWidth(w);
    s->setHeight(h);
    s->setValue(value);
    s->setX(x);
    s->setY(y);
    s->repaint();
    return s;
}

void build(Stage& stage) {
    stepper(stage, "value 5", 5, 30, 50);
    stepper(stage, "at the lower bound", 0, 330, 50);
    auto top = stepper(stage, "at the upper bound (max 100)", 100, 630, 50);
    top->setMaxValue(100);

    auto withCaption = stepper(stage, "caption part shown, Latin", 12, 30, 150, 460, 50);
    withCaption->caption->setText(kitgallery::longLatin());
    withCaption->setCaptionVisible(true);
    auto cyr = stepper(stage, "caption part shown, Cyrillic", 3, 30, 240, 460, 50);
    cyr->caption->setText(kitgallery::longCyrillic());
    cyr->setCaptionVisible(true);
    // Too long even at the least size that reads: the caption ends with an ellipsis.
    auto cut = stepper(stage, "caption shrunk to a readable size, then cut with an ellipsis", 9, 530, 290, 330, 50);
    cut->caption->setText(kitgallery::longLatin());
    cut->setCaptionVisible(true);

    // The army screen's way: the global face, grown in place until the first line fills
    // the height.
    auto grown = stepper(stage, "global face, grown to the height", 7, 530, 150, 300, 80);
    grown->setTextFormat(std::make_shared<TextFormat>("Moyenage", 20, 0xFFFFFF));
    auto f = grown->textFormat();
    for (int size = 20; size < 200; size += 2) {
        f->size = size;
        grown->setValue(grown->value() + 1);
        grown->setValue(grown->value() - 1);
        if (grown->valueText->getLineMetrics(0).height >= 80) break;
    }
    grown->repaint();

    auto greyed = stepper(stage, "greyed (screen's own look)", 42, 30, 340);
    auto gf = std::make_shared<TextFormat>(*greyed->textFormat());
    gf->color = 0x777777;
    greyed->setTextFormat(gf);
    greyed->setAlpha(0.6);
}

// Pixels --check verifies: a black square and the white minus sign on it.
GalleryPage::Registration page("kit-updown", build, {{35, 55, 0x000000}, {55, 75, 0xFFFFFF}});

} // namespace
} // namespace vaelgrim
