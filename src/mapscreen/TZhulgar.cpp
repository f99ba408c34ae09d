/*
 * Shows the hero's skills as rows of cards and lets the player spend skill points on them. The
 * constructor hides the map's panels and builds the whole screen; onClose() brings the panels back
 * and announces the closing on the stage. A click goes to onSkillClick(), which shows the
 * description and, while points are left, takes two clicks to spend one: arm() asks, spend()
 * passes the point to the hero and redraws what changed. The skillCards map holds each card's
 * armed state, and at most one card is armed at a time.
 */
#include "mapscreen/TZhulgar.h"

#include "kit/CardA.h"
#include "kit/Events.h"
#include "kit/TextFit.h"
#include "kit/Tools.h"
#include "platform/core/Log.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/TextBlock.h"
#include "shell/mainRoot.h"
#include "world/records/HeroSkillRecord.h"
#include "world/interfaces/IMainPanel.h"
#include "world/Map.h"
#include "world/rules/THero.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vaelgrim {

namespace {

constexpr std::uint32_t kArmed = 0x339933;
constexpr std::uint32_t kCloseRed = 0x990000;
constexpr double kLeastWordSize = 7; // pixels: a long word still reads on a card at this size

// The width and height a text takes on one line in the field's look.
struct Extent {
    double width = 0, height = 0;
};
// Measures with a throwaway field that has no wrapping, so the width is that of the unbroken text
// and the fields on screen stay untouched.
Extent measure(const std::string& text, const TextFormat& look) {
    TextField probe;
    probe.setAutoSize(TextFieldAutoSize::Left);
    probe.setDefaultTextFormat(look);
    probe.setText(text);
    return {probe.width(), probe.height()};
}

// Changes one occurrence at most; a text without it comes back as it was.
std::string replaceFirst(std::string text, const std::string& what, const std::string& with) {
    if (auto at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

// SkillCards.SC<Type + 1>.ID<ID>.<field>
std::string skillText(const HeroSkillRecord& s, const char* field) {
    return mainRoot::LanguageSettings.get("SkillCards.SC" + std::to_string(s.Type + 1) + ".ID" + std::to_string(s.ID) +
                                          "." + field);
}

} // namespace

// Without a stage the screen is still built, with fallback sizes, and returned unattached.
std::shared_ptr<TZhulgar> TZhulgar::open() {
    auto screen = std::make_shared<TZhulgar>();
    if (mainRoot::_stage) mainRoot::_stage->addChild(screen);
    return screen;
}

TZhulgar::TZhulgar() {
    setName("Zhulgar");
    Stage* stage = mainRoot::_stage;
    const double sw = stage ? stage->stageWidth() : 1280, sh = stage ? stage->stageHeight() : 720;
    Map* m = map();
    const double border = m ? m->borderWidth : 4 * mainRoot::gScale;
    if (m) {
        // onClose() makes the opposite call, hidePanels(true).
        m->hideAllInfoPanels();
        m->hidePanels(false);
    }
    cardW_ = 0.83 * 0.2 * sh;
    // A row is a fifth of the stage height, so the hero panel's row and four categories fill the
    // screen. At a height of 720 a card is 144 high and about 120 wide.
    cardH_ = 0.2 * sh;
    const Style& style = mainRoot::style;

    // The screen takes every click, so nothing of the hidden map reacts.
    graphics().beginFill(0x000000, 1);
    graphics().drawRect(0, 0, sw, sh);
    graphics().endFill();

    // 5. The close button: a red half-moon on the right edge.
    const double closeW = 0.1 * sw, closeH = 0.25 * sh;
    closeButton = std::make_shared<Sprite>();
    closeButton->setName("closeButton");
    {
        Graphics& g = closeButton->graphics();
        g.lineStyle(4 * mainRoot::gScale, style.secondColor);
        g.beginFill(kCloseRed);
        g.moveTo(closeW, 0);
        // Both control points lie left of the button, yet the middle of the curve only reaches
        // 0.25 - 0.2475 of the width, so the half-moon just about touches the left edge.
        g.cubicCurveTo(closeW * -0.33, 0, closeW * -0.33, closeH, closeW, closeH);
        g.lineTo(closeW, 0);
        g.endFill();
        const double c = std::min(closeW, closeH) * 0.2, cx = closeW * 0.55, cy = closeH / 2;
        g.lineStyle(6 * mainRoot::gScale, 0xFFFFFF);
        g.moveTo(cx - c, cy - c);
        g.lineTo(cx + c, cy + c);
        g.moveTo(cx + c, cy - c);
        g.lineTo(cx - c, cy + c);
    }
    closeButton->setX(sw - closeW);
    closeButton->setY((sh - closeH) / 2);
    closeButton->setButtonMode(true);
    addChild(closeButton);
    closeButton->on(MouseEvent::CLICK, [this](Event& e) { onClose(e); });

    // 1. The hero panel.
    const double panelW = 0.4 * sw, panelH = cardH_ - 2 * border;
    heroPanel = std::make_shared<Sprite>();
    heroPanel->setName("heroPanel");
    heroPanel->graphics().lineStyle(border, style.secondColor);
    heroPanel->graphics().beginFill(0x000000, 0.85);
    heroPanel->graphics().drawRect(0, 0, panelW, panelH);
    heroPanel->graphics().endFill();
    heroPanel->setX(border);
    heroPanel->setY(border);
    addChild(heroPanel);
    TextFormat look = mainRoot::GlobalTextFormat;
    // 80 percent of the global size, cut to a whole number: 26 gives 20.
    look.size = std::trunc(look.size.value_or(26) * 0.8);
    for (auto* field : {&heroLabels, &heroValues}) {
        *field = std::make_shared<TextField>();
        (*field)->setSelectable(false);
        (*field)->setMultiline(true);
        (*field)->setAutoSize(TextFieldAutoSize::Left);
        (*field)->setDefaultTextFormat(look);
        (*field)->setX(border);
        (*field)->setY(border);
        heroPanel->addChild(*field);
    }
    heroLabels->setName("heroLabels");
    heroValues->setName("heroValues");
    // Needs both fields in their final format, since the values are placed by the width of the
    // labels.
    writeHeroPanel(false);

    // 2. The description area, right of the panel.
    description = makeTextBlock("description");
    description->setX(heroPanel->x() + panelW + border);
    description->setY(border);
    // On a very narrow stage the remainder could be negative, so it stops at 0.
    description->setWidth(std::max(0.0, sw - description->x() - border));
    description->setHeight(panelH);
    addChild(description);

    // 3. The category cards, one row each.
    const LanguageTexts::Node* groups = mainRoot::LanguageSettings.node({"SkillCards"});
    const int categories = groups ? int(groups->size()) : 0;
    // Four rows are made even if the language texts hold fewer groups; further groups get further
    // rows.
    for (int n = 1; n <= std::max(categories, 4); ++n) {
        const std::string title = lang("SkillCards", "SC" + std::to_string(n), "Title");
        auto card = makeCard(title, n);
        card->setName("Category" + std::to_string(n));
        card->setX(border);
        card->setY(n * cardH_);
        // These cards are row headings and take no clicks.
        card->setMouseEnabled(false);
        static const char* const icons[] = {"Fight", "Squad", "", "Map"};
        // The third icon comes from another texture set. Rows past the fourth get no icon, which
        // also keeps the index inside the array.
        if (n == 3) card->setBitmap(mainRoot::Textures.find("MapObjects/Cities/5", "2"));
        else if (n <= 4) card->setBitmap(mainRoot::Textures["Icons"].picture(icons[n - 1]));
        categoryCards.push_back(card);
    }

    // 4. The skill cards in id order, four to a row.
    const double w = closeButton->x() - cardW_ - border;
    // A card and its gap take a quarter of the room between the category column and the close
    // button. On a 1280 by 720 stage with a border of 4 that is about 257 pixels, and the fourth
    // card ends exactly at the button's left edge.
    const double gap = w * 0.25 - cardW_;
    std::map<int, int> inRow;
    THero* hero = m && m->hero ? m->hero.get() : nullptr;
    if (hero) {
        // Runs before the cards are built from the skills.
        hero->updateCostSkill10();
        for (const auto& [id, skill] : hero->skills) {
            if (!skill) continue;
            SkillCard c;
            c.skill = skill;
            // The flags tell a null column from a real 0, and showDescription() chooses its
            // wording by them.
            const Record row = mainRoot::DBConnection
                                   .execute("select Cost is null c, Value is null v, Expired is null e "
                                            "from Hero_Skills where ID = " + std::to_string(id))
                                   .first();
            c.noCost = row["c"].asBool();
            c.noValue = row["v"].asBool();
            c.noExpired = row["e"].asBool();
            const int category = skill->Type + 1;
            const std::string title = skillText(*skill, "Title");
            c.card = makeCard(title, category);
            c.card->setName("Skill" + std::to_string(id));
            // A category seen for the first time starts at 0, so each row fills from the left on
            // its own count.
            const int k = inRow[category]++;
            c.card->setX(border + cardW_ + gap + k * (cardW_ + gap));
            c.card->setY(category * cardH_);
            drawLevel(c);
            // Captures the id and looks the card up again later, because c is a local that is
            // moved into the map next.
            c.card->on(MouseEvent::CLICK, [this, id](Event&) { onSkillClick(id); });
            skillCards[id] = std::move(c);
        }
    }
}

TZhulgar::~TZhulgar() = default;

Map* TZhulgar::map() const { return mainRoot::map.get(); }

// Builds a card of the common size, adds it to the screen and fits its caption. The category
// number also picks the background picture.
std::shared_ptr<CardA> TZhulgar::makeCard(const std::string& caption, int category) {
    auto card = std::make_shared<CardA>();
    card->setWidth(cardW_);
    card->setHeight(cardH_);
    card->setColor(0x000000);
    card->setBackgroundBitmap(mainRoot::Textures["SkillCards"].picture(std::to_string(category)));
    // Wrapping is left on so the card's own one-line fitting never cuts the caption.
    card->caption->setWordWrap(true);
    TextFormat look = mainRoot::GlobalTextFormat;
    look.align = TextAlign::Center;
    card->caption->setDefaultTextFormat(look);
    card->caption->setText(caption);
    addChild(card);
    // Fits the caption once size and format are set, as the limit is taken from the card's width.
    setCaption(*card, caption);
    return card;
}

// Goes down in steps of 2 until the text fits on one line or the next step would fall below least.
// At the lower bound the text may still be too wide and is left to wrap. A format without a size
// counts as 12.
void TZhulgar::shrinkToWidth(TextField& field, double limit, double least) {
    TextFormat look = field.defaultTextFormat();
    const std::string text = field.text();
    double size = look.size.value_or(12);
    while (size - 2 >= least && measure(text, look).width >= limit) {
        size -= 2;
        look.size = size;
    }
    field.setDefaultTextFormat(look);
    // The text is set again after the format so that it takes on the new size.
    field.setText(text);
}

// Without a size the fitting starts from the size the field has now, and it can only make the text
// smaller. The lower bound comes from the global text size instead. Any caption background is
// switched off.
void TZhulgar::setCaption(CardA& card, const std::string& text, std::optional<double> size) {
    TextField& field = *card.caption;
    TextFormat look = field.defaultTextFormat();
    if (size) look.size = *size;
    field.setBackground(false);
    field.setDefaultTextFormat(look);
    field.setText(text);
    const double start = mainRoot::GlobalTextFormat.size.value_or(26);
    shrinkToWidth(field, 0.9 * card.width(), TextFit::leastSize(start));
    keepWordsWhole(field);
}

void TZhulgar::keepWordsWhole(TextField& field) {
    // The caption wraps between words only: a word wider than the box would be broken
    // inside it, so the size drops further until the longest word fits on its line.
    const std::string text = field.text();
    TextFormat look = field.defaultTextFormat();
    std::string longest, word;
    double widest = 0;
    // Runs one step past the end so that the last word is measured too, even with no space after
    // it.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ' || text[i] == '\n') {
            // Words are compared by pixel width and not by letter count, so a short word of wide
            // letters can decide the size.
            if (const double w = word.empty() ? 0 : measure(word, look).width; w > widest) {
                widest = w;
                longest = word;
            }
            word.clear();
        } else {
            word += text[i];
        }
    }
    // An empty text, or one of spaces and line breaks alone, has no word to fit.
    if (longest.empty()) return;
    double size = look.size.value_or(12);
    // Steps of 1 down to the least word size: from 9 it tries 8 and then 7, and stops there even
    // if the word is still too wide.
    while (size - 1 >= kLeastWordSize && measure(longest, look).width > field.width()) {
        size -= 1;
        look.size = size;
    }
    if (size == field.defaultTextFormat().size.value_or(12)) return;
    field.setDefaultTextFormat(look);
    field.setText(text);
}

