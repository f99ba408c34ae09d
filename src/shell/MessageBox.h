#pragma once

#include "platform/display/Sprite.h"

#include <memory>
#include <string>

namespace vaelgrim {

class Event;
class TextField;
class asButton;

// A modal box in the middle of the stage: a red header with the caption, a text and a
// close button; mode 2 adds a confirm button whose click the caller handles. The close
// button sends CLOSEWINDOW on the stage and the application object removes the box.
// Texts are shown as plain text, never read as markup.
class MessageBox : public Sprite {
public:
    MessageBox(int mode, std::string text, std::string caption = defaultCaption(), int w = 550, int h = 250);
    ~MessageBox() override;
    std::string className() const override { return "MessageBox"; }
    // "Message" in the language in use; English while no language file is loaded.
    static std::string defaultCaption();

    std::string Text;
    std::shared_ptr<asButton> CloseButton;
    std::shared_ptr<asButton> SaveButton; // mode 2 only
    double borderWidth;
    int mode;

    const std::shared_ptr<TextField>& header() const { return header_; }
    const std::shared_ptr<TextField>& textField() const { return text_; }
    const std::shared_ptr<Sprite>& backdrop() const { return backdrop_; }

private:
    void onButtonClick(Event& e);
    void onAddedToStage(Event& e);
    std::shared_ptr<Sprite> window_;
    std::shared_ptr<Sprite> backdrop_;
    std::shared_ptr<TextField> header_;
    std::shared_ptr<TextField> text_;
};

} // namespace vaelgrim
