/*
 * Clicks cells of a running map screen and checks the bubble that opens: which of its five buttons
 * it carries, what its text says, where it lies and what its buttons do. The result depends on the
 * clicked cell, the hero, the resource card and the database, so a test puts these in order before
 * calling cellClick and reads the bubble afterwards. Windows are replaced through MapScreenHooks,
 * which record what was asked for. The share calculation is checked by itself, with no map.
 */
#include "MapScreenFixture.h"

#include "kit/asButton.h"
#include "mapscreen/MiniMap.h"
#include "platform/display/TextField.h"
#include "world/Cell.h"

namespace vaelgrim::mapscreentest {
namespace {

using CellInfoTest = MapScreenFixture;

// The ids of the buttons the bubble shows, left to right.
std::vector<int> shownButtons(CellInfo& bubble) {
    // A button counts as shown only while butBG is its parent. The pairs sort by x first, so ids 0
    // at x 50 and 2 at x 10 come back as {2, 0}.
    std::vector<std::pair<double, int>> placed;
    for (int id = 0; id < 5; ++id) {
        auto& b = bubble.buttons[std::size_t(id)];
        if (b->parent() == bubble.butBG.get()) placed.push_back({b->x(), id});
    }
    std::sort(placed.begin(), placed.end());
    std::vector<int> ids;
    for (auto& p : placed) ids.push_back(p.second);
    return ids;
}

// The share is a percentage as text with at most one decimal: 4 of 12 reads "33.3", 6 of 12 "50".
// An exploration of 0 reads "100" instead of dividing by zero, and 13 of 12 is held at "100".
TEST(CellInfoShare, ExploredShareReadsHundredOnceExplorationIsDone) {
    struct Case {
        int explored, exploration;
        const char* shown;
    } cases[] = {{6, 12, "50"}, {4, 12, "33.3"}, {0, 12, "0"}, {0, 0, "100"}, {12, 12, "100"}, {13, 12, "100"},
                 {5, 0, "100"}};
    for (const Case& c : cases)
        EXPECT_EQ(CellInfo::exploredShare(c.explored, c.exploration), c.shown) << c.explored << "/" << c.exploration;
}

TEST_F(CellInfoTest, ButtonsFollowTheCellTheHeroAndTheStock) {
    open();
    // A row spells out only what differs from these defaults. The values are filled in by
    // position, so a new field belongs at the end.
    struct Setup {
        bool skill6 = false;
        int digCost = 100;
        bool grailMap = false;
        int essence = 500;
        bool grailDug = false;
    };
    // Rows come in pairs around a limit. With the grail map, an essence of 500 brings button 4 and
    // 499 does not; with skill 6, a digCost of 100 brings button 3 and 501 exceeds the stock of
    // 500. On the grail cell button 3 also needs the map.
    struct Case {
        const char* what;
        int col, row;
        Setup setup;
        std::vector<int> buttons;
    } cases[] = {
        {"demon land", 7, 8, {true, 0, true, 500}, {}},
        {"fog beside seen land", 9, 7, {}, {1}},
        {"fog beside seen land, grail map", 9, 7, {false, 100, true, 500}, {1, 4}},
        {"fog among fog", 10, 10, {}, {}},
        {"fog among fog, grail map", 10, 10, {false, 100, true, 500}, {4}},
        {"capital", 7, 7, {true, 0}, {0, 2}},
        {"capital, grail map, 500", 7, 7, {false, 100, true, 500}, {0, 2, 4}},
        {"capital, grail map, 499", 7, 7, {false, 100, true, 499}, {0, 2}},
        {"half explored", 8, 8, {}, {1, 2}},
        {"fully explored", 6, 6, {}, {2}},
        {"own land", 8, 7, {}, {2}},
        {"own land, skill 6", 8, 7, {true, 100}, {2, 3}},
        {"own land, skill 6 too dear", 8, 7, {true, 501}, {2}},
        {"grail cell, skill 6", 6, 7, {true, 100}, {2}},
        {"grail cell, skill 6, grail map", 6, 7, {true, 100, true}, {2, 3, 4}},
        {"grail dug up", 7, 7, {false, 100, true, 500, true}, {0, 2}},
    };
    // The rows share one world, so each sets all five values again; otherwise a skill or map from
    // an earlier row would change the next row's buttons.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Setup s = c.setup;
        setSkill(6, s.skill6 ? std::optional<int>(1) : std::nullopt, s.digCost);
        map->hero->hasGrailMap = s.grailMap;
        // Only the card's stock is changed here, not City_Resources, so the 499 row shows that the
        // buttons go by the card.
        panel().resourceCard(7)->Current = s.essence;
        // There is no where clause: every treasure row gets the value, and null undoes an earlier
        // 131.
        mainRoot::DBConnection.execute(std::string("update Map_Treasures set ObjectID = ") +
                                       (s.grailDug ? "131" : "null"));
        map->cellClick(cellAt(c.col, c.row));
        EXPECT_EQ(shownButtons(bubble()), c.buttons);
        // With no button to show, the button background must leave the bubble altogether.
        EXPECT_EQ(bubble().butBG->parent() != nullptr, !c.buttons.empty());
        EXPECT_EQ(bubble().parent(), static_cast<DisplayObjectContainer*>(map->field.get()));
    }
}

TEST_F(CellInfoTest, TheBubbleDescribesTheCell) {
    open();
    map->cellClick(cellAt(9, 7));
    // A fogged cell gives this one title and nothing else, neither coordinates nor surface.
    EXPECT_EQ(bubble().line1->text(), lang("Titles", "Title9"));
    map->cellClick(cellAt(8, 8));
    const std::string half = bubble().line1->text();
    EXPECT_EQ(half, lang("Titles", "Title44") + " (8,8)\n" + lang("Surfaces", "ID1") + "\n" + lang("Titles", "Title19") +
                        " 50%");
    map->cellClick(cellAt(6, 8));
    EXPECT_NE(bubble().line1->text().find(" 100%"), std::string::npos);
    map->cellClick(cellAt(7, 7));
    EXPECT_EQ(bubble().line1->text().find('%'), std::string::npos) << "own land shows no share";
    // Above the cell, centred.
    auto cell = cellAt(7, 7);
    // Bubble and cell are both placed in the map field's coordinates, so their middles compare
    // directly.
    EXPECT_NEAR(bubble().x() + bubble().width() / 2, cell->x() + cell->width() / 2, 1);
    EXPECT_LT(bubble().y() + bubble().height(), cell->y());
    map->hideAllInfoPanels();
    EXPECT_FALSE(bubble().butBG->parent());
    EXPECT_FALSE(bubble().line1->parent());
}

TEST_F(CellInfoTest, TheTextKeepsClearOfTheBubblesRimInEveryLanguageAndSize) {
    inEveryLanguageAndSize([&](const std::string& screen) {
        // Fogged, foreign and own land.
        for (auto [col, row] : {std::pair{9, 7}, {8, 8}, {6, 8}, {7, 7}}) {
            map->cellClick(cellAt(col, row));
            const std::string what = screen + " cell " +
                                     std::to_string(col) + "," + std::to_string(row);
            const TextField& text = *bubble().line1;
            // Without a line of text the loop below would check nothing and still pass.
            ASSERT_GT(text.numLines(), 0) << what;
            // The frame is line1's width wide; its rim is drawn centred on the edge.
            const double w = text.width(), rim = map->borderWidth;
            // The bounds reach down to the arrow's tip and include the outer half of the rim. A
            // bottom of 100 with an arrow of 12 and a rim of 4 leaves 100 - 12 - 2 = 86 as the
            // frame's lower edge.
            const double box = bubble().getBounds(&bubble()).bottom() - bubble().arrow - rim / 2;
            for (int i = 0; i < text.numLines(); ++i) {
                const TextLineMetrics m = text.getLineMetrics(i);
                EXPECT_GE(text.x() + m.x, rim) << what << " line " << i;
                EXPECT_LE(text.x() + m.x + m.width, w - rim) << what << " line " << i;
            }
            EXPECT_GE(text.y() + TextField::kGutter, rim) << what;
            EXPECT_LE(text.y() + TextField::kGutter + text.textHeight(), box - rim) << what;
        }
    });
}

TEST_F(CellInfoTest, TheBubbleStaysInTheBandTheHeadsUpDisplayLeavesFree) {
    inEveryLanguageAndSize([&](const std::string& screen) {
        const Rect band = bubble().freeBand();
        // A band starting at 0 would make the top edge check below meaningless.
        ASSERT_GT(band.y, 0) << "the top bar takes the stage's top";
        // The field moved so that the cell lies at the stage's top, left and right edges,
        // and under the minimap.
        struct Case {
            const char* where;
            int col, row;
            double atX, atY; // where the cell's middle is brought on the stage, in stage parts
            bool up;
        };
        for (const Case& c : {Case{"top", 7, 4, 0.5, 0.02, true}, Case{"top left", 4, 4, 0.01, 0.05, true},
                              Case{"top right", 10, 4, 0.99, 0.05, true}, Case{"middle", 7, 7, 0.5, 0.6, false},
                              Case{"bottom right", 10, 10, 0.97, 0.97, false}}) {
            const std::string what = screen + " " + c.where;
            auto cell = cellAt(c.col, c.row);
            // Moves the field, not the cell. On a stage 1280 wide with atX 0.5, a cell at x 300
            // and 100 wide gives 640 - 300 - 50 = 290, which brings its middle to 640. This has to
            // precede the click that places the bubble.
            map->field->setX(c.atX * stage->stageWidth() - cell->x() - cell->width() / 2);
            map->field->setY(c.atY * stage->stageHeight() - cell->y() - cell->height() / 2);
            map->cellClick(cell);
            const Rect box = bubble().getBounds(stage.get());
            EXPECT_GE(box.y, band.y - 0.5) << what;
            EXPECT_GE(box.x, band.x - 0.5) << what;
            EXPECT_LE(box.right(), band.right() + 0.5) << what;
            EXPECT_EQ(bubble().pointsUp, c.up) << what;
            // Only the bottom right case gets here. Being clear of the minimap on one side, left
            // or above, is enough.
            if (c.atY > 0.9) {
                const Rect mini = panel().miniMap->getBounds(stage.get());
                EXPECT_TRUE(box.right() <= mini.x + 0.5 || box.bottom() <= mini.y + 0.5) << what;
            }
            // The text stays inside the box.
            const Rect text = bubble().line1->getBounds(stage.get());
            EXPECT_GE(text.y, box.y) << what;
            EXPECT_LE(text.bottom(), box.bottom()) << what;
        }
    });
}

// Paying must show in three places at once: the database row, the card's Current and its caption.
// If one lagged behind, the buttons would be offered for a stock that is already spent.
TEST_F(CellInfoTest, GrailSearchPaysInTheDatabaseAndTheCacheTogether) {
    open();
    map->hero->hasGrailMap = true;
    std::shared_ptr<Cell> searched;
    MapScreenHooks::findingGrail = [&](Map&, const std::shared_ptr<Cell>& c) -> std::shared_ptr<DisplayObject> {
        searched = c;
        auto view = std::make_shared<Sprite>();
        view->setName("FindingGrail");
        return view;
    };
    auto capital = cellAt(7, 7);
    map->cellClick(capital);
    // Stops the test here if button 4 is not in the bubble, since the click below relies on it.
    ASSERT_EQ(shownButtons(bubble()), (std::vector<int>{0, 2, 4}));
    clickOn(bubble().buttons[4]);
    EXPECT_EQ(dbInt("select Quantity from City_Resources where ObjectID = 7"), 0);
    EXPECT_EQ(panel().resourceCard(7)->Current, 0);
    EXPECT_EQ(panel().card("Res7")->caption->text(), "0");
    EXPECT_EQ(searched, capital);
    EXPECT_TRUE(stage->getChildByName("FindingGrail"));
    EXPECT_FALSE(panel().visible());
    EXPECT_FALSE(bubble().visible());
    // The bubble and the panel are hidden, but the selection must outlast them.
    EXPECT_EQ(map->selectedCell, capital);
}

// The list records order as well as names. Button 2 depends on the cell: it opens OwnCellData on
// the capital and ForeignCellInfo on (8,8).
TEST_F(CellInfoTest, ButtonsOpenTheirWindows) {
    open();
    std::vector<std::string> opened;
    auto window = [&](const std::string& name) {
        opened.push_back(name);
        auto w = std::make_shared<Sprite>();
        w->setName(name);
        return w;
    };
    MapScreenHooks::capital = [&](Map&) { return window("Capital"); };
    MapScreenHooks::ownCellData = [&](Map&) { return window("OwnCellData"); };
    MapScreenHooks::foreignCellInfo = [&](Map&) { return window("ForeignCellInfo"); };
    // The mode becomes part of the name, so "SelectCard0" also proves that button 1 passes mode 0.
    MapScreenHooks::selectCard = [&](Map&, int mode) { return window("SelectCard" + std::to_string(mode)); };
    map->cellClick(cellAt(7, 7));
    clickOn(bubble().buttons[0]);
    clickOn(bubble().buttons[2]);
    map->cellClick(cellAt(8, 8));
    clickOn(bubble().buttons[1]);
    clickOn(bubble().buttons[2]);
    EXPECT_EQ(opened, (std::vector<std::string>{"Capital", "OwnCellData", "SelectCard0", "ForeignCellInfo"}));
}

} // namespace
} // namespace vaelgrim::mapscreentest
