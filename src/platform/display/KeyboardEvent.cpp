/*
 * Builds key events and turns key names into the codes they carry. A name is tried against the
 * table of named keys, then as a single letter or digit, then as F1 to F15; a name that fits none
 * gives 0.
 */
#include "platform/display/KeyboardEvent.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace vaelgrim {

KeyboardEvent::KeyboardEvent(std::string type, std::uint32_t key, std::uint32_t ch)
    : Event(std::move(type), true, true), keyCode(key), charCode(ch) {}

std::uint32_t KeyboardEvent::keyCodeFromName(const std::string& name) {
    // Lower-casing a copy makes the match ignore case: "Esc" and "ESC" both find "esc" and give
    // 27.
    std::string n = name;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    static const std::pair<const char*, std::uint32_t> named[] = {
        {"backspace", BACKSPACE}, {"tab", TAB},       {"enter", ENTER},         {"return", ENTER},
        {"shift", SHIFT},         {"control", CONTROL}, {"ctrl", CONTROL},      {"alt", ALTERNATE},
        {"escape", ESCAPE},       {"esc", ESCAPE},    {"space", SPACE},         {"pageup", PAGE_UP},
        {"pagedown", PAGE_DOWN},  {"end", END},       {"home", HOME},           {"left", LEFT},
        {"up", UP},               {"right", RIGHT},   {"down", DOWN},           {"delete", DELETE},
    };
    for (const auto& [text, code] : named)
        if (n == text) return code;
    if (n.size() == 1 && std::isalnum(static_cast<unsigned char>(n[0])))
        return static_cast<std::uint32_t>(std::toupper(static_cast<unsigned char>(n[0])));
    // Two digits at most reach stoi, so it cannot overflow. "f5" gives 116, while "f0" and "f16"
    // fall through to 0. A lone "f" was already taken as a letter above.
    if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f' && std::all_of(n.begin() + 1, n.end(), ::isdigit)) {
        int f = std::stoi(n.substr(1));
        if (f >= 1 && f <= 15) return static_cast<std::uint32_t>(111 + f); // F1 = 112
    }
    return 0;
}

std::string KeyboardEvent::toString() const {
    return fmt::format("[KeyboardEvent type=\"{}\" keyCode={} charCode={}]", type(), keyCode, charCode);
}

} // namespace vaelgrim
