#pragma once

#include "platform/display/Sprite.h"
#include "platform/display/TextFormat.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class CardA;
class Event;
class Map;
class TextField;
struct HeroSkillRecord;

// The hero screen: the hero's level, experience and unspent points, and the skill
// cards of the four categories. With points to spend, a first click on a card arms it
// and a second click on the armed card raises the skill by one level. The map and the
// heads-up display are hidden while it is open.
class TZhulgar : public Sprite {
public:
    TZhulgar();
    ~TZhulgar() override;
    std::string className() const override { return "TZhulgar"; }

    // Puts a new hero screen on the stage (the heads-up display's hero card).
    static std::shared_ptr<TZhulgar> open();

    struct SkillCard {
        std::shared_ptr<CardA> card;
        std::shared_ptr<HeroSkillRecord> skill; // the hero's own record
        bool selected = false;                  // armed
        // Which of the table's values are empty (shown as "no cost", no placeholder).
        bool noCost = false, noValue = false, noExpired = false;
    };

    // Hero panel, description area and close button.
    std::shared_ptr<Sprite> heroPanel;
    std::shared_ptr<TextField> heroLabels;
    std::shared_ptr<TextField> heroValues;
    std::shared_ptr<TextField> description;
    std::shared_ptr<Sprite> closeButton;
    std::vector<std::shared_ptr<CardA>> categoryCards; // by category, from 0
    std::map<int, SkillCard> skillCards;               // by skill ID

    // The card selected last (armed or at its highest level), 0 for none.
    int selectedSkill() const { return selectedID_; }
    double cardWidth() const { return cardW_; }
    double cardHeight() const { return cardH_; }

    void onSkillClick(int skillID);
    void onClose(Event& e);

    // Shrinks the field's font by 2 points while its text is at least `limit` wide,
    // never below `least`.
    static void shrinkToWidth(TextField& field, double limit, double least);
    // Shrinks a wrapped caption until its longest word fits on one line of its box.
    static void keepWordsWhole(TextField& field);

private:
    std::shared_ptr<CardA> makeCard(const std::string& caption, int category);
    void setCaption(CardA& card, const std::string& text, std::optional<double> size = std::nullopt);
    void arm(SkillCard& c);
    void disarm(SkillCard& c);
    void drawLevel(SkillCard& c);
    void showDescription(const SkillCard& c);
    void writeHeroPanel(bool showPoints);
    void spend(SkillCard& c);
    Map* map() const;

    double cardW_ = 0, cardH_ = 0;
    int selectedID_ = 0;
    bool closed_ = false;
};

} // namespace vaelgrim
