/*
 * Loads a folder of fonts into a private fontconfig configuration, makes that the current one, and
 * hands out Pango contexts built on it. All results live in one shared State: initialize fills it,
 * and resolve, families and usingBundledFonts read it. fontMap, and through it createContext and
 * covers, first calls ensureInitialized, so drawing works without an explicit start. When loading
 * fails, the state keeps what it had and a font map is made on demand from the configuration in
 * force.
 */
#include "platform/display/FontLibrary.h"
#include "platform/display/Utf8.h"

#include "platform/core/Log.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace vaelgrim {

namespace {

constexpr const char* kBodyFamily = "DejaVu Sans";

// Faces named by the game, mapped to the bundled families that stand in for them.
const std::map<std::string, std::string>& faceAliases() {
    // Keys must be lower case, since resolve lowers the requested face before looking it up.
    static const std::map<std::string, std::string> aliases = {
        {"moyenage", "Old Standard TT"}, {"calibri", "Carlito"},
        {"_sans", kBodyFamily},        {"_serif", kBodyFamily},
        {"sans", kBodyFamily},         {"sans-serif", kBodyFamily},
        {"serif", kBodyFamily},        {"times new roman", kBodyFamily},
        {"arial", kBodyFamily},        {"verdana", kBodyFamily},
    };
    return aliases;
}

// Synthetic bold and italic for families that ship a single style.
constexpr const char* kSyntheticStyles = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <match target="font">
    <test name="slant" compare="eq"><const>roman</const></test>
    <test target="pattern" name="slant" compare="not_eq"><const>roman</const></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name><matrix><double>1</double><double>0.2</double><double>0</double><double>1</double></matrix></times>
    </edit>
    <edit name="slant" mode="assign"><const>oblique</const></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more"><const>demibold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
</fontconfig>
)";

// attempted is set by failed tries too, so ensureInitialized does not repeat them; bundled is set
// only by success. fontMap holds a reference owned here.
struct State {
    bool attempted = false;
    bool bundled = false;
    std::vector<std::string> families;
    PangoFontMap* fontMap = nullptr;
};

State& state() {
    static State s;
    return s;
}

std::string lower(std::string s) {
    // tolower is undefined for negative values, so bytes are taken as unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::vector<std::string> listFamilies(FcConfig* config) {
    std::vector<std::string> out;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(config, pattern, os);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            // Only the first family name of each font is taken. The string belongs to the pattern,
            // so it is copied before the set is destroyed.
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
                out.emplace_back(reinterpret_cast<const char*>(family));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pattern);
    // unique drops only neighbouring duplicates, such as the regular and bold files of one family,
    // so the list is sorted first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace

// Shared state other than attempted changes only after every check has passed, so a failed call
// leaves an earlier font map and family list in place. It may be called again with another folder.
bool FontLibrary::initialize(const std::string& fontDir) {
    State& s = state();
    s.attempted = true;
    std::error_code ec;
    if (!std::filesystem::is_directory(fontDir, ec)) {
        Log::warning("Fonts: no font folder at {}; using the system's fonts", fontDir);
        return false;
    }
    // A newly created configuration knows no system folders, and the rules loaded next name none,
    // so the fonts added below are the only ones in it.
    FcConfig* config = FcConfigCreate();
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kSyntheticStyles), FcTrue);
    if (!FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(fontDir.c_str()))) {
        Log::warning("Fonts: cannot register the fonts in {}", fontDir);
        FcConfigDestroy(config);
        return false;
    }
    auto families = listFamilies(config);
    // Adding a folder can succeed without giving any font, so the listing decides.
    if (families.empty()) {
        Log::warning("Fonts: no usable font file in {}; using the system's fonts", fontDir);
        FcConfigDestroy(config);
        return false;
    }
    FcConfigBuildFonts(config);
    // Pango's font maps read the current configuration when they are first used.
    FcConfigSetCurrent(config);
    FcConfigDestroy(config); // the current configuration keeps its own reference
    // The old map was made under the earlier configuration, so it is released and a new one is
    // created after the switch.
    if (s.fontMap) g_object_unref(s.fontMap);
    s.fontMap = pango_cairo_font_map_new();
    s.families = std::move(families);
    s.bundled = true;
    return true;
}

void FontLibrary::ensureInitialized() {
    State& s = state();
    // An explicit initialize, even a failed one, takes precedence over the environment variable.
    // Without the variable the attempt is still marked as made, so it is not looked up again.
    if (s.attempted) return;
    const char* dataDir = std::getenv("VAELGRIM_DATA_DIR");
    if (dataDir && *dataDir)
        initialize(std::string(dataDir) + "/fonts");
    else
        s.attempted = true;
}

bool FontLibrary::usingBundledFonts() {
    return state().bundled;
}

std::string FontLibrary::defaultFamily() {
    return kBodyFamily;
}

std::vector<std::string> FontLibrary::families() {
    return state().families;
}

// Aliases come first, then registered families in their own spelling: "ARIAL" becomes "arial" and
// gives the body family. The state is read as it stands, without initialising, so before the fonts
// are loaded an unknown name comes back unchanged.
std::string FontLibrary::resolve(const std::string& face) {
    std::string key = lower(face);
    auto& aliases = faceAliases();
    if (auto it = aliases.find(key); it != aliases.end()) return it->second;
    for (auto& family : state().families)
        if (lower(family) == key) return family;
    // Without the bundled fonts a system font of that name may still exist.
    if (!state().bundled && !face.empty()) return face;
    return kBodyFamily;
}

bool FontLibrary::covers(const std::string& family, const std::string& utf8) {
    ensureInitialized();
    PangoContext* context = createContext();
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, family.c_str());
    pango_font_description_set_absolute_size(desc, 20 * PANGO_SCALE);
    PangoFont* font = pango_context_load_font(context, desc);
    bool all = font != nullptr;
    if (font) {
        PangoFontDescription* loaded = pango_font_describe(font);
        // Pango loads a substitute when the family is missing, so the name of the font it really
        // chose is compared before glyphs are checked.
        all = lower(pango_font_description_get_family(loaded)) == lower(family);
        pango_font_description_free(loaded);
        // Decoded by the checked decoder: glib's walk reads past the end of bad UTF-8.
        for (char32_t c : Utf8::decode(utf8)) {
            if (!all) break;
            // Spaces and control characters need no glyph. Empty text therefore counts as covered
            // as soon as the family itself is found.
            if (c > U' ') all = pango_font_has_char(font, static_cast<gunichar>(c));
        }
        g_object_unref(font);
    }
    pango_font_description_free(desc);
    g_object_unref(context);
    return all;
}

// The pointer is borrowed: callers must not unref it, and a later successful initialize replaces
// the map.
PangoFontMap* FontLibrary::fontMap() {
    ensureInitialized();
    State& s = state();
    if (!s.fontMap) s.fontMap = pango_cairo_font_map_new();
    return s.fontMap;
}

PangoContext* FontLibrary::createContext() {
    PangoContext* context = pango_font_map_create_context(fontMap());
    cairo_font_options_t* options = cairo_font_options_create();
    // With hinting off for shapes and metrics and glyph positions not rounded below, advances keep
    // their fractions instead of snapping to whole pixels.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    return context;
}

} // namespace vaelgrim