// Draws the level as a picture such as "2\5" in twice the global text size. The caption's text,
// format and background are read before setBitmap() and put back after it, so an armed card still
// looks armed.
void TZhulgar::drawLevel(SkillCard& c) {
    TextFormat look = mainRoot::GlobalTextFormat;
    look.size = std::trunc(look.size.value_or(26)) * 2;
    const std::string text = std::to_string(c.skill->level()) + "\\" + std::to_string(c.skill->MaxLevel);
    const std::string caption = c.card->caption->text();
    const TextFormat captionLook = c.card->caption->defaultTextFormat();
    const bool armed = c.card->caption->background();
    c.card->setBitmap(Tools::StrToBmp(text, look, c.card->width()));
    // The redraw put the caption back in its box; its text and look stay.
    c.card->caption->setDefaultTextFormat(captionLook);
    c.card->caption->setText(caption);
    c.card->caption->setBackground(armed);
}

// The points line appears when there are points or when the caller asks for it. Without a hero the
// panel shows level 1 and 0\10 experience.
void TZhulgar::writeHeroPanel(bool showPoints) {
    Map* m = map();
    THero* hero = m && m->hero ? m->hero.get() : nullptr;
    const int points = hero ? hero->uPoints() : 0;
    showPoints = showPoints || points != 0;
    const std::string next = "\n\t\t";
    std::string labels = lang("Civilizations", "ID1", "Title") + next + lang("Titles", "Title10") + next +
                         lang("Titles", "Title65");
    // Starts with a line break to pass the title line of the labels, so each figure stands beside
    // its label. A line added to one text needs its partner in the other.
    std::string values = next + std::to_string(hero ? hero->level : 1) + next +
                         std::to_string(hero ? hero->experience : 0) + "\\" +
                         std::to_string(hero ? hero->nextLevelExperience() : 10);
    if (showPoints) {
        labels += next + lang("Titles", "Title73");
        values += next + std::to_string(points);
    }
    heroLabels->setText(labels);
    heroValues->setText(values);
    // Depends on the label text just set: labels at x = 4 and 200 wide put the values at 212.
    heroValues->setX(heroLabels->x() + heroLabels->width() + 2 * heroLabels->x());
}

