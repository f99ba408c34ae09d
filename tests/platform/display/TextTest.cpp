/*
 * Checks text fields from measuring to drawing: automatic sizing, wrapping, tabs and line metrics,
 * then decoding of UTF-8, the supported HTML and CSS, formats on ranges of characters, keyboard
 * input and rendered pixels. Sizes are compared with each other or with the field's own metrics
 * rather than with fixed numbers, as glyph widths depend on the font. Positions in text count
 * characters, not bytes, and ranges leave out their end. Input tests send keys through a stage,
 * which passes them to the field that has focus.
 */
#include "platform/display/BitmapData.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/StyleSheet.h"
#include "platform/display/TextField.h"
#include "platform/display/Utf8.h"

#include <gtest/gtest.h>

namespace vaelgrim {
namespace {

std::shared_ptr<TextField> field(const std::string& text, double size = 20) {
    auto tf = std::make_shared<TextField>();
    // The format comes before the text because a default format takes effect only for text set
    // after it.
    tf->setDefaultTextFormat(TextFormat("", size, 0x000000));
    tf->setText(text);
    return tf;
}

TEST(TextMeasure, AutoSizeFollowsTheTextWithItsGutter) {
    auto tf = field("Hello");
    tf->setAutoSize(TextFieldAutoSize::Left);
    EXPECT_GT(tf->textWidth(), 20);
    // The gutter is 2 on each side, so the box is 4 larger than the text both ways.
    EXPECT_NEAR(tf->width(), tf->textWidth() + 4, 1e-9);
    EXPECT_NEAR(tf->height(), tf->textHeight() + 4, 1e-9);
    double shortWidth = tf->width();
    tf->setText("Hello, world");
    EXPECT_GT(tf->width(), shortWidth);
    // A bigger font measures bigger.
    auto big = field("Hello", 40);
    big->setAutoSize(TextFieldAutoSize::Left);
    // Doubling the font size should about double the height. The factor of 1.6 leaves room for
    // rounding in the metrics.
    EXPECT_GT(big->textHeight(), tf->textHeight() * 1.6);
}

TEST(TextMeasure, AutoSizeCenterAndRightKeepTheirAnchor) {
    struct Case {
        TextFieldAutoSize mode;
        double anchor; // 0 left edge, 0.5 centre, 1 right edge
    };
    for (Case c : {Case{TextFieldAutoSize::Left, 0}, Case{TextFieldAutoSize::Center, 0.5},
                   Case{TextFieldAutoSize::Right, 1}}) {
        auto tf = field("");
        tf->setX(100);
        tf->setWidth(200);
        // This is the point that must not move: x = 100 for left, 200 for centre and 300 for
        // right. The box grows or shrinks around it when the text changes.
        double before = 100 + 200 * c.anchor;
        tf->setAutoSize(c.mode);
        tf->setText("Some caption");
        EXPECT_NEAR(tf->x() + tf->width() * c.anchor, before, 1e-6) << int(c.mode);
    }
}

TEST(TextMeasure, WordWrapBreaksInsideTheBoxAndNoneClipsWithoutResizing) {
    auto tf = field("one two three four five six seven eight");
    tf->setWidth(90);
    tf->setHeight(30);
    // Without word wrap only a line break starts a new line, however narrow the box is.
    EXPECT_EQ(tf->numLines(), 1);
    tf->setWordWrap(true);
    EXPECT_GT(tf->numLines(), 3);
    EXPECT_EQ(tf->width(), 90);
    EXPECT_EQ(tf->height(), 30); // autoSize none: the box stays, the text is cut
    // A width of 90 less the gutter of 4 leaves 86, and the extra half pixel allows for rounding.
    for (int i = 0; i < tf->numLines(); ++i)
        EXPECT_LE(tf->getLineMetrics(i).width, 86.5);
    tf->setAutoSize(TextFieldAutoSize::Left);
    // With wrapping on, the width is given by the caller and automatic sizing changes only the
    // height.
    EXPECT_EQ(tf->width(), 90);
    EXPECT_NEAR(tf->height(), tf->textHeight() + 4, 1e-9);
    EXPECT_GT(tf->height(), 30);
    // Widening the wrapped field afterwards rewraps it and its height follows.
    double tall = tf->height();
    tf->setWidth(600);
    EXPECT_EQ(tf->numLines(), 1);
    EXPECT_NEAR(tf->height(), tf->textHeight() + 4, 1e-9);
    EXPECT_LT(tf->height(), tall);
}

TEST(TextMeasure, TabStopsLieOneEmApart) {
    // Texts indent with runs of tabs: each tab reaches the next stop of the font's size.
    for (double size : {12.0, 20.0, 40.0}) {
        const double plain = field("x", size)->textWidth();
        // Taking off the width of the plain letter leaves the tabs alone: at size 20 one tab adds
        // 20 and two add 40.
        EXPECT_NEAR(field("\tx", size)->textWidth() - plain, size, 1) << size;
        EXPECT_NEAR(field("\t\tx", size)->textWidth() - plain, 2 * size, 1) << size;
    }
}

TEST(TextMeasure, LineMetricsAndLineText) {
    auto tf = field("first\nsecond line");
    ASSERT_EQ(tf->numLines(), 2);
    auto m0 = tf->getLineMetrics(0), m1 = tf->getLineMetrics(1);
    EXPECT_NEAR(m0.ascent + m0.descent, m0.height, 1e-9);
    EXPECT_GT(m1.width, m0.width);
    // A line's text keeps the break that ends it. That break is character 5, so character 7
    // belongs to the second line.
    EXPECT_EQ(tf->getLineText(0), "first\n");
    EXPECT_EQ(tf->getLineText(1), "second line");
    EXPECT_EQ(tf->getLineIndexOfChar(7), 1);
    EXPECT_NEAR(tf->textHeight(), m0.height + m1.height, 1e-6);
}

TEST(TextUtf8, MalformedBytesAreSkippedAndTheGoodTextKept) {
    // The first case holds only well-formed sequences of one to four bytes. The others each break
    // one rule and must lose just the bad bytes.
    struct Case {
        const char* bytes;
        std::u32string text;
    } cases[] = {
        {"\xD0\x9F\xD1\x80\xD0\xB8 \xE2\x82\xAC\xF0\x9F\x98\x80", U"\u041F\u0440\u0438 \u20AC\U0001F600"},
        {"\xC3\x41", U"A"},             // a lead byte without its continuation
        {"\xED\xA0\x80\x5A", U"Z"},     // a surrogate
        {"\xC0\xAF\x62", U"b"},         // overlong
        {"\xF4\x90\x80\x80\x63", U"c"}, // beyond U+10FFFF
        {"d\xE2\x82", U"d"},            // cut short at the end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8::decode(c.bytes), c.text) << c.bytes;
        // The field must store the cleaned text, so what it gives back is valid UTF-8 even when
        // its input was not.
        EXPECT_EQ(field(c.bytes)->text(), Utf8::encode(c.text)) << c.bytes;
    }
}

TEST(TextHtml, SubsetTagsGiveTextAndFormats) {
    auto tf = field("");
    tf->setHtmlText(
        "<b>Bold</b> <i>it</i> <u>u</u> <font color=\"#FF0000\" size=\"30\" face=\"Calibri\">red</font>"
        "<br>next &lt;tag&gt; &amp; &#1046;");
    EXPECT_EQ(tf->text(), "Bold it u red\nnext <tag> & \xD0\x96");
    EXPECT_TRUE(tf->getTextFormat(0, 4).bold.value());
    // Character 4 is the space after the bold word, which shows that the tag's effect stops right
    // at its end.
    EXPECT_FALSE(tf->getTextFormat(4, 5).bold.value());
    EXPECT_TRUE(tf->getTextFormat(5, 7).italic.value());
    EXPECT_TRUE(tf->getTextFormat(8, 9).underline.value());
    TextFormat red = tf->getTextFormat(10, 13);
    EXPECT_EQ(red.color.value(), 0xFF0000u);
    EXPECT_EQ(red.size.value(), 30);
    EXPECT_EQ(red.font.value(), "Calibri");
    EXPECT_EQ(tf->getTextFormat(14, 15).size.value(), 20);   // back to the default after </font>
    // When the characters of a range disagree, the attribute is left without a value, so callers
    // must check has_value() before reading it.
    EXPECT_FALSE(tf->getTextFormat(0, 14).bold.has_value()); // mixed range
}

TEST(TextHtml, MalformedMarkupAndExtremeSizesStillLayOut) {
    struct Case {
        const char* html;
        const char* text;
    } cases[] = {
        {"<b>open <i>never closed", "open never closed"},
        {"</b></p>stray <unknown a=1>kept</unknown>", "stray kept"},
        {"&bogus; &#xD800;&#0; a < b", "&bogus; &#0; a < b"}, // a lone < is text
        {"<font size=\"-50\">tiny</font>", "tiny"},
    };
    for (const auto& c : cases) {
        auto tf = field("");
        tf->setHtmlText(c.html);
        // Unclosed and stray tags do not lose text, and an unknown tag vanishes while its content
        // stays. An unknown entity is kept as typed, but the surrogate &#xD800; disappears.
        EXPECT_EQ(tf->text(), c.text) << c.html;
        EXPECT_GE(tf->numLines(), 1) << c.html;
    }
    // A size far beyond any screen is laid out at a bounded size rather than overflowing.
    auto huge = field("");
    huge->setHtmlText("<font size=\"100000000\">x</font>");
    auto big = field("");
    big->setHtmlText("<font size=\"200\">x</font>");
    // The limit on font size lies above 200, so ordinary large sizes are not cut down by it.
    EXPECT_GT(huge->textHeight(), big->textHeight());
    EXPECT_LT(huge->textHeight(), 1e5);
}

TEST(TextHtml, ParagraphsAlignAndDoNotAddTrailingBreaks) {
    auto tf = field("");
    tf->setWidth(300);
    tf->setHtmlText("<p align=\"center\">mid</p><p align=\"right\">end</p><p>left</p>");
    // Breaks stand between paragraphs only: three paragraphs give two breaks and three lines.
    EXPECT_EQ(tf->text(), "mid\nend\nleft");
    ASSERT_EQ(tf->numLines(), 3);
    auto c = tf->getLineMetrics(0), r = tf->getLineMetrics(1), l = tf->getLineMetrics(2);
    EXPECT_NEAR(c.x + c.width / 2, 150, 1.0);
    // The right edge is the width of 300 less the gutter of 2. The centred line sits around 300 /
    // 2 = 150.
    EXPECT_NEAR(r.x + r.width, 298, 1.0);
    EXPECT_NEAR(l.x, 2, 1e-6);
}

TEST(TextHtml, StyleSheetClassesAndBody) {
    auto sheet = std::make_shared<StyleSheet>();
    // Both spellings of property names are accepted, with or without px, and the last declaration
    // in a rule may lack its semicolon.
    ASSERT_TRUE(sheet->parseCSS(".HTMLTitle { color: #6633CC; font-weight: bold; font-size: 28; }\n"
                                ".HTMLOrange{color:#CC6600;fontWeight:bold;fontSize:28px}\n"
                                "body { color: #FFFFFF; fontSize: 26; }"));
    auto tf = field("");
    tf->setStyleSheet(sheet);
    tf->setHtmlText(
        "<body><span class=\"HTMLTitle\">Title</span> plain <span class='HTMLOrange'>or</span></body>");
    EXPECT_EQ(tf->text(), "Title plain or");
    TextFormat title = tf->getTextFormat(0, 5);
    EXPECT_EQ(title.color.value(), 0x6633CCu);
    EXPECT_TRUE(title.bold.value());
    EXPECT_EQ(title.size.value(), 28);
    TextFormat body = tf->getTextFormat(6, 11);
    EXPECT_EQ(body.color.value(), 0xFFFFFFu);
    EXPECT_EQ(body.size.value(), 26);
    // The body rule gives colour and size to text outside the spans, but the bold of the title
    // must not carry over to it.
    EXPECT_FALSE(body.bold.value());
    EXPECT_EQ(tf->getTextFormat(12, 14).color.value(), 0xCC6600u);
    // A rule that is never closed makes parsing report failure.
    EXPECT_FALSE(sheet->parseCSS(".broken { color: red"));
}

TEST(TextFormatTest, DefaultAndAppliedFormats) {
    auto tf = field("abc");
    tf->setDefaultTextFormat(TextFormat("", 30, 0x00FF00));
    // The new default applies to text set later, not to what is there.
    EXPECT_EQ(tf->getTextFormat().size.value(), 20);
    TextFormat bold;
    bold.bold = true;
    // The range from 1 to 2 covers only the middle letter, and a format with just bold set leaves
    // the other attributes as they are.
    tf->setTextFormat(bold, 1, 2);
    EXPECT_TRUE(tf->getTextFormat(1, 2).bold.value());
    EXPECT_FALSE(tf->getTextFormat(0, 1).bold.value());
    tf->setText("xyz");
    EXPECT_EQ(tf->getTextFormat().size.value(), 30);
    EXPECT_EQ(tf->getTextFormat().color.value(), 0x00FF00u);
    // New text starts from the default format, so bold applied to the old characters is gone.
    EXPECT_FALSE(tf->getTextFormat().bold.value());
}

TEST(TextInput, TypingEditingSelectAllAndMaxChars) {
    auto stage = std::make_shared<Stage>(400, 300);
    auto tf = stage->addChild(field(""));
    tf->setType(TextFieldType::Input);
    tf->setWidth(200);
    tf->setHeight(30);
    tf->setMaxChars(8);
    int changes = 0;
    tf->on(Event::CHANGE, [&](Event&) { ++changes; });
    // Typed text goes to the focused field, so nothing below would arrive without this.
    stage->setFocus(tf);
    ASSERT_TRUE(tf->hasFocus());
    stage->textInput("Squad");
    EXPECT_EQ(tf->text(), "Squad");
    EXPECT_EQ(tf->caretIndex(), 5);
    stage->textInput(" one two");
    // 5 characters are there and 8 more are typed, so only the first 3 fit.
    EXPECT_EQ(tf->text(), "Squad on"); // cut at maxChars
    stage->keyDown(KeyboardEvent::BACKSPACE);
    EXPECT_EQ(tf->text(), "Squad o");
    stage->keyDown(KeyboardEvent::HOME);
    stage->keyDown(KeyboardEvent::DELETE);
    EXPECT_EQ(tf->text(), "quad o");
    stage->keyDown('A', 'a', false, true);
    // This key combination selects all 6 characters, and the next text typed replaces the whole
    // selection.
    EXPECT_EQ(tf->selectionBeginIndex(), 0);
    EXPECT_EQ(tf->selectionEndIndex(), 6);
    stage->textInput("\xD0\x9E\xD1\x82\xD1\x80\xD1\x8F\xD0\xB4"); // Cyrillic replaces the selection
    EXPECT_EQ(tf->text(), "\xD0\x9E\xD1\x82\xD1\x80\xD1\x8F\xD0\xB4");
    // The text takes 10 bytes but counts as 5 characters.
    EXPECT_EQ(tf->length(), 5);
    // Two insertions, Backspace, Delete and the replacement make 5. Moving the caret and selecting
    // do not change the text and send no event.
    EXPECT_EQ(changes, 5);
    // A single-line field drops typed line breaks.
    stage->textInput("\n");
    EXPECT_EQ(tf->length(), 5);
}

TEST(TextInput, DynamicFieldIgnoresTyping) {
    auto stage = std::make_shared<Stage>(400, 300);
    auto tf = stage->addChild(field("fixed"));
    stage->setFocus(tf);
    stage->textInput("x");
    // Focus alone is not enough: a field that was not made an input field keeps its text.
    EXPECT_EQ(tf->text(), "fixed");
}

TEST(TextRender, GlyphsAreDrawnInTheTextColourAndBackgroundFills) {
    auto tf = field("MMMM", 30);
    tf->setDefaultTextFormat(TextFormat("", 30, 0xFF0000));
    // The text is set again because the new default colour does not reach characters already
    // there.
    tf->setText("MMMM");
    tf->setAutoSize(TextFieldAutoSize::Left);
    tf->setBackground(true);
    tf->setBackgroundColor(0x0000FF);
    // The sizes are cut down to whole pixels, so the background covers every pixel of the bitmap.
    BitmapData bmp(int(tf->width()), int(tf->height()));
    bmp.paint([&](cairo_t* cr) { tf->drawContent(cr); });
    int red = 0, blue = 0;
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x) {
            uint32_t p = bmp.getPixel32(x, y);
            // Only exact matches count. Smoothed glyph edges mix red and blue and fall into
            // neither group.
            if (p == 0xFFFF0000u) ++red;
            if (p == 0xFF0000FFu) ++blue;
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(blue, 50);
    // The corner lies in the gutter, where no glyph is expected, so it shows the plain background.
    EXPECT_EQ(bmp.getPixel32(0, 0), 0xFF0000FFu);
}

} // namespace
} // namespace vaelgrim
