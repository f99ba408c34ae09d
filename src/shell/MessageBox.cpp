/*
 * Builds a dialog from a drawn frame, a header, a text and one or two buttons, and centres it once
 * it is on a stage. The constructor does the whole layout in units multiplied by mainRoot::gScale,
 * so the scale, style and language have to be ready before a box is made. Pressing the close
 * button sends an event on the stage that carries this box; the box does not remove itself. Being
 * added to a stage also lays a click-catching sheet under the window, sized for the stage at that
 * moment.
 */
#include "shell/MessageBox.h"

#include "kit/Events.h"
#include "kit/asButton.h"
#include "platform/display/Graphics.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/mainRoot.h"

namespace vaelgrim {

namespace {

std::shared_ptr<asButton> dialogButton(const std::string& caption, double gScale) {
    auto b = std::make_shared<asButton>();
    b->setFontSize(20 * gScale);
    mainRoot::ButtonSkin(*b);
    b->setCaption(caption);
    b->setWidth(150 * gScale);
    b->setHeight(40 * gScale);
    return b;
}

} // namespace

std::string MessageBox::defaultCaption() {
    std::string caption = mainRoot::LanguageSettings.line("Shell", "messageCaption");
    // An absent or empty text gives the English word, so the header has a caption even before a
    // language is loaded.
    return caption.empty() ? "Message" : caption;
}

MessageBox::MessageBox(int mode_, std::string text, std::string caption, int w, int h)
    : Text(std::move(text)), borderWidth(4 * mainRoot::gScale), mode(mode_) {
    const double g = mainRoot::gScale;
    const double W = w * g, H = h * g;

    window_ = addChild(std::make_shared<Sprite>());
    window_->setName("window");
    Graphics& wg = window_->graphics();
    wg.lineStyle(borderWidth, mainRoot::style.secondColor);
    wg.beginFill(mainRoot::style.mainColor, 0.9);
    wg.drawRect(0, 0, W, H);
    wg.endFill();

    header_ = std::make_shared<TextField>();
    header_->setName("Caption");
    header_->setSelectable(false);
    TextFormat hf = mainRoot::GlobalTextFormat;
    hf.align = TextAlign::Left;
    header_->setDefaultTextFormat(hf);
    // One line high even when the caption is empty (a missing language key).
    header_->setText("W");
    const double lineHeight = header_->textHeight() + 2 * TextField::kGutter;
    header_->setText(caption);
    // Automatic sizing goes off before the width and height are set, otherwise the header would
    // follow its caption instead of spanning the window.
    header_->setAutoSize(TextFieldAutoSize::None);
    header_->setBackground(true);
    header_->setBackgroundColor(mainRoot::style.red);
    header_->setWidth(W);
    header_->setHeight(lineHeight);
    window_->addChild(header_);
    const double headerH = header_->height();

    CloseButton = dialogButton(mainRoot::LanguageSettings.get("Buttons", "Button7"), g);
    CloseButton->setName("CloseButton");
    const double margin = 10 * g;
    // Buttons are placed from the right edge inwards. At scale 1 in a 550 wide window, a 150 wide
    // close button starts at 390 and a save button of the same width at 230.
    CloseButton->setX(W - CloseButton->width() - margin);
    CloseButton->setY(H - CloseButton->height() - margin);
    window_->addChild(CloseButton);

    text_ = std::make_shared<TextField>();
    text_->setName("Text");
    text_->setSelectable(false);
    TextFormat tf = mainRoot::GlobalTextFormat;
    tf.align = TextAlign::Center;
    text_->setDefaultTextFormat(tf);
    if (mode == 2) {
        // In this mode the field grows with its text and no wrapping is switched on; in the other
        // modes the width is fixed to the window and long text wraps.
        text_->setAutoSize(TextFieldAutoSize::Left);
        text_->setText(Text); // plain text: a typed name must not become markup
        SaveButton = dialogButton(mainRoot::LanguageSettings.get("Buttons", "Button23"), g);
        SaveButton->setName("SaveButton");
        SaveButton->setX(CloseButton->x() - SaveButton->width() - margin);
        SaveButton->setY(CloseButton->y());
        window_->addChild(SaveButton);
    } else {
        text_->setWordWrap(true);
        text_->setMultiline(true);
        text_->setWidth(W);
        text_->setAutoSize(TextFieldAutoSize::Center);
        text_->setText(Text);
    }
    // Centred in the space below the header; a taller text reaches beyond the window.
    text_->setX(W / 2 - text_->width() / 2);
    // This needs the field's final size, so it comes after setText. With a header of 30, a window
    // of 250 and a text 40 high, the text starts at 30 + 110 - 20 = 120.
    text_->setY(headerH + (H - headerH) / 2 - text_->height() / 2);
    window_->addChild(text_);

    on(MouseEvent::MOUSE_DOWN, [this](Event& e) { onButtonClick(e); });
    on(Event::ADDED_TO_STAGE, [this](Event& e) {
        // The check on the target leaves out events that come from something inside the box.
        if (e.target() == this) onAddedToStage(e);
    });
}

MessageBox::~MessageBox() = default;

void MessageBox::onButtonClick(Event& e) {
    // A press on the save button, the text or the backdrop ends here without effect.
    if (e.target() != CloseButton.get()) return;
    Stage* stage = this->stage();
    if (!stage) return;
    Events close(Events::CLOSEWINDOW);
    // Tells the listener which box to close.
    close.targetObject = shared();
    stage->dispatchEvent(close);
}

void MessageBox::onAddedToStage(Event&) {
    Stage* stage = this->stage();
    // When the box is added again, the old sheet must go before width() and height() are read: it
    // covers a whole stage and would spoil the centring.
    if (backdrop_) removeChild(backdrop_);
    const double sw = stage->stageWidth(), sh = stage->stageHeight();
    setX(sw / 2 - width() / 2);
    setY(sh / 2 - height() / 2);
    // A nearly transparent sheet over the whole stage takes the clicks meant for what
    // lies under the box.
    backdrop_ = std::make_shared<Sprite>();
    backdrop_->setName("backdrop");
    backdrop_->graphics().beginFill(0x000000, 0.01);
    // The sheet is a child of the box, so it starts at the negated position to reach the stage's
    // corner: a box at x = 365 needs a sheet from -365.
    backdrop_->graphics().drawRect(-x(), -y(), sw, sh);
    backdrop_->graphics().endFill();
    // Index 0 puts the sheet below the window, whose buttons still get their clicks.
    addChildAt(backdrop_, 0);
}

} // namespace vaelgrim