void TZhulgar::showDescription(const SkillCard& c) {
    const HeroSkillRecord& s = *c.skill;
    std::string text = skillText(s, "Title");
    // A skill with a null cost gets a remark after its title in place of the cost line.
    if (c.noCost) text += " (" + lang("Titles", "Title74") + ")";
    else text += "\n" + lang("Titles", "Title72") + ": " + std::to_string(s.Cost);
    text += "\n" + LanguageTexts::lineBreaks(skillText(s, "Description"));
    if (!c.noExpired) text = replaceFirst(text, "%Days", std::to_string(s.Expired));
    // The sign is dropped for display, so -15 reads as 15. With a null value the placeholder stays
    // in the text.
    if (!c.noValue) text = replaceFirst(text, "%Quantity", std::to_string(std::abs(s.Value)));
    description->setText(text);
}

// Turns the caption into a question and enlarges it in steps of 2 while the next step still fits
// the card's width less 8 pixels and the height below the caption. If even the first step is too
// big, the size stays as it was.
void TZhulgar::arm(SkillCard& c) {
    c.selected = true;
    TextField& field = *c.card->caption;
    TextFormat look = field.defaultTextFormat();
    const std::string text = lang("Buttons", "Button29") + "?";
    const double room = c.card->height() - field.y();
    double size = look.size.value_or(12);
    for (;;) {
        TextFormat bigger = look;
        bigger.size = size + 2;
        const Extent e = measure(text, bigger);
        if (e.width > c.card->width() - 8 || e.height > room) break;
        size += 2;
    }
    look.size = size;
    field.setDefaultTextFormat(look);
    field.setText(text);
    field.setBackground(true);
    field.setBackgroundColor(kArmed);
}

