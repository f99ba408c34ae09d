#pragma once

#include <pango/pango.h>

#include <string>
#include <vector>

namespace vaelgrim {

// The fonts text is drawn with: the files shipped under data/fonts, registered with
// fontconfig as the only fonts, so text looks and measures the same on every machine.
// The faces the game asks for map to bundled families.
class FontLibrary {
public:
    // Registers every font file under `fontDir`. False (logged) when none could be
    // added; text then falls back to the system's fonts.
    static bool initialize(const std::string& fontDir);
    // Called by text before drawing: initialises from $VAELGRIM_DATA_DIR/fonts when
    // nobody did so yet.
    static void ensureInitialized();
    static bool usingBundledFonts();

    // The family to use for a requested face ("Moyenage", "Calibri", a bundled family
    // name); anything unknown or empty gives the default body face.
    static std::string resolve(const std::string& face);
    static std::string defaultFamily();
    // Families registered from the font folder.
    static std::vector<std::string> families();
    // True when the family's fonts have a glyph for every character of `utf8`.
    static bool covers(const std::string& family, const std::string& utf8);

    // The font map text layouts are made from (game thread only).
    static PangoFontMap* fontMap();
    // A new context with fixed rendering options (no hinting), owned by the caller.
    static PangoContext* createContext();
};

} // namespace vaelgrim
