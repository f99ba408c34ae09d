#pragma once

#include <memory>
#include <string>

namespace vaelgrim {

class TextField;

// A block of running text as the screens show descriptions: named `name`, several
// word-wrapped lines in the game's text format, not selectable. The caller places it.
std::shared_ptr<TextField> makeTextBlock(const std::string& name);

} // namespace vaelgrim
