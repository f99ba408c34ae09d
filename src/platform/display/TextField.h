#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/TextFormat.h"

#include <memory>
#include <string>
#include <vector>

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoContext PangoContext;

namespace vaelgrim {

class StyleSheet;

enum class TextFieldAutoSize { None, Left, Center, Right };
enum class TextFieldType { Dynamic, Input };

// Measurements of one laid-out line, in the field's coordinates.
struct TextLineMetrics {
    double x = 0;
    double width = 0;
    double height = 0;
    double ascent = 0;
    double descent = 0;
    double leading = 0;
};

// A box of plain or HTML text laid out with Pango. Its width and height are the box's
// own (setting them does not scale); with autoSize the box follows the text. An Input
// field edits its text from the key and text events it gets while it has the focus.
// Character indexes count Unicode code points.
class TextField : public DisplayObject {
public:
    // Space between the box's edge and the text, on every side.
    static constexpr double kGutter = 2;

    TextField();
    ~TextField() override;
    std::string className() const override { return "TextField"; }

    std::string text() const;
    void setText(const std::string& utf8);
    void appendText(const std::string& utf8);
    std::string htmlText() const;
    void setHtmlText(const std::string& html);
    int length() const { return int(chars_.size()); }

    // Format for text set or typed later; unset fields keep the field's current default.
    const TextFormat& defaultTextFormat() const { return defaultFormat_; }
    void setDefaultTextFormat(const TextFormat& format);
    // Applies the set fields of `format` to characters [begin, end) (all when -1).
    void setTextFormat(const TextFormat& format, int begin = -1, int end = -1);
    // The fields shared by every character of the range (all when -1).
    TextFormat getTextFormat(int begin = -1, int end = -1) const;

    std::shared_ptr<const StyleSheet> styleSheet() const { return styleSheet_; }
    void setStyleSheet(std::shared_ptr<const StyleSheet> sheet);

    TextFieldAutoSize autoSize() const { return autoSize_; }
    void setAutoSize(TextFieldAutoSize v);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    bool multiline() const { return multiline_; }
    void setMultiline(bool v) { multiline_ = v; }
    bool selectable() const { return selectable_; }
    void setSelectable(bool v) { selectable_ = v; }
    TextFieldType type() const { return type_; }
    void setType(TextFieldType v);
    int maxChars() const { return maxChars_; } // 0: no limit
    void setMaxChars(int v) { maxChars_ = std::max(0, v); }
    bool background() const { return background_; }
    void setBackground(bool v);
    uint32_t backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(uint32_t v);
    bool border() const { return border_; }
    void setBorder(bool v);
    uint32_t borderColor() const { return borderColor_; }
    void setBorderColor(uint32_t v);

    // Box size in the parent's space (the box times the scale).
    double width() const override;
    double height() const override;
    void setWidth(double w) override;
    void setHeight(double h) override;

    // Extent of the laid-out text, gutter not included.
    double textWidth() const;
    double textHeight() const;
    int numLines() const;
    TextLineMetrics getLineMetrics(int line) const;
    // Text of one line, its line break included.
    std::string getLineText(int line) const;
    int getLineIndexOfChar(int index) const;
    // Character under a point in local coordinates, -1 when none.
    int getCharIndexAtPoint(double x, double y) const;

    // Selection and caret (caret = end of the selection).
    int selectionBeginIndex() const { return std::min(selAnchor_, caret_); }
    int selectionEndIndex() const { return std::max(selAnchor_, caret_); }
    int caretIndex() const { return caret_; }
    void setSelection(int begin, int end);
    void selectAll() { setSelection(0, length()); }
    // Replaces the selection as typing would (maxChars applies), without a CHANGE event.
    void replaceSelectedText(const std::string& utf8);
    bool hasFocus() const;

    Rect contentBounds() const override;
    bool hitTestContent(const Point& local) const override;
    void drawContent(cairo_t* cr) const override;
    std::optional<std::string> textContent() const override { return text(); }
    bool acceptsTextInput() const override { return type_ == TextFieldType::Input; }

private:
    struct Line {
        int paragraph = 0;
        int lineInParagraph = 0;
        int begin = 0, end = 0; // characters, end excludes the break
        double x = 0, layoutX = 0, top = 0, baseline = 0, width = 0, height = 0, ascent = 0, descent = 0,
               leading = 0;
    };
    struct Paragraph {
        PangoLayout* layout = nullptr;
        int begin = 0, end = 0;
        std::vector<int> byteOfChar; // byte offset in the layout's text per character (+ end)
    };

    void changed();
    // Stores a property that changes only the look, not the layout.
    template <class T> void setDrawn(T& field, T value) {
        if (field == value) return;
        field = value;
        invalidate();
    }
    void ensureLayout() const;
    void freeLayout() const;
    void applyAutoSize();
    TextFormat resolvedDefault() const;
    void insertText(const std::u32string& text, bool userEdit);
    bool handleKey(uint32_t keyCode, bool shift, bool ctrl);
    double caretX(int index, const Line& line) const;
    int lineOf(int index) const;
    void keepCaretVisible();

    std::u32string chars_;
    std::vector<TextFormat> formats_; // one per character, every field set
    TextFormat defaultFormat_;
    std::shared_ptr<const StyleSheet> styleSheet_;
    TextFieldAutoSize autoSize_ = TextFieldAutoSize::None;
    TextFieldType type_ = TextFieldType::Dynamic;
    bool wordWrap_ = false;
    bool multiline_ = false;
    bool selectable_ = true;
    int maxChars_ = 0;
    bool background_ = false;
    uint32_t backgroundColor_ = 0xFFFFFF;
    bool border_ = false;
    uint32_t borderColor_ = 0x000000;
    double boxWidth_ = 100;
    double boxHeight_ = 100;
    int caret_ = 0;
    int selAnchor_ = 0;
    double scrollX_ = 0;

    mutable bool layoutValid_ = false;
    mutable PangoContext* context_ = nullptr;
    mutable std::vector<Paragraph> paragraphs_;
    mutable std::vector<Line> lines_;
    mutable double textWidth_ = 0, textHeight_ = 0;
};

} // namespace vaelgrim
