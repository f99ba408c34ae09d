/*
 * Draws a figure with six equipment slots and answers which slot an item belongs to. The
 * constructor paints the frame and the stretched skeleton, then creates the slots through makeSlot
 * and arranges them around the body. A slot lives twice, as a child sprite and as an entry in
 * Equipment. It counts as occupied when its sprite has a child.
 */
#include "capital/TCapitalUnitsEquipment.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "shell/mainRoot.h"

namespace vaelgrim {

TCapitalUnitsEquipment::TCapitalUnitsEquipment(double width, double height) : w_(width), h_(height) {
    const double g = mainRoot::gScale;
    Graphics& gr = graphics();
    gr.lineStyle(4 * g, mainRoot::style.mainColor);
    gr.beginFill(mainRoot::style.secondColor, 0.8);
    gr.drawRect(0, 0, width, height);
    gr.endFill();
    if (const auto& skeleton = mainRoot::Textures.find("Capital", "Skeleton")) {
        auto pic = std::make_shared<Bitmap>(skeleton, true);
        pic->setName("Skeleton");
        if (skeleton->width() > 0 && skeleton->height() > 0) {
            pic->setScaleX(width / skeleton->width());
            pic->setScaleY(height / skeleton->height());
        }
        addChild(pic);
    }

    auto head = makeSlot("Head", 1, 48 * g, 48 * g);
    auto body = makeSlot("Body", 2, 72 * g, 96 * g);
    auto pants = makeSlot("Pants", 3, 48 * g, 72 * g);
    auto shoes = makeSlot("Shoes", 4, 48 * g, 48 * g);
    auto lHand = makeSlot("lHand", 5, 72 * g, 72 * g);
    auto rHand = makeSlot("rHand", 5, 72 * g, 72 * g);

    const double shoesH = 48 * g, pantsH = 72 * g, headH = 48 * g, bodyW = 72 * g, handW = 72 * g;
    shoes->setX((width - 48 * g) / 2);
    shoes->setY(height - 1.1 * shoesH);
    pants->setX((width - 48 * g) / 2);
    // Pants rest on the shoes unless that would put their top below mid-height. With g = 1 and
    // height 400 the shoes are at 347.2, so min(275.2, 200) gives 200.
    pants->setY(std::min(shoes->y() - pantsH, height / 2));
    head->setX((width - 48 * g) / 2);
    head->setY(0.1 * headH);
    body->setX((width - bodyW) / 2);
    // This centres the body between head and pants because its height, 96, is twice headH, so the
    // two terms cancel. With g = 1 and pants at 200: 4.8 + (200 - 52.8) / 2 = 78.4, leaving 25.6
    // above and below.
    body->setY(head->y() + (pants->y() - (head->y() + headH)) / 2);
    lHand->setX((body->x() - handW) / 2);
    lHand->setY(body->y());
    const double rightStart = body->x() + bodyW;
    rHand->setX(rightStart + (width - rightStart - handW) / 2);
    rHand->setY(body->y());
}

std::shared_ptr<Sprite> TCapitalUnitsEquipment::makeSlot(const std::string& name, int type, double w,
                                                         double h) {
    auto s = std::make_shared<Sprite>();
    s->setName(name);
    Graphics& g = s->graphics();
    g.lineStyle(4 * mainRoot::gScale, mainRoot::style.thirdColor);
    g.beginFill(0x666666, 0.9);
    g.drawRect(0, 0, w, h);
    g.endFill();
    addChild(s);
    Equipment[name] = {s, type};
    return s;
}

// The slot's frame is drawn in its graphics and is no child, so it stays when the item at index 0
// is removed.
void TCapitalUnitsEquipment::clear() {
    for (auto& [name, slot] : Equipment)
        if (slot.Sprite->numChildren() > 0) slot.Sprite->removeChildAt(0);
}

const EquipmentSlot* TCapitalUnitsEquipment::slot(const std::string& name) const {
    auto it = Equipment.find(name);
    return it == Equipment.end() ? nullptr : &it->second;
}

const EquipmentSlot* TCapitalUnitsEquipment::slotForType(int EquipmentTypeID) const {
    switch (EquipmentTypeID) {
    case 1:
        return slot("Head");
    case 2:
        return slot("Body");
    case 3:
        return slot("Pants");
    case 4:
        return slot("Shoes");
    case 5:
    case 6: {
        const EquipmentSlot* left = slot("lHand");
        // With both hands taken the answer is still rHand, so a non-null result does not mean a
        // free slot.
        return left->Sprite->numChildren() == 0 ? left : slot("rHand");
    }
    default:
        return nullptr;
    }
}

} // namespace vaelgrim
