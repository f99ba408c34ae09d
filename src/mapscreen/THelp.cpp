/*
 * Shows the manual as two alternating views: a list of chapters sorted by title, and one open
 * chapter, as text or as a video. The constructor prepares the controls but puts only the list and
 * the close button on display; showChapter swaps the list for the chapter and the back button, and
 * onBack swaps them again. Text goes from the language settings through chapterMarkup and
 * parseMarkup to renderText, which stacks the blocks in the text panel. A video that cannot start
 * ends in the same renderText, so onBack and onClose handle both outcomes alike.
 */
#include "mapscreen/THelp.h"

#include "kit/Contrast.h"
#include "kit/TScrollPanelEx.h"
#include "kit/TextFit.h"
#include "kit/asButton.h"
#include "platform/app/VideoEvent.h"
#include "platform/app/VideoPlayer.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/StyleSheet.h"
#include "platform/display/TextField.h"
#include "shell/mainRoot.h"
#include "world/Map.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace vaelgrim {

namespace {

constexpr std::uint32_t kCloseRed = 0x990000;

// The mask keeps the 24 colour bits, so 0x990000 gives "#990000" and an alpha byte cannot lengthen
// the string.
std::string hex(std::uint32_t colour) { return fmt::format("#{:06X}", colour & 0xFFFFFF); }

// Callers have to check the result for null, since a number within the group's size may have no
// entry.
const LanguageTexts::Node* chapterNode(int number) {
    return mainRoot::LanguageSettings.node({"HelpChapters", "ID" + std::to_string(number)});
}

} // namespace

// For "%TS(Hi)%TE%Img(map)%imgE" the first pass reads the command "%TS", takes "Hi" up to ")%TE"
// and moves on to position 10; the second reads "%Img" and takes "map". The result is a Text and a
// Picture block, in that order.
std::vector<THelp::Block> THelp::parseMarkup(const std::string& markup) {
    std::string text = markup;
    // The replacements run over the whole text first, so the contents cut out below already carry
    // HTML.
    replaceAll(text, "%SCO_HTMLTitle(", "<span class=\"HTMLTitle\">");
    replaceAll(text, "%SCO_HTMLOrange(", "<span class=\"HTMLOrange\">");
    replaceAll(text, ")%SCC", "</span>");
    replaceAll(text, "%n", "<br>");
    std::vector<Block> blocks;
    std::size_t at = 0;
    while (at < text.size()) {
        // Whatever stands between the last terminator and the next "(" is the command, less its
        // leading spaces. Only spaces may separate two blocks: other text there becomes part of
        // the command, which then matches no block.
        const std::size_t open = text.find('(', at);
        if (open == std::string::npos) break;
        std::size_t start = at;
        while (start < open && text[start] == ' ') ++start;
        const std::string command = text.substr(start, open - start);
        at = open + 1;
        const char* end = command == "%TS" ? ")%TE" : command == "%Img" ? ")%imgE" : nullptr;
        if (!end) continue; // not a block: dropped up to its "("
        // The search is for the whole terminator, so parentheses inside a block's text do not end
        // it.
        const std::size_t close = text.find(end, at);
        const Block::Kind kind = command == "%TS" ? Block::Kind::Text : Block::Kind::Picture;
        // Without its terminator a block takes the rest of the text, and reading ends.
        blocks.push_back({kind, text.substr(at, close == std::string::npos ? std::string::npos : close - at)});
        if (close == std::string::npos) break;
        at = close + std::string(end).size();
    }
    return blocks;
}

