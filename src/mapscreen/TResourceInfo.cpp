/*
 * Builds a window of quantity lines and an explanation from the database and the language texts,
 * once, when it first reaches the stage. The texts are created and measured first, because the
 * frame is drawn around their final heights and only then receives them as children. Closing
 * resets the menu of the main panel and takes the window off its parent, after which it may cease
 * to exist.
 */
#include "mapscreen/TResourceInfo.h"

#include "kit/asButton.h"
#include "mapscreen/MainPanel.h"
#include "mapscreen/WindowParts.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/mainRoot.h"
#include "world/Map.h"

#include <algorithm>

namespace vaelgrim {

TResourceInfo::TResourceInfo(Map& map) : map_(map) {
    // ObjectID must be set before the window is added to the stage, since build reads it there and
    // built_ stops any later rebuild.
    on(Event::ADDED_TO_STAGE, [this](Event& e) {
        if (e.target() == this && !built_) build();
    });
}

TResourceInfo::~TResourceInfo() = default;

void TResourceInfo::build() {
    Stage* stage = this->stage();
    if (!stage) return;
    built_ = true;
    const double W = stage->stageWidth(), H = stage->stageHeight();
    const double g = mainRoot::gScale, b = map_.borderWidth;
    const double minW = 0.4 * W, minH = 0.25 * H;

    WindowParts::coverStage(*this, W, H);
    window_ = addChild(std::make_shared<Sprite>());
    window_->setName("window");

    auto caption = WindowParts::captionLine(lang("Titles", "Title98"), minW);
    caption->setName("Caption");
    caption->setBackground(true);
    caption->setBackgroundColor(mainRoot::style.secondColor);
    const double capH = caption->height();

    double y = capH + 5;
    // The lines keep an inner margin from the rim.
    TextFormat lineLook = mainRoot::GlobalTextFormat;
    lineLook.leftMargin = b + 6 * g;
    if (ObjectID != 7) {
        for (const Record& row : mainRoot::DBConnection.execute("select ObjectID, Qty from selectResources").rows()) {
            auto line = std::make_shared<TextField>();
            line->setName("line" + std::to_string(lines_.size()));
            line->setSelectable(false);
            line->setDefaultTextFormat(lineLook);
            line->setAutoSize(TextFieldAutoSize::Left);
            line->setText(lang("Objects", "ID" + row["ObjectID"].asString(), "Title") + ": " + row["Qty"].asString());
            line->setX(5);
            line->setY(y);
            y += capH;
            lines_.push_back(line);
        }
    }
    explanation_ = std::make_shared<TextField>();
    explanation_->setName("Explanation");
    explanation_->setSelectable(false);
    explanation_->setWordWrap(true);
    explanation_->setMultiline(true);
    TextFormat ef = mainRoot::GlobalTextFormat;
    ef.align = TextAlign::Center;
    explanation_->setDefaultTextFormat(ef);
    explanation_->setWidth(minW - 110);
    explanation_->setAutoSize(TextFieldAutoSize::Left);
    explanation_->setText(mainRoot::LanguageSettings.line("Messages", ObjectID == 7 ? "Message31" : "Message30"));
    explanation_->setX(55);
    // With capH 30 and three lines, y has reached 35 + 90 = 125 and the explanation starts at 130;
    // without lines it starts at 35.
    explanation_->setY(lines_.empty() ? capH + 5 : y + 5);

    // On a stage 1000 wide minW is 400 and the explanation 290, so frameW is 390 + 5 * g: 395 at
    // scale 1, where minW wins, and 405 at scale 3, where frameW does.
    const double frameW = explanation_->x() + explanation_->width() + 45 + 5 * g;
    const double contentH = explanation_->y() + explanation_->height();
    const double frameH = std::max(contentH, minH) + 25;
    const double winW = std::max(frameW, minW);

    Graphics& fg = window_->graphics();
    fg.lineStyle(b, mainRoot::style.secondColor);
    fg.beginFill(mainRoot::style.mainColor, 0.9);
    fg.drawRect(0, 0, winW, frameH);
    fg.endFill();
    fg.lineStyle(2, 0x000000);
    fg.drawRect(0, 0, minW, minH);
    // Two curved strokes frame the explanation.
    fg.lineStyle(2, mainRoot::style.thirdColor);
    const double top = explanation_->y() - 2, bottom = frameH - 8;
    fg.moveTo(20, top);
    // A quadratic curve goes only halfway to its control point, so 14 * g lifts the middle of this
    // stroke by 7 * g.
    fg.curveTo(winW / 2, top - 14 * g, winW - 20, top);
    fg.moveTo(20, bottom);
    fg.curveTo(winW / 2, bottom + 6 * g, winW - 20, bottom);
    fg.noLine();

    window_->addChild(caption);
    for (auto& line : lines_) window_->addChild(line);
    window_->addChild(explanation_);

    close_ = WindowParts::closeButton(winW - b);
    close_->setX(b / 2);
    close_->setY(frameH);
    window_->addChild(close_);
    close_->on(MouseEvent::CLICK, [this](Event& e) { onClose(e); });

    window_->setX(W / 2 - winW / 2);
    // The close button hangs below the frame, so its height counts in the centring.
    window_->setY(H / 2 - (frameH + close_->height()) / 2);
}

void TResourceInfo::onClose(Event&) {
    // A panel of another type, or none, makes the cast null and the reset is skipped.
    if (auto panel = std::dynamic_pointer_cast<MainPanel>(map_.mainPanels)) panel->resetMenu();
    close_->removeEventListeners(MouseEvent::CLICK);
    // The parent may hold the last reference; this one keeps the object alive until the method
    // ends.
    auto self = shared();
    if (parent()) parent()->removeChild(this);
}

} // namespace vaelgrim
