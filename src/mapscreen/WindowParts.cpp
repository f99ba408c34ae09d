/*
 * Draws and builds shared window pieces: a clear cover, a framed sheet with its title, a close
 * button and a round badge. No state is kept between calls; colours, scale and text format are
 * read from mainRoot at the moment of each call. The cover and the frame are drawn on the caller's
 * window, while the button and the badge come back without a parent, for the caller to place.
 */
#include "mapscreen/WindowParts.h"

#include "kit/asButton.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "shell/mainRoot.h"

namespace vaelgrim {

void WindowParts::coverStage(Sprite& window, double stageWidth, double stageHeight) {
    Graphics& g = window.graphics();
    g.beginFill(0x000000, 0);
    // The window's own offset is taken back, so at (300, 200) the sheet starts at (-300, -200).
    // The window must therefore have its position before this call.
    g.drawRect(-window.x(), -window.y(), stageWidth, stageHeight);
    g.endFill();
}

std::shared_ptr<TextField> WindowParts::captionLine(const std::string& text, double width) {
    auto field = std::make_shared<TextField>();
    field->setSelectable(false);
    TextFormat f = mainRoot::GlobalTextFormat;
    f.align = TextAlign::Center;
    field->setDefaultTextFormat(f);
    // Measured on a letter first, so an empty text still gets the height of one line.
    field->setText("W");
    const double lineHeight = field->textHeight() + 2 * TextField::kGutter;
    field->setText(text);
    field->setWidth(width);
    field->setHeight(lineHeight);
    return field;
}

std::shared_ptr<TextField> WindowParts::frame(Sprite& window, double w, double h, double border,
                                              const std::string& title) {
    Graphics& g = window.graphics();
    g.lineStyle(border, mainRoot::style.secondColor);
    g.beginFill(mainRoot::style.mainColor, 0.9);
    g.drawRect(0, 0, w, h);
    g.endFill();
    auto caption = captionLine(title, w);
    caption->setName("Caption");
    caption->setBackground(true);
    caption->setBackgroundColor(mainRoot::style.secondColor);
    window.addChild(caption);
    return caption;
}

std::shared_ptr<asButton> WindowParts::closeButton(double width) {
    const double g = mainRoot::gScale;
    auto b = std::make_shared<asButton>();
    b->setName("CloseButton");
    mainRoot::ButtonSkin(*b);
    b->setFontSize(26 * g);
    b->setCaption(lang("Buttons", "Button3"));
    b->setWidth(width);
    b->setHeight(80 * g);
    b->setBackgroundColor(mainRoot::style.red);
    b->setFocusedBackgroundColor(mainRoot::style.red);
    return b;
}

std::shared_ptr<Sprite> WindowParts::badge(const std::shared_ptr<BitmapData>& icon, double r, double border) {
    auto s = std::make_shared<Sprite>();
    s->setName("badge");
    Graphics& g = s->graphics();
    g.lineStyle(border, mainRoot::style.thirdColor);
    g.beginFill(mainRoot::style.secondColor, 0.8);
    g.drawCircle(0, 0, r);
    g.endFill();
    // Without this the picture's circle below would get an outline as well.
    g.noLine();
    // No picture leaves the plain disc; the size test also prevents a division by zero below.
    if (icon && icon->width() > 0 && icon->height() > 0) {
        // The picture spans 1.6 r, set 0.2 r in from the disc's bounding square.
        const double side = 1.6 * r, at = -r + 0.2 * r;
        // With r = 50, side is 80 and at is -40: a picture 160 wide is scaled by 0.5 and spans -40
        // to 40.
        g.beginBitmapFill(icon, Matrix::translation(at, at) * Matrix::scaling(side / icon->width(), side / icon->height()),
                          false, true);
        g.drawCircle(0, 0, 0.8 * r);
        g.endFill();
    }
    return s;
}

} // namespace vaelgrim
