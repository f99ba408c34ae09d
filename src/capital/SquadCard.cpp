/*
 * Builds one squad's card: the base card is styled and sized, its caption takes the title, and two
 * text fields are added for count and power. After a change to data.Qty or data.Power,
 * redrawLabels() must run again.
 */
#include "capital/SquadCard.h"

#include "platform/display/TextField.h"
#include "shell/mainRoot.h"

#include <cmath>

namespace vaelgrim {

namespace {

std::shared_ptr<TextField> label(const std::string& name) {
    auto t = std::make_shared<TextField>();
    t->setName(name);
    t->setSelectable(false);
    t->setDefaultTextFormat(mainRoot::GlobalTextFormat);
    t->setAutoSize(TextFieldAutoSize::Left);
    return t;
}

// Rounds to the nearest integer, halves away from zero: 12.5 becomes "13".
std::string whole(double v) {
    return std::to_string(static_cast<long long>(std::llround(v)));
}

} // namespace

SquadCard::SquadCard(SquadCardData d, double width, double height, double border)
    : data(std::move(d)), border_(border) {
    mainRoot::setCardStyle(*this);
    setWidth(width);
    setHeight(height);
    setFocusedColor(color());
    setMainIconRadius(0);
    caption->setText(title());
    description->setVisible(false);
    qtyLabel = addChild(label("Qty"));
    powerLabel = addChild(label("Power"));
    redrawLabels();
}

std::string SquadCard::title() const {
    return data.Title ? *data.Title : lang("Titles", "Title25");
}

void SquadCard::redrawLabels() {
    qtyLabel->setText(std::to_string(data.Qty));
    powerLabel->setText(whole(data.Power.value_or(0)));
    // Positions use the labels' auto-sized width, so the texts come first: width 200, border 4 and
    // a 30 wide power label give x = 166.
    qtyLabel->setX(border_);
    qtyLabel->setY(height() - qtyLabel->height());
    powerLabel->setX(width() - border_ - powerLabel->width());
    powerLabel->setY(height() - powerLabel->height());
}

} // namespace vaelgrim
