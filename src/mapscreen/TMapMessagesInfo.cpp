/*
 * Builds a captioned message window over a sheet that covers the stage, from the record it was
 * given. build runs once, on the first arrival on a stage, and works downwards: the caption's
 * height fixes where the body starts, and the body's height where the close button goes. The
 * frame's pictures are optional, with a plain fill or nothing in their place. A click on the
 * button ends in onClose, which takes the window off its parent.
 */
#include "mapscreen/TMapMessagesInfo.h"

#include "kit/TScrollPanelEx.h"
#include "kit/asButton.h"
#include "mapscreen/WindowParts.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/LanguageTexts.h"
#include "shell/mainRoot.h"

namespace vaelgrim {

// The target check passes over the same event from a child, and built_ keeps a second arrival from
// building everything twice.
TMapMessagesInfo::TMapMessagesInfo(InfoWindowRecord r) : record(std::move(r)) {
    setName("MapMessagesInfo");
    on(Event::ADDED_TO_STAGE, [this](Event& e) {
        if (e.target() == this && !built_) build();
    });
}

TMapMessagesInfo::~TMapMessagesInfo() = default;

void TMapMessagesInfo::build() {
    Stage* stage = this->stage();
    if (!stage) return;
    built_ = true;
    const double W = stage->stageWidth(), H = stage->stageHeight();
    const double g = mainRoot::gScale, b = 4 * g;
    const double winW = 0.4 * W, p = 0.05 * W;

    WindowParts::coverStage(*this, W, H);
    window_ = addChild(std::make_shared<Sprite>());
    window_->setName("window");

    caption_ = WindowParts::captionLine(record.title, winW);
    caption_->setName("Caption");
    const double capH = caption_->height();
    const double bodyH = 0.4 * H;

    Graphics& fg = window_->graphics();
    const auto& other = mainRoot::Textures["Other"];
    if (auto header = other.picture("Header"); header && header->width() > 0 && header->height() > 0) {
        // The picture is scaled to a square of the caption's height and repeated across the width.
        fg.beginBitmapFill(header, Matrix::scaling(capH / header->width(), capH / header->height()), true, true);
        fg.drawRect(0, 0, winW, capH);
        fg.endFill();
    } else {
        fg.beginFill(mainRoot::style.secondColor);
        fg.drawRect(0, 0, winW, capH);
        fg.endFill();
    }
    if (auto back = other.picture("MessBG")) {
        fg.beginBitmapFill(back, Matrix::translation(p / 2, capH), true, true);
    } else {
        fg.beginFill(mainRoot::style.mainColor, 0.9);
    }
    // This rectangle serves both fills above. It starts p / 2 in, so its side edges lie under the
    // pillars drawn next.
    fg.drawRect(p / 2, capH, winW - p, bodyH);
    fg.endFill();
    if (auto pillar = other.picture("Pillar"); pillar && pillar->width() > 0 && pillar->height() > 0) {
        for (double px : {0.0, winW - p}) {
            fg.beginBitmapFill(pillar, Matrix::translation(px, capH) * Matrix::scaling(p / pillar->width(), bodyH / pillar->height()),
                               false, true);
            fg.drawRect(px, capH, p, bodyH);
            fg.endFill();
        }
    }
    window_->addChild(caption_);

    // Keeps the text off the pillars: at W = 1280 and g = 1 the window is 512 wide, left is 5 + 64
    // + 4 = 73 and the text gets 512 - 146 - 8 = 358.
    const double left = 5 + p + b;
    const double textW = winW - 2 * left - 2 * b;
    scroll_ = std::make_shared<TScrollPanelEx>();
    scroll_->setName("body");
    scroll_->setSize(winW, bodyH);
    scroll_->setY(capH);
    body_ = std::make_shared<TextField>();
    body_->setName("Text");
    body_->setSelectable(false);
    body_->setWordWrap(true);
    body_->setMultiline(true);
    TextFormat tf = mainRoot::GlobalTextFormat;
    tf.align = (record.type == 3 || record.type == 10) ? TextAlign::Left : TextAlign::Center;
    body_->setDefaultTextFormat(tf);
    body_->setWidth(textW);
    body_->setAutoSize(TextFieldAutoSize::Left);
    body_->setText(LanguageTexts::lineBreaks(record.description));
    body_->setX(left);
    scroll_->addObject(body_);
    window_->addChild(scroll_);

    close_ = WindowParts::closeButton(winW);
    close_->setY(capH + bodyH);
    window_->addChild(close_);
    close_->on(MouseEvent::CLICK, [this](Event& e) { onClose(e); });

    if (record.icon) {
        badge_ = WindowParts::badge(record.icon, 0.075 * H, b);
        badge_->setX(winW);
        badge_->setY(0);
        window_->addChild(badge_);
    }

    // Only caption and body count for the centring; the close button hangs below them.
    window_->setX(W / 2 - winW / 2);
    window_->setY(H / 2 - (capH + bodyH) / 2);
}

void TMapMessagesInfo::onClose(Event&) {
    // Removed first, so that a further click cannot reach this method.
    close_->removeEventListeners(MouseEvent::CLICK);
    auto self = shared(); // the window may be the last owner of itself
    if (parent()) parent()->removeChild(this);
}

} // namespace vaelgrim
