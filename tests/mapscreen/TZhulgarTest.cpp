/*
 * Tests the screen where the hero's skill points are spent. Each test that needs it starts a game
 * with a chosen hero level, opens the screen and clicks skill cards: the first click describes
 * and, if a point can be spent, arms the card, and the second spends the point. The screen, the
 * hero's records in memory and the Hero_Skills table have to agree after that. The text fitting
 * helpers are tested on loose text fields.
 */
#include "HeroScreenFixture.h"
#include "kit/Events.h"
#include "mapscreen/TZhulgar.h"
#include "platform/display/TextField.h"
#include "world/records/HeroSkillRecord.h"
#include "world/rules/THero.h"

using namespace vaelgrim;
using herotest::HeroScreenTest;

namespace {

// Starts the game with a prepared hero and gives short access to a card's state by skill ID.
class TZhulgarTest : public HeroScreenTest {
protected:
    // A hero of `level` without learned skills: level - 1 points to spend.
    std::shared_ptr<TZhulgar> openAt(int level, const std::string& extra = "") {
        // The order of the statements matters: the levels are cleared first and `extra` runs last,
        // so a level it sets survives. Each learned level uses up a point.
        game = play([&](SQLConnection& db) {
            db.execute("update Hero set Level = " + std::to_string(level) + ", Exp = 3");
            db.execute("update Hero_Skills set Level = null");
            if (!extra.empty()) db.execute(extra);
        });
        return TZhulgar::open();
    }
    // at() throws for an ID without a card, so a wrong number ends the test instead of clicking
    // nothing.
    void clickSkill(TZhulgar& z, int id) { clickOn(*z.skillCards.at(id).card); }
    bool armed(TZhulgar& z, int id) { return z.skillCards.at(id).selected; }
    std::string caption(TZhulgar& z, int id) { return z.skillCards.at(id).card->caption->text(); }

