/*
 * Creates a field without a parent and sets its default format while it is still empty, so text
 * added later takes that format.
 */
#include "shell/TextBlock.h"

#include "platform/display/TextField.h"
#include "shell/mainRoot.h"

namespace vaelgrim {

std::shared_ptr<TextField> makeTextBlock(const std::string& name) {
    auto text = std::make_shared<TextField>();
    text->setName(name);
    text->setSelectable(false);
    text->setMultiline(true);
    text->setWordWrap(true);
    text->setDefaultTextFormat(mainRoot::GlobalTextFormat);
    return text;
}

} // namespace vaelgrim
