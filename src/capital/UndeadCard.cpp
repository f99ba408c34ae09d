/*
 * Builds a unit card out of one data record: the shared card style, the unit's title, a
 * right-aligned line with its power or waiting time, and up to two marks level with the caption.
 * The constructor places the marks from the caption's measured size, so the caption's text has to
 * be set before them. writeDescription() works from data alone and can be called again after data
 * changes.
 */
#include "capital/UndeadCard.h"

#include "kit/Tools.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/TextField.h"
#include "shell/LanguageTexts.h"
#include "shell/mainRoot.h"

#include <cmath>

namespace vaelgrim {

UndeadCard::UndeadCard(UndeadCardData d, double width, double height, double border) : data(std::move(d)) {
    mainRoot::setCardStyle(*this);
    setWidth(width);
    setHeight(height);
    setMainIconRadius(0);
    setColor(mainRoot::style.blue);
    setFocusedColor(mainRoot::style.blue);
    setSelectedColor(mainRoot::style.thirdColor);
    // The name carries the row's ID and the title the unit type, so two cards of one unit keep
    // different names.
    setName("Unit" + std::to_string(data.ID));
    caption->setText(lang("Units", "ID" + std::to_string(data.UnitID), "Title"));
    TextFormat df = description->defaultTextFormat();
    df.align = TextAlign::Right;
    df.color = 0xFFFFFF;
    description->setDefaultTextFormat(df);
    writeDescription();

    const double capH = caption->height();
    const double capSize =
        caption->defaultTextFormat().size.value_or(mainRoot::GlobalTextFormat.size.value_or(26));
    if (data.LostBones > 0) {
        auto plus = std::make_shared<TextField>();
        plus->setName("wounded");
        plus->setSelectable(false);
        TextFormat f = mainRoot::GlobalTextFormat;
        f.size = capSize;
        f.color = data.Enabled == 1 ? mainRoot::style.green : 0xFF0000;
        plus->setDefaultTextFormat(f);
        plus->setAutoSize(TextFieldAutoSize::Left);
        plus->setText("+");
        plus->setX(width - border - plus->width());
        plus->setY(caption->y());
        addChild(plus);
    }
    // No bones, no wear: an average over nothing is not 0 %.
    if (data.ExpiredAVG && *data.ExpiredAVG > 0) {
        const int wear = *data.ExpiredAVG;
        TextFormat f = mainRoot::GlobalTextFormat;
        f.size = capSize;
        // Below 30 is yellow, 30 to 49 orange, 50 and up red.
        f.color = wear < 30   ? mainRoot::style.yellow
                  : wear < 50 ? mainRoot::style.orange
                              : mainRoot::style.red;
        auto text =
            std::make_shared<Bitmap>(Tools::StrToBmp(std::to_string(wear) + "%", f, 1.3 * capH), true);
        text->setName("wear");
        text->setX(caption->x() + caption->width() + border);
        // Centres the picture on the caption's line: one 26 high beside a caption of 20 starts 3
        // above it.
        text->setY(caption->y() + (capH - text->height()) / 2);
        addChild(text);
        if (const auto& bone = mainRoot::Textures.find("Icons", "BrokenBone")) {
            auto icon = std::make_shared<Bitmap>(bone, true);
            icon->setName("BrokenBone");
            if (bone->height() > 0) {
                // A bone picture 64 high beside a caption of 32 is scaled by 0.5 both ways; the
                // check above avoids a division by zero.
                icon->setScaleY(capH / bone->height());
                icon->setScaleX(icon->scaleY());
            }
            icon->setX(text->x() + text->width() + border);
            icon->setY(caption->y());
            addChild(icon);
        }
    }
}

void UndeadCard::writeDescription() {
    // A ReadyAfter of 0 still counts as waiting; the power appears when the value is absent,
    // rounded to a whole number, 12.5 to 13.
    if (data.ReadyAfter)
        description->setText(
            LanguageTexts::fill(lang("Messages", "Message1"), {{"%Days", std::to_string(*data.ReadyAfter)}}));
    else
        description->setText(lang("Titles", "Title29") + " " + std::to_string(std::llround(data.Power)));
}

} // namespace vaelgrim
