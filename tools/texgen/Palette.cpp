/*
 * Turns names into colours through three fixed tables: shaded tones for glyphs, single colours,
 * and centre and edge pairs for backdrops. Each table is a static inside its function, built on
 * the first call and kept for later ones, and callers receive copies. An unknown name throws
 * instead of falling back to a default, so a misspelt option shows up at once.
 */
#include "Palette.h"

#include <map>
#include <stdexcept>

namespace vaelgrim {

namespace {

// Shared by nearly all tones and by the colour "rim". The tables copy it when they are first
// built, so tone and colour should not be called from another file's static initialiser, which may
// run before this one.
const Rgb kRim = Rgb::hex(0x1A120D);

}  // namespace

Tone Palette::tone(const std::string& name) {
    // The braces fill Tone by position: light, dark, rim, glow, glow strength. Reordering the
    // fields of the struct would recolour glyphs without a compile error. A row that leaves out
    // the last number, as "ink" does, gets the default strength of 0.0, so it has no halo.
    static const std::map<std::string, Tone> tones = {
        {"bone", {Rgb::hex(0xF4EBD3), Rgb::hex(0xA38B62), kRim, Rgb::hex(0xFFE6A8), 0.0}},
        {"parchment", {Rgb::hex(0xEDD9A6), Rgb::hex(0x9A7543), kRim, Rgb::hex(0xFFD27A), 0.0}},
        {"gold", {Rgb::hex(0xFFE69A), Rgb::hex(0xA5631A), kRim, Rgb::hex(0xFFC457), 0.35}},
        {"brass", {Rgb::hex(0xF0D28A), Rgb::hex(0x7E5A22), kRim, Rgb::hex(0xFFC457), 0.0}},
        {"iron", {Rgb::hex(0xDCE1E6), Rgb::hex(0x535A62), kRim, Rgb::hex(0xBFD6FF), 0.0}},
        {"steel", {Rgb::hex(0xF2F5F8), Rgb::hex(0x6E7A86), kRim, Rgb::hex(0xBFD6FF), 0.2}},
        {"copper", {Rgb::hex(0xF0B07A), Rgb::hex(0x7A3A18), kRim, Rgb::hex(0xFF9A50), 0.0}},
        {"wood", {Rgb::hex(0xCF9C64), Rgb::hex(0x5A3519), kRim, Rgb::hex(0xFFC457), 0.0}},
        {"leather", {Rgb::hex(0xB98456), Rgb::hex(0x4E2C17), kRim, Rgb::hex(0xFFC457), 0.0}},
        {"blood", {Rgb::hex(0xF0525A), Rgb::hex(0x6B070D), kRim, Rgb::hex(0xFF2A2A), 0.3}},
        {"ruby", {Rgb::hex(0xFF8A8A), Rgb::hex(0x8A0A18), kRim, Rgb::hex(0xFF4040), 0.4}},
        {"ghost", {Rgb::hex(0xD4FFD8), Rgb::hex(0x2F8A55), kRim, Rgb::hex(0x6CFF9A), 0.45}},
        {"venom", {Rgb::hex(0xD8F57A), Rgb::hex(0x4C7A12), kRim, Rgb::hex(0xB8FF50), 0.35}},
        {"purple", {Rgb::hex(0xD9B8FF), Rgb::hex(0x4A2384), kRim, Rgb::hex(0xA066FF), 0.45}},
        {"fire", {Rgb::hex(0xFFF0A8), Rgb::hex(0xD2401A), kRim, Rgb::hex(0xFF8A2A), 0.5}},
        {"ember", {Rgb::hex(0xFF9A5A), Rgb::hex(0x6E0A0A), kRim, Rgb::hex(0xFF3A10), 0.5}},
        {"frost", {Rgb::hex(0xEAF8FF), Rgb::hex(0x4A7FA8), kRim, Rgb::hex(0x9ADCFF), 0.4}},
        {"night", {Rgb::hex(0xB6C6E8), Rgb::hex(0x2E3C62), kRim, Rgb::hex(0x7090FF), 0.25}},
        {"forest", {Rgb::hex(0xB4DC92), Rgb::hex(0x2B5226), kRim, Rgb::hex(0x90FF70), 0.0}},
        {"moss", {Rgb::hex(0x9CB878), Rgb::hex(0x34461F), kRim, Rgb::hex(0x90FF70), 0.0}},
        {"stone", {Rgb::hex(0xD2CCBE), Rgb::hex(0x5C564D), kRim, Rgb::hex(0xFFE6A8), 0.0}},
        {"ash", {Rgb::hex(0x9A9290), Rgb::hex(0x2E2A2A), kRim, Rgb::hex(0xFF5020), 0.0}},
        {"ink", {Rgb::hex(0x5A4636), Rgb::hex(0x1E140E), Rgb::hex(0x0C0806), Rgb::hex(0x000000)}},
        {"azure", {Rgb::hex(0xB8E4FF), Rgb::hex(0x1E5A9A), kRim, Rgb::hex(0x60B0FF), 0.4}},
    };
    auto it = tones.find(name);
    if (it == tones.end()) {
        throw std::runtime_error("unknown tone \"" + name + "\"");
    }
    return it->second;
}

Rgb Palette::colour(const std::string& name) {
    // A name here need not match the tone of the same name: "bone" is the single shade 0xE8DCC0,
    // while the tone runs from 0xF4EBD3 down to 0xA38B62.
    static const std::map<std::string, Rgb> colours = {
        {"rim", kRim},
        {"black", Rgb::hex(0x0B0909)},
        {"bone", Rgb::hex(0xE8DCC0)},
        {"parchment", Rgb::hex(0xD9C48F)},
        {"candle", Rgb::hex(0xFFD27A)},
        {"blood", Rgb::hex(0x990000)},
        {"purple", Rgb::hex(0x6633CC)},
        {"green", Rgb::hex(0x2E7D4F)},
        {"gold", Rgb::hex(0xE0A840)},
        {"iron", Rgb::hex(0x7A8088)},
        {"witchfire", Rgb::hex(0x6CFF9A)},
        {"hellfire", Rgb::hex(0xFF5A1A)},
    };
    auto it = colours.find(name);
    if (it == colours.end()) {
        throw std::runtime_error("unknown colour \"" + name + "\"");
    }
    return it->second;
}

void Palette::backdrop(const std::string& name, Rgb& centre, Rgb& edge) {
    static const std::map<std::string, std::pair<uint32_t, uint32_t>> backdrops = {
        {"stone", {0x5B5248, 0x17130F}},
        {"crypt", {0x2F4A3A, 0x080F0B}},
        {"velvet", {0x4A2A6E, 0x0E0717}},
        {"blood", {0x6E1116, 0x140305}},
        {"night", {0x26355A, 0x06080F}},
        {"parchment", {0xC9AE78, 0x5A4225}},
        {"ember", {0x7A2E10, 0x120604}},
        {"earth", {0x5A4330, 0x140D08}},
        {"ash", {0x4A4446, 0x0E0C0D}},
    };
    auto it = backdrops.find(name);
    if (it == backdrops.end()) {
        throw std::runtime_error("unknown backdrop \"" + name + "\"");
    }
    // Both results are written only after the lookup has succeeded, so an unknown name leaves the
    // caller's two colours as they were. The table holds plain numbers, and 0x5B5248 becomes r =
    // 91 / 255, about 0.357.
    centre = Rgb::hex(it->second.first);
    edge = Rgb::hex(it->second.second);
}

}  // namespace vaelgrim
