// Text: the three faces in Latin and Cyrillic, the HTML subset with a style sheet,
// wrapping, alignment, autoSize modes and an input field with a selection.
#include "GalleryPage.h"

#include "platform/display/Shape.h"
#include "platform/display/StyleSheet.h"
#include "platform/display/TextField.h"

namespace vaelgrim {
namespace {

// Registers two text pages: one compares font faces in plain and styled text, the other exercises
// HTML with a style sheet, paragraph alignment, automatic sizing and an input field. This helper
// serves the faces page and returns a field already on the stage, with its format and sizing in
// place, so that the caller only has to add plain text or HTML. The second page sets up its fields
// itself because each needs different sizing. Only the second page has probes; on the first, a
// pixel check compares nothing.
std::shared_ptr<TextField> text(Stage& stage, double x, double y, double size, const std::string& face) {
    auto tf = stage.addChild(std::make_shared<TextField>());
    tf->setDefaultTextFormat(TextFormat(face, size, 0xFFFFFF));
    tf->setAutoSize(TextFieldAutoSize::Left);
    tf->setSelectable(false);
    tf->setX(x);
    tf->setY(y);
    return tf;
}

GalleryPage::Registration faces("text-faces", [](Stage& stage) {
    double y = 30;
    for (const char* face : {"Moyenage", "Calibri", ""}) {
        auto tf = text(stage, 40, y, 30, face);
        tf->setText(std::string(*face ? face : "default face") +
                    ": New Game Load Exit \xE2\x80\x94 \xD0\x9D\xD0\xBE\xD0\xB2\xD0\xB0\xD1\x8F "
                    "\xD0\xB8\xD0\xB3\xD1\x80"
                    "\xD0\xB0 \xD0\x97\xD0\xB0\xD0\xB3\xD1\x80\xD1\x83\xD0\xB7\xD0\xB8\xD1\x82\xD1\x8C "
                    "\xD0\x92\xD1\x8B\xD1\x85\xD0\xBE\xD0\xB4");
        auto bold = text(stage, 40, y + 45, 22, face);
        bold->setHtmlText("<b>bold \xD0\xB6\xD0\xB8\xD1\x80\xD0\xBD\xD1\x8B\xD0\xB9</b> <i>italic "
                          "\xD0\xBA\xD1\x83\xD1\x80\xD1\x81\xD0\xB8\xD0\xB2</i> <u>underline</u>");
        // A block holds a line of size 30 and, 45 pixels below, a styled one of size 22. Blocks
        // start at 30, 140 and 250, which leaves the space from 400 on free for the version line.
        y += 110;
    }
    auto version = stage.addChild(std::make_shared<TextField>());
    // Only weight, size and colour are set; the face stays at the format's default.
    TextFormat vf;
    vf.bold = true;
    vf.size = 26;
    vf.color = 0xFF0000;
    version->setDefaultTextFormat(vf);
    version->setAutoSize(TextFieldAutoSize::Left);
    version->setText("Beta 0.9.6 FREE Version");
    version->setX(40);
    version->setY(400);
});

GalleryPage::Registration html(
    "text-html",
    [](Stage& stage) {
        auto sheet = std::make_shared<StyleSheet>();
        // The adjacent literals join into one sheet. Names with a leading dot match the class
        // attributes in the HTML below, and body styles the text outside those spans.
        sheet->parseCSS(".HTMLTitle { color: #6633CC; font-weight: bold; font-size: 28; }"
                        ".HTMLOrange { color: #CC6600; font-weight: bold; font-size: 28; }"
                        "body { color: #FFFFFF; font-size: 26; }");
        auto help = stage.addChild(std::make_shared<TextField>());
        // With word wrap on, this width is where lines break. No height is given, as autoSize is
        // left to find it from the wrapped text.
        help->setWidth(500);
        help->setWordWrap(true);
        help->setMultiline(true);
        help->setSelectable(false);
        help->setAutoSize(TextFieldAutoSize::Left);
        // The sheet is attached before the HTML that refers to its classes.
        help->setStyleSheet(sheet);
        help->setHtmlText(
            "<body><span class=\"HTMLTitle\">The capital</span><br><span class=\"HTMLOrange\">Altar</span>"
            " - raises undead from bones.<br><span class=\"HTMLOrange\">\xD0\x90\xD0\xBB\xD1\x82\xD0\xB0"
            "\xD1\x80\xD1\x8C</span> - \xD0\xBF\xD0\xBE\xD0\xB4\xD0\xBD\xD0\xB8\xD0\xBC\xD0\xB0\xD0\xB5"
            "\xD1\x82 \xD0\xBD\xD0\xB5\xD0\xB6\xD0\xB8\xD1\x82\xD1\x8C \xD0\xB8\xD0\xB7 \xD0\xBA\xD0\xBE"
            "\xD1\x81\xD1\x82\xD0\xB5\xD0\xB9. A long line that wraps inside the reading area.</body>");
        help->setX(30);
        help->setY(30);

        auto para = stage.addChild(std::make_shared<TextField>());
        para->setDefaultTextFormat(TextFormat("", 20, 0xFFFFFF));
        // This field keeps a fixed size, since centre and right alignment need a box wider than
        // the text to be visible. The font tags override the default size 20 for their own text
        // only, and the entities in the last paragraph come out as "break & <entities>".
        para->setWidth(400);
        para->setHeight(160);
        para->setBorder(true);
        para->setBorderColor(0x999999);
        para->setHtmlText(
            "<p align=\"left\">left</p><p align=\"center\"><font color=\"#FFCC00\">centre</font></p>"
            "<p align=\"right\"><font size=\"28\" face=\"Moyenage\">right</font></p>"
            "<p>line<br>break &amp; &lt;entities&gt;</p>");
        para->setX(580);
        para->setY(30);

        struct Mode {
            TextFieldAutoSize mode;
            const char* name;
        };
        double y = 360;
        for (Mode m : {Mode{TextFieldAutoSize::None, "none"}, Mode{TextFieldAutoSize::Left, "left"},
                       Mode{TextFieldAutoSize::Center, "center"}, Mode{TextFieldAutoSize::Right, "right"}}) {
            // The outline marks the 300x40 box the field starts with, so any resizing or shift by
            // the mode shows against it. It is added first and therefore lies beneath the field.
            auto frame = stage.addChild(std::make_shared<Shape>());
            frame->graphics().lineStyle(1, 0x666666);
            frame->graphics().drawRect(580, y, 300, 40);
            auto tf = stage.addChild(std::make_shared<TextField>());
            tf->setDefaultTextFormat(TextFormat("Calibri", 22, 0xFFFFFF));
            tf->setBackground(true);
            tf->setBackgroundColor(0x336699);
            tf->setX(580);
            tf->setY(y);
            tf->setWidth(300);
            tf->setHeight(40);
            // Mode and text come after position and size, so all four fields start from the same
            // box. For "none" the box must stay 300 wide: the probe at (860, 395) expects
            // background colour 280 pixels from its left edge, far beyond the short text.
            tf->setAutoSize(m.mode);
            tf->setText(std::string("autoSize ") + m.name);
            y += 60;
        }

        auto input = stage.addChild(std::make_shared<TextField>());
        input->setType(TextFieldType::Input);
        input->setDefaultTextFormat(TextFormat("", 22, 0xFFFFFF));
        input->setBackground(true);
        input->setBackgroundColor(0x003333);
        input->setWidth(400);
        input->setHeight(34);
        input->setX(30);
        input->setY(620);
        input->setText("NewGame_Start.sav");
        stage.setFocus(input);
        // Needs the text to be there already: characters 0 up to but not including 7 are
        // "NewGame". The probe at (420, 640) lies near the right end, clear of both text and
        // selection.
        input->setSelection(0, 7);
        GalleryPage::caption(stage, "input field with focus and a selection", 30, 660);
    },
    {{860, 395, 0x336699}, {420, 640, 0x003333}});

} // namespace
} // namespace vaelgrim