// A chapter without a Title child gives its own text as the title. Entries come from the group
// that the Node child names, numbered ID1 up to its size, one per line as title and description; a
// Node child wins over a Description. An unknown number gives an empty string.
std::string THelp::chapterMarkup(int number) {
    const LanguageTexts::Node* node = chapterNode(number);
    if (!node) return {};
    const LanguageTexts::Node* title = node->child("Title");
    std::string markup = "%TS(%SCO_HTMLTitle(" + (title ? title->text() : node->text()) + ")%SCC)%TE";
    if (const LanguageTexts::Node* group = node->child("Node")) {
        std::string entries;
        if (const LanguageTexts::Node* listed = mainRoot::LanguageSettings.node({group->text()}))
            for (std::size_t j = 1; j <= listed->size(); ++j) {
                const std::string key = "ID" + std::to_string(j);
                if (!entries.empty()) entries += "<br>";
                entries += "%SCO_HTMLOrange(" + mainRoot::LanguageSettings.get(group->text(), key, "Title") +
                           ")%SCC - " + mainRoot::LanguageSettings.get(group->text(), key, "Description");
            }
        markup += "%TS(" + entries + ")%TE";
    } else if (const LanguageTexts::Node* description = node->child("Description")) {
        // The description goes in as it stands, so it has to bring its own %TS or %Img blocks;
        // parseMarkup drops bare text.
        markup += description->text();
    }
    return markup;
}

THelp::THelp() {
    setName("Help");
    Stage* stage = mainRoot::_stage;
    const double sw = stage ? stage->stageWidth() : 1280, sh = stage ? stage->stageHeight() : 720;
    const double g = mainRoot::gScale, border = Map::currentBorderWidth();
    const Style& style = mainRoot::style;
    // The reading area is the middle half of the stage both ways. On 1280 by 720 it is 640 by 360
    // at (320, 180), and readW_ becomes 640 - 54 less the border, since the back button reaches
    // 0.075 * 720 = 54 into it.
    areaX_ = 0.25 * sw, areaY_ = 0.25 * sh, areaW_ = 0.5 * sw, areaH_ = 0.5 * sh;
    // Text and pictures keep clear of the back button on the area's top right corner.
    readW_ = areaW_ - 0.075 * sh - border;

    // The backdrop takes every click outside the controls.
    graphics().beginFill(0x000000, 0.9);
    graphics().drawRect(0, 0, sw, sh);
    graphics().endFill();

    // The chapters, sorted by title.
    if (const LanguageTexts::Node* group = mainRoot::LanguageSettings.node({"HelpChapters"}))
        for (std::size_t k = 1; k <= group->size(); ++k) {
            // A gap in the numbering is skipped, and the chapters after it keep their own k. An
            // entry without a Title child counts as a video chapter.
            const LanguageTexts::Node* node = chapterNode(int(k));
            if (!node) continue;
            const LanguageTexts::Node* title = node->child("Title");
            chapters.push_back({int(k), title ? title->text() : node->text(), !title});
        }
    // Titles compare byte by byte, so ASCII capitals come before small letters, and the stable
    // sort leaves equal titles in the order of their numbers.
    std::stable_sort(chapters.begin(), chapters.end(),
                     [](const Chapter& a, const Chapter& b) { return a.title < b.title; });

    list = std::make_shared<TScrollPanelEx>();
    list->setName("chapters");
    list->setWidth(0.7 * sw);
    list->setHeight(0.7 * sh);
    list->setX(0.15 * sw);
    list->setY(0.15 * sh);
    TextFormat look = mainRoot::GlobalTextFormat;
    look.size = std::trunc(look.size.value_or(26)) * 2;
    look.leftMargin = 12 * g; // the number stands clear of the line's left end
    double lineH = 0, y = 0;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        auto line = std::make_shared<TextField>();
        // The name carries the chapter number while the text shows the place in the sorted list:
        // chapter 7 sorted first is named "7" but reads "1." before its title.
        line->setName(std::to_string(chapters[i].number));
        line->setSelectable(false);
        line->setDefaultTextFormat(look);
        line->setBackground(true);
        line->setBackgroundColor(style.blue);
        line->setText(std::to_string(i + 1) + ". " + chapters[i].title);
        // The first row's height, measured before TextFit may shrink its text, serves for all
        // rows, so a row with smaller text keeps the same pitch.
        if (i == 0) lineH = line->textHeight() + 2 * TextField::kGutter;
        line->setWidth(list->width());
        // A long title gets smaller (at worst an ellipsis) rather than running off its row.
        TextFit().apply(*line, list->width() - *look.leftMargin - 2 * TextField::kGutter);
        line->setHeight(lineH);
        line->setY(y);
        y += lineH + border;
        const int number = chapters[i].number;
        line->on(MouseEvent::CLICK, [this, number](Event&) {
            if (list->clickEnabled()) showChapter(number);
        });
        list->addObject(line);
    }
    addChild(list);

    textPanel = std::make_shared<TScrollPanelEx>();
    textPanel->setName("textPanel");
    textPanel->setWidth(areaW_);
    textPanel->setHeight(areaH_);
    textPanel->setX(areaX_);
    textPanel->setY(areaY_);

    // The back button on the reading area's top-right corner.
    const double r = 0.075 * sh;
    backButton = std::make_shared<Sprite>();
    backButton->setName("backButton");
    backButton->setButtonMode(true);
    backButton->graphics().lineStyle(border, style.thirdColor);
    backButton->graphics().beginFill(style.secondColor, 0.8);
    backButton->graphics().drawCircle(0, 0, r);
    backButton->graphics().endFill();
    if (const auto& icon = mainRoot::Textures["Icons"].picture("Destroy"); icon && icon->width() > 0) {
        auto picture = std::make_shared<Bitmap>(icon, true);
        // The circle is drawn around the sprite's origin, so the icon moves back by half its side:
        // r = 54 gives a side of 86.4 and an offset of -43.2.
        const double side = 1.6 * r;
        picture->setScaleX(side / icon->width());
        picture->setScaleY(side / icon->height());
        picture->setX(-side / 2);
        picture->setY(-side / 2);
        backButton->addChild(picture);
    }
    backButton->setX(areaX_ + areaW_);
    backButton->setY(areaY_);
    backButton->on(MouseEvent::CLICK, [this](Event& e) { onBack(&e); });

    closeButton = std::make_shared<asButton>();
    closeButton->setName("closeButton");
    closeButton->setFontSize(26 * g);
    mainRoot::ButtonSkin(*closeButton);
    closeButton->setBackgroundColor(kCloseRed);
    closeButton->setCaption(lang("Buttons", "Button3"));
    closeButton->setWidth(0.5 * sw);
    closeButton->setHeight(80 * g);
    closeButton->setX(0.25 * sw);
    closeButton->setY(sh - 80 * g);
    addChild(closeButton);
    closeButton->on(MouseEvent::CLICK, [this](Event& e) { onClose(e); });
}