// Brings back the title; setCaption() also removes the armed background.
void TZhulgar::disarm(SkillCard& c) {
    c.selected = false;
    setCaption(*c.card, skillText(*c.skill, "Title"));
}

// The description is shown on every accepted click, even with no points left; only then is it
// decided whether the click may arm or spend.
void TZhulgar::onSkillClick(int skillID) {
    auto it = skillCards.find(skillID);
    if (closed_ || it == skillCards.end()) return;
    SkillCard& c = it->second;
    showDescription(c);
    Map* m = map();
    if (!m || !m->hero || m->hero->uPoints() <= 0) return;

    // The second click on an armed card. It is disarmed whether or not the point could be spent,
    // so each point takes two clicks.
    if (c.selected) {
        spend(c);
        disarm(c);
        selectedID_ = 0;
        return;
    }
    // With another card armed, the click only cancels that one. Clicking A, B and B again thus
    // disarms A first and arms B on the last click.
    for (auto& [id, other] : skillCards)
        if (other.selected) {
            disarm(other);
            selectedID_ = 0;
            return;
        }
    // A card at its highest level is selected but not armed, so the next click starts afresh.
    selectedID_ = skillID;
    if (c.skill->level() < c.skill->MaxLevel) arm(c);
}

// Uses the map and the hero unchecked: onSkillClick() has made sure of both.
void TZhulgar::spend(SkillCard& c) {
    Map* m = map();
    THero& hero = *m->hero;
    // Points are spent only while there are points; the hero derives the record again.
    if (hero.uPoints() <= 0 || !hero.spendPoint(c.skill->ID)) {
        Log::trace("Hero screen: no point spent on skill {}", c.skill->ID);
        return;
    }
    // Level, description and points are read after the hero has taken the point, so all three show
    // the new state.
    drawLevel(c);
    showDescription(c);
    // true keeps the points line on the panel when the last point is gone, so it reads 0 instead
    // of vanishing.
    writeHeroPanel(true);
}

void TZhulgar::onClose(Event&) {
    if (closed_) return;
    closed_ = true;
    // Keeps the screen alive while the event is handled, as a listener may release it.
    auto keep = shared();
    closeButton->removeEventListeners(MouseEvent::CLICK);
    removeChild(closeButton.get());
    if (Map* m = map()) {
        // The panels are switched back on before their titles are refreshed.
        m->hidePanels(true);
        if (m->mainPanels) m->mainPanels->updateTitles();
    }
    if (Stage* stage = mainRoot::_stage) {
        Events e(Events::CLOSEWINDOW);
        // The event carries the screen as its target, so a listener on the stage can tell which
        // window closed.
        e.targetObject = keep;
        stage->dispatchEvent(e);
    }
}

} // namespace vaelgrim
