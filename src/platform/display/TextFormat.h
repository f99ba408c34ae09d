#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vaelgrim {

enum class TextAlign { Left, Center, Right, Justify };

// Character and paragraph format of text. Unset fields leave what is already there
// when the format is applied to a text field's text.
struct TextFormat {
    std::optional<std::string> font;
    std::optional<double> size; // pixels
    std::optional<uint32_t> color;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<TextAlign> align;
    std::optional<double> leading;       // extra pixels between lines
    std::optional<double> letterSpacing; // extra pixels between characters
    std::optional<double> leftMargin;
    std::optional<double> rightMargin;
    std::optional<double> indent; // first line of a paragraph

    TextFormat() = default;
    TextFormat(std::string face, double points, uint32_t rgb, bool isBold = false, bool isItalic = false,
               bool isUnderline = false)
        : font(std::move(face)), size(points), color(rgb), bold(isBold), italic(isItalic), underline(isUnderline) {}

    bool operator==(const TextFormat&) const = default;

    // The fields set in `over` replace these.
    TextFormat& merge(const TextFormat& over);
    TextFormat merged(const TextFormat& over) const {
        TextFormat f = *this;
        return f.merge(over);
    }
    // Fields equal in both stay, the others become unset (format of a mixed range).
    TextFormat common(const TextFormat& other) const;

    // Every field set: the text field's starting format.
    static const TextFormat& initial();
};

} // namespace vaelgrim