// Covers a window destroyed without onClose while a video is open; onBack has reset the pointer
// otherwise.
THelp::~THelp() {
    if (video) video->stop();
}

// Starts from the list view, as onBack is what takes an earlier chapter down. A number that is not
// among the chapters changes nothing.
void THelp::showChapter(int number) {
    auto it = std::find_if(chapters.begin(), chapters.end(), [&](const Chapter& c) { return c.number == number; });
    if (it == chapters.end()) return;
    open_ = number;
    textPanel->content()->setY(0);
    if (it->video) playVideo(*it);
    else renderText(chapterMarkup(number));
    if (list->parent()) removeChild(list.get());
    // Added after the text panel or the video, so that it lies above the corner it overlaps.
    addChild(backButton);
}

// Places blocks top down by a running offset. A block needs its final size by now, because its
// height moves nextY_: heights of 30 and 100 with a border of 4 put the second block at 34 and the
// next one at 138.
void THelp::addBlock(const std::shared_ptr<DisplayObject>& block) {
    block->setY(nextY_);
    textPanel->addObject(block);
    nextY_ += block->height() + Map::currentBorderWidth();
}

void THelp::renderText(const std::string& markup) {
    // The panel is reused from chapter to chapter, so old blocks, scroll position and running
    // offset are reset before new blocks come in.
    textPanel->content()->removeChildren();
    textPanel->content()->setY(0);
    nextY_ = 0;
    auto sheet = std::make_shared<StyleSheet>();
    const double size = std::trunc(mainRoot::GlobalTextFormat.size.value_or(26));
    const std::string font = mainRoot::GlobalTextFormat.font.value_or("Moyenage");
    sheet->setStyle(".HTMLTitle", {{"fontWeight", "bold"},
                                   {"fontSize", fmt::format("{}", size + 2)},
                                   {"color", hex(Contrast::readable(mainRoot::style.thirdColor, 0x000000, Contrast::kTitle))}});
    sheet->setStyle(".HTMLOrange", {{"fontWeight", "bold"},
                                    {"fontSize", fmt::format("{}", size + 2)},
                                    {"color", hex(Contrast::readable(mainRoot::style.orange, 0x000000))}});
    sheet->setStyle("body", {{"fontFamily", font}, {"fontSize", fmt::format("{}", size)}, {"color", "#FFFFFF"}});
    for (const Block& b : parseMarkup(markup)) {
        if (b.kind == Block::Kind::Text) {
            auto field = std::make_shared<TextField>();
            field->setSelectable(false);
            field->setMultiline(true);
            field->setWordWrap(true);
            // The width is fixed and the text wraps, so the height follows the text, and addBlock
            // relies on that height.
            field->setAutoSize(TextFieldAutoSize::Left);
            field->setWidth(readW_);
            field->setStyleSheet(sheet);
            field->setHtmlText("<body>" + b.content + "</body>");
            addBlock(field);
            continue;
        }
        const auto& picture = mainRoot::Textures["Help"].picture(b.content);
        if (!picture || picture->width() <= 0) {
            // A missing picture leaves no gap, since nextY_ has not moved.
            Log::warning("Help: no picture \"{}\" in the group Help; skipped", b.content);
            continue;
        }
        auto bitmap = std::make_shared<Bitmap>(picture->clone(), true);
        // Pictures are shrunk but not enlarged: at a reading width of 580, one 1160 wide gets
        // scale 0.5, and one 380 wide keeps its size and is centred at x = 100.
        const double scale = picture->width() > readW_ ? readW_ / picture->width() : 1;
        bitmap->setScaleX(scale);
        bitmap->setScaleY(scale);
        bitmap->setX((readW_ - picture->width() * scale) / 2);
        addBlock(bitmap);
    }
    addChild(textPanel);
}

