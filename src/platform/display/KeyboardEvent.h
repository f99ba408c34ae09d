#pragma once

#include "platform/display/Event.h"

#include <cstdint>

namespace vaelgrim {

// Key event sent to the focused object (the stage when nothing has focus); it bubbles
// to the stage. Key codes are the classic virtual codes: letters 'A'..'Z', digits
// '0'..'9', and the constants below.
class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    static constexpr std::uint32_t BACKSPACE = 8;
    static constexpr std::uint32_t TAB = 9;
    static constexpr std::uint32_t ENTER = 13;
    static constexpr std::uint32_t SHIFT = 16;
    static constexpr std::uint32_t CONTROL = 17;
    static constexpr std::uint32_t ALTERNATE = 18;
    static constexpr std::uint32_t ESCAPE = 27;
    static constexpr std::uint32_t SPACE = 32;
    static constexpr std::uint32_t PAGE_UP = 33;
    static constexpr std::uint32_t PAGE_DOWN = 34;
    static constexpr std::uint32_t END = 35;
    static constexpr std::uint32_t HOME = 36;
    static constexpr std::uint32_t LEFT = 37;
    static constexpr std::uint32_t UP = 38;
    static constexpr std::uint32_t RIGHT = 39;
    static constexpr std::uint32_t DOWN = 40;
    static constexpr std::uint32_t DELETE = 46;

    explicit KeyboardEvent(std::string type, std::uint32_t keyCode = 0, std::uint32_t charCode = 0);

    std::uint32_t keyCode = 0;
    std::uint32_t charCode = 0; // Unicode code point of the character the key types, 0 for none
    bool shiftKey = false;
    bool ctrlKey = false;
    bool altKey = false;

    // Key code for a key name such as "Escape", "Enter", "A", "F1"; 0 when unknown.
    static std::uint32_t keyCodeFromName(const std::string& name);

    std::string toString() const override;
};

} // namespace vaelgrim