    std::shared_ptr<Map> game;
};

// The three points go to skill 5 once and skill 6 twice; the loop then stops, so 8 and 10 are not
// clicked.
TEST_F(TZhulgarTest, TwoClicksSpendAPointAndTheRecordMatchesAReload) {
    auto z = openAt(4);
    ASSERT_EQ(game->hero->uPoints(), 3);
    for (int id : {5, 6, 6, 8, 10}) {
        SCOPED_TRACE(id);
        clickSkill(*z, id);
        EXPECT_TRUE(armed(*z, id));
        clickSkill(*z, id);
        EXPECT_FALSE(armed(*z, id));
        if (game->hero->uPoints() == 0) break;
    }
    EXPECT_EQ(scalar("select Level from Hero_Skills where ID = 5").asInt(), 1);
    EXPECT_EQ(scalar("select Level from Hero_Skills where ID = 6").asInt(), 2);
    EXPECT_TRUE(scalar("select Level from Hero_Skills where ID = 8").isNull());
    EXPECT_EQ(game->hero->uPoints(), 0);

    // A second hero filled from the database must equal the one changed in memory, which shows
    // that raising a skill updates its record just as a reload would.
    THero reloaded(game.get());
    reloaded.fillData();
    EXPECT_EQ(reloaded.uPoints(), 0);
    for (const auto& [id, skill] : game->hero->skills) {
        SCOPED_TRACE(id);
        const HeroSkillRecord& fresh = *reloaded.skills.at(id);
        EXPECT_EQ(skill->Level, fresh.Level);
        EXPECT_EQ(skill->Cost, fresh.Cost);
        EXPECT_EQ(skill->Value, fresh.Value);
        EXPECT_EQ(skill->Expired, fresh.Expired);
    }
    // The card shows the new level and the panel the points, 0 included.
    EXPECT_NE(z->heroValues->text().find("\n\t\t0"), std::string::npos);
    // Compares the pointers: the card holds the hero's own record and not a copy that could fall
    // behind.
    EXPECT_EQ(z->skillCards.at(5).skill.get(), game->hero->skills.at(5).get());
}

// Level 3 gives two points and the level already learned takes one, which leaves one for the
// raise.
TEST_F(TZhulgarTest, BlessingRaisedShowsItsNewValuesInTheDescription) {
    auto z = openAt(3, "update Hero_Skills set Level = 1 where ID = 5");
    // `s` refers to the live record and changes with the clicks, so the old cost and days are
    // copied first.
    const HeroSkillRecord& s = *game->hero->skills.at(5);
    const int cost = s.Cost, days = s.Expired;
    clickSkill(*z, 5);
    clickSkill(*z, 5);
    EXPECT_EQ(s.level(), 2);
    EXPECT_EQ(s.Value, 4);
    EXPECT_EQ(s.Expired, days + 1);
    EXPECT_EQ(s.Cost, cost - 1);
    // The first "%Days" and "%Quantity" of the description show the new values.
    const std::string text = z->description->text();
    EXPECT_EQ(text.find("%Days"), std::string::npos) << text;
    EXPECT_NE(text.find(" " + std::to_string(days + 1) + " "), std::string::npos) << text;
    // The blanks around the number keep a longer one, such as 14, from matching.
    EXPECT_NE(text.find(" 4 "), std::string::npos) << text;
}

// At level 1 there are no points, so repeated clicks change the description but neither arm a card
// nor write a level.
TEST_F(TZhulgarTest, ClicksWithoutPointsOnlyDescribe) {
    auto z = openAt(1);
    EXPECT_EQ(z->heroLabels->text().find(lang("Titles", "Title73")), std::string::npos);
    const std::string values = z->heroValues->text();
    // Two line breaks make three lines: the line for the points is missing here just as its label
    // is.
    EXPECT_EQ(std::count(values.begin(), values.end(), '\n'), 2);
    clickSkill(*z, 5);
    clickSkill(*z, 5);
    EXPECT_FALSE(armed(*z, 5));
    EXPECT_TRUE(scalar("select Level from Hero_Skills where ID = 5").isNull());
    EXPECT_FALSE(z->description->text().empty());
    // Skill 1 has no cost: the title is followed by the free mark, not by a cost line.
    clickSkill(*z, 1);
    const std::string text = z->description->text();
    EXPECT_EQ(text.substr(0, text.find('\n')),
              mainRoot::LanguageSettings.get("SkillCards.SC1.ID1.Title") + " (" + lang("Titles", "Title74") + ")");
    EXPECT_EQ(text.find(lang("Titles", "Title72") + ": "), std::string::npos);
    clickSkill(*z, 7);
    // The line breaks on both sides make sure the cost has a line to itself.
    EXPECT_NE(z->description->text().find("\n" + lang("Titles", "Title72") + ": " +
                                          std::to_string(game->hero->skills.at(7)->Cost) + "\n"),
              std::string::npos);
}

// Level 7 gives six points, and the levels of the maxed skill 9 leave two of them.
TEST_F(TZhulgarTest, AnotherCardDisarmsTheFirstAndAMaxedCardIsNeverArmed) {
    auto z = openAt(7, "update Hero_Skills set Level = MaxLevel where ID = 9");
    clickSkill(*z, 5);
    ASSERT_TRUE(armed(*z, 5));
    const std::string armedCaption = caption(*z, 5);
    EXPECT_TRUE(z->skillCards.at(5).card->caption->background());
    clickSkill(*z, 7);
    EXPECT_FALSE(armed(*z, 5));
    // The click that disarms one card only selects the other. Skill 7 therefore takes two more
    // clicks: one to arm it, one to spend the point.
    EXPECT_FALSE(armed(*z, 7));
    EXPECT_FALSE(z->skillCards.at(5).card->caption->background());
    EXPECT_NE(caption(*z, 5), armedCaption);
    EXPECT_EQ(game->hero->uPoints(), 2); // nothing spent
    clickSkill(*z, 7);
    EXPECT_TRUE(armed(*z, 7));
    clickSkill(*z, 7);
    ASSERT_EQ(game->hero->uPoints(), 1);

    clickSkill(*z, 9);
    EXPECT_FALSE(armed(*z, 9));
    // A maxed card can still be selected to read its description.
    EXPECT_EQ(z->selectedSkill(), 9);
    clickSkill(*z, 9);
    EXPECT_FALSE(armed(*z, 9));
    EXPECT_EQ(game->hero->uPoints(), 1);
    // The comparison is made by the database and yields 1 when both columns are equal.
    EXPECT_EQ(scalar("select Level = MaxLevel from Hero_Skills where ID = 9").asInt(), 1);
}

TEST_F(TZhulgarTest, CardsSitInTheirCategoryRowsAndCaptionsFit) {
    auto z = openAt(2);
    const double sh = stage->stageHeight();
    ASSERT_EQ(z->categoryCards.size(), 4u);
    for (const auto& [id, c] : z->skillCards) {
        SCOPED_TRACE(id);
        // The height is split into fifths and the skill rows start at the second: on a stage 720
        // high, Type 1 stands at 2 x 0.2 x 720 = 288.
        EXPECT_DOUBLE_EQ(c.card->y(), (c.skill->Type + 1) * 0.2 * sh);
        // Together with the next check this keeps the cards between the category column and the
        // close button, with a pixel to spare for rounding.
        EXPECT_LT(c.card->x() + c.card->width(), z->closeButton->x() + 1);
        EXPECT_GT(c.card->x(), z->categoryCards[0]->x() + z->cardWidth() - 1);
    }
    EXPECT_DOUBLE_EQ(z->closeButton->x(), stage->stageWidth() * 0.9);
    // A caption wraps between words only, never inside one.
    for (const auto& [id, c] : z->skillCards) {
        const TextField& field = *c.card->caption;
        // The last line is left out, as it ends with the text and not at a wrap.
        for (int i = 0; i + 1 < field.numLines(); ++i) {
            const std::string line = field.getLineText(i);
            ASSERT_FALSE(line.empty()) << id;
            EXPECT_TRUE(line.back() == ' ' || line.back() == '\n') << id << ": \"" << line << "\"";
        }
    }
}

// One word wider than the field would be broken across lines, so the size has to drop until a
// single line holds it. Text whose words fit must come out unchanged.
TEST_F(TZhulgarTest, ALongWordShrinksUntilItFitsItsLine) {
    TextField field;
    field.setWordWrap(true);
    field.setWidth(60);
    field.setDefaultTextFormat(TextFormat("Moyenage", 20, 0xFFFFFF));
    field.setText("Присоединение");
    TZhulgar::keepWordsWhole(field);
    EXPECT_LT(field.defaultTextFormat().size.value_or(0), 20);
    EXPECT_EQ(field.numLines(), 1);
    // Words that fit keep their size.
    field.setDefaultTextFormat(TextFormat("Moyenage", 12, 0xFFFFFF));
    field.setText("ab cd ef");
    TZhulgar::keepWordsWhole(field);
    EXPECT_EQ(field.defaultTextFormat().size.value_or(0), 12);
}

// The caption can't fit 20 pixels at any allowed size, so shrinking has to end at the limit. The
// range from 14 to below 16 leaves room for the size of the last step.
TEST_F(TZhulgarTest, CaptionFittingStopsAtTheLeastSize) {
    TextField field;
    field.setDefaultTextFormat(TextFormat("Moyenage", 26, 0xFFFFFF));
    field.setText("An endlessly long caption that never fits a narrow card at any size at all");
    TZhulgar::shrinkToWidth(field, 20, 14);
    const double size = field.defaultTextFormat().size.value_or(0);
    EXPECT_GE(size, 14);
    EXPECT_LT(size, 16);
    field.setText("ok");
    field.setDefaultTextFormat(TextFormat("Moyenage", 26, 0xFFFFFF));
    TZhulgar::shrinkToWidth(field, 500, 14);
    EXPECT_EQ(field.defaultTextFormat().size.value_or(0), 26);
}

// Opening the screen hides the map and the panel; closing has to bring both back, refresh the
// panel's title once and announce the window to be removed.
TEST_F(TZhulgarTest, ClosingShowsTheMapAndPanelAgainAndAsksToBeRemoved) {
    auto z = openAt(2);
    EXPECT_FALSE(game->visible());
    EXPECT_FALSE(panel->visible());
    std::shared_ptr<DisplayObject> closed;
    // Listens on the stage, where the request arrives, and keeps the window named in it for
    // comparison with the one opened.
    auto listener = stage->addEventListener(Events::CLOSEWINDOW, [&](Event& e) {
        closed = static_cast<Events&>(e).targetObject;
    });
    // Counted before the click, so that only updates caused by closing are compared.
    const int updates = panel->titleUpdates;
    clickOn(*z->closeButton);
    EXPECT_EQ(closed, z);
    EXPECT_TRUE(game->visible());
    EXPECT_TRUE(panel->visible());
    EXPECT_EQ(panel->titleUpdates, updates + 1);
    EXPECT_FALSE(z->closeButton->parent());
    EXPECT_FALSE(z->parent()); // the application object removed it
}

} // namespace