void THelp::playVideo(const Chapter& chapter) {
    const std::string file = "Help/" + std::to_string(chapter.number) + ".mp4";
    auto path = FileSystem::instance().resolve(FileSystem::Root::Application, file);
    video = std::make_shared<VideoPlayer>(areaW_, areaH_);
    video->setName("video");
    video->setX(areaX_);
    video->setY(areaY_);
    video->addEventListener(VideoEvent::METADATA, [](Event& e) {
        Log::trace("Help video duration: {}", static_cast<VideoEvent&>(e).duration);
    }).detach();
    addChild(video);
    // play is tried only on a resolved path, and the logged reason comes from whichever of the two
    // steps failed.
    if (!path.ok || !video->play(path.value.string())) {
        // The chapter's text with a line that its video cannot be played.
        Log::error("Help: cannot play {}: {}", file, path.ok ? video->error() : path.error);
        // The player goes only after the log line has read its error. With video reset, onBack
        // finds just the text panel to remove.
        removeChild(video.get());
        video.reset();
        renderText("%TS(%SCO_HTMLTitle(" + chapter.title + ")%SCC)%TE%TS(" + lang("HelpScreen", "videoMissing") +
                   ")%TE");
    }
}

// Each removal checks for a parent first, so this works from a text chapter, from a video and from
// the list itself, where onClose may call it.
void THelp::onBack(Event*) {
    if (!list->parent()) addChild(list);
    if (video) {
        video->stop();
        if (video->parent()) removeChild(video.get());
        video.reset();
    }
    if (textPanel->parent()) removeChild(textPanel.get());
    if (backButton->parent()) removeChild(backButton.get());
    open_ = 0;
}

// keep holds the window to the end of the method, since leaving the parent may release the last
// other reference. onBack goes first to stop an open video, and the click handlers are removed
// because they capture this.
void THelp::onClose(Event&) {
    auto keep = shared();
    onBack();
    backButton->removeEventListeners(MouseEvent::CLICK);
    closeButton->removeEventListeners(MouseEvent::CLICK);
    if (parent()) parent()->removeChild(this);
}

} // namespace vaelgrim
