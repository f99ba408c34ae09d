// The main menu's buttons on their framed plates, in the three looks the pointer gives
// them, at the 720-line and the 1080-line scale, and the language picker grown with the
// screen beside the version label.
#include "GalleryPage.h"

#include "kit/TComboBox.h"
#include "kit/asButton.h"
#include "platform/display/TextField.h"
#include "shell/MenuPlate.h"

namespace vaelgrim {
namespace {

std::shared_ptr<asButton> menuButton(Stage& stage, const std::string& text, double x, double y, double scale,
                                     MenuPlate::State state) {
    auto b = stage.addChild(std::make_shared<asButton>());
    b->setFontName("Moyenage");
    b->setBackgroundColor(0x000000);
    b->setBorderColor(0x000000);
    b->setFontColor(0xFFFFFF);
    b->setFontSize(26 * scale);
    b->setCaption(text);
    b->setWidth(220 * scale);
    b->setHeight(60 * scale);
    b->setX(x);
    b->setY(y);
    MenuPlate::attach(b, scale)->setState(state);
    return b;
}

void build(Stage& stage) {
    GalleryPage::caption(stage, "menu plates at 720 lines: normal / under the pointer / pressed", 30, 15);
    const MenuPlate::State states[] = {MenuPlate::State::Normal, MenuPlate::State::Hover, MenuPlate::State::Pressed};
    for (int i = 0; i < 3; ++i) {
        menuButton(stage, "New Game", 30 + i * 240, 40, 1, states[i]);
        menuButton(stage, "Новая игра", 30 + i * 240, 115, 1, states[i]);
    }
    GalleryPage::caption(stage, "at 1080 lines (scale 1.5): normal / pressed", 30, 195);
    for (int i = 0; i < 2; ++i) menuButton(stage, i ? "Загрузить" : "Load", 30 + i * 350, 220, 1.5, states[i + i]);

    GalleryPage::caption(stage, "language picker and version label at scale 1.5, a margin off the corner", 30, 345);
    auto picker = stage.addChild(std::make_shared<TComboBox>());
    picker->setScaleX(1.5);
    picker->setScaleY(1.5);
    picker->setFontSize(26);
    picker->setButtonColor(0x000000);
    picker->Items = {"English", "Russian"};
    picker->setValue("English");
    picker->setX(18);
    picker->setY(380);
    auto version = stage.addChild(std::make_shared<TextField>());
    version->setAutoSize(TextFieldAutoSize::Left);
    TextFormat vf;
    vf.bold = true;
    vf.size = 39;
    vf.color = 0xD8CCB4;
    version->setDefaultTextFormat(vf);
    version->setText("Beta 0.9.6");
    version->setX(18);
    version->setY(380 + picker->height());
}

// Inside the plates, below the caption: each look has its own fill.
GalleryPage::Registration page("menu-buttons", build,
                               {{40, 92, 0x272024, 16}, {280, 92, 0x423640, 16}, {520, 92, 0x452D56, 16}});

} // namespace
} // namespace vaelgrim
