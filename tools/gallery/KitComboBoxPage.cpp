// Value pickers: an entry chosen, a value outside the entries, long values in both
// alphabets, other colours and sizes, and an empty value.
#include "KitGallery.h"

#include "kit/TComboBox.h"

namespace vaelgrim {
namespace {

std::shared_ptr<TComboBox> picker(Stage& stage, const char* label, const std::string& value, double y) {
    GalleryPage::caption(stage, label, 30, y - 22);
    auto p = stage.addChild(std::make_shared<TComboBox>());
    p->Items = {"English", "Russian", kitgallery::longLatin(), kitgallery::longCyrillic()};
    p->setValue(value);
    p->setX(30);
    p->setY(y);
    return p;
}

void build(Stage& stage) {
    picker(stage, "an entry (selectedItem 1)", "Russian", 50);
    picker(stage, "a value that is no entry (selectedItem -1)", "ComboBox", 140);
    picker(stage, "long value, Latin", kitgallery::longLatin(), 230)->setFontSize(22);
    picker(stage, "long value, Cyrillic", kitgallery::longCyrillic(), 320)->setFontSize(22);
    auto coloured = picker(stage, "other colours, large font", "English", 410);
    coloured->setButtonColor(0x6633CC);
    coloured->setFontColor(0xFFCC00);
    coloured->setFontSize(36);
    auto greyed = picker(stage, "greyed (screen's own look)", "English", 500);
    greyed->setButtonColor(0x777777);
    greyed->setFontColor(0x777777);
    picker(stage, "empty value: only the arrows", "", 590);
}

// Pixels --check verifies: the default white arrow and a coloured one.
GalleryPage::Registration page("kit-combobox", build, {{70, 75, 0xFFFFFF}, {70, 435, 0x6633CC}});

} // namespace
} // namespace vaelgrim
