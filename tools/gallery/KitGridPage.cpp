// Tables: the save list (header, selected row, hidden path column), a score table
// without header band, own cell colours, a fitted column, a stretched heading cell and
// scroll bars on a table taller than its body.
#include "KitGallery.h"

#include "kit/Grid.h"
#include "kit/GridCell.h"
#include "kit/GridColumn.h"

namespace vaelgrim {
namespace {

// Creates an empty table with its label 22 pixels above it. Columns come next, then rows, because
// row() writes into cells by column index. Scroll bars stay off unless a caller asks for them.
std::shared_ptr<Grid> table(Stage& stage, const char* label, double x, double y, double height, bool bars = false) {
    GalleryPage::caption(stage, label, x, y - 22);
    auto g = stage.addChild(std::make_shared<Grid>());
    g->setShowHorzScrollBar(bars);
    g->setShowVertScrollBar(bars);
    g->setCellColor(0x000000);
    g->setCellSelectedBackgroundColor(0x6633CC);
    auto font = std::make_shared<TextFormat>("Moyenage", 20, 0xFFFFFF);
    g->setCellFont(font);
    g->setHeight(height);
    g->setX(x);
    g->setY(y);
    return g;
}

std::shared_ptr<GridColumn> column(Grid& g, const std::string& caption, double width) {
    auto c = g.insertColumn();
    c->setWidth(width);
    c->setCaption(caption);
    c->setColor(0x003333);
    // A new format for each column, so a later change to one heading font cannot reach another
    // column.
    auto f = std::make_shared<TextFormat>("Moyenage", 16, 0xFFFFFF);
    f->align = TextAlign::Center;
    c->setFont(f);
    return c;
}

// Appends a row and fills it from the left, using the index that Insert returns. Pass no more
// values than the table has columns; hidden columns count too.
void row(Grid& g, std::initializer_list<Value> values) {
    int r = g.Insert();
    int col = 0;
    for (const Value& v : values) g.dataController()[r][col++]->setValue(v);
}

void build(Stage& stage) {
    auto saves = table(stage, "saves: selected row, hidden path column", 30, 50, 200);
    column(*saves, "Name", 220);
    column(*saves, "Day", 80);
    // Hidden, yet still column 2: the rows below supply its path as their third value.
    column(*saves, "path", 10)->setVisible(false);
    row(*saves, {"Autumn", 12, "Saves/Autumn_12.sav"});
    row(*saves, {"Осень", 40, "Saves/Осень_40.sav"});
    row(*saves, {"Winter", 7, "Saves/Winter_7.sav"});
    // Indexes start at 0, so this marks the second row, which the probe at (40, 125) reads; (40,
    // 90) reads the unselected row above it.
    saves->setSelectIndex(1);

    auto scores = table(stage, "no header band, own colours, left and right aligned", 480, 50, 200);
    scores->setColumnHeight(0);
    column(*scores, "", 200);
    column(*scores, "", 100);
    row(*scores, {"05.03.2026 09:04", 1250});
    row(*scores, {"06.03.2026 21:40", 830});
    row(*scores, {"07.03.2026 18:12", 4410});
    // An index of -1 names no row, so the selection colour does not compete with the cells' own
    // colours.
    scores->setSelectIndex(-1);
    // The bound of 3 is the number of rows added above and has to change with it.
    for (int r = 0; r < 3; ++r) {
        scores->dataController()[r][0]->setHorzAlign("left");
        scores->dataController()[r][1]->setHorzAlign("right");
        scores->dataController()[r][1]->repaint();
        scores->dataController()[r][0]->repaint();
    }
    // The second column starts at 480 + 200 = 680, so the probe at x 690 lands 10 pixels inside
    // this cell.
    scores->dataController()[2][1]->setColor(0x00CC33);

    auto loot = table(stage, "fitted column (fontAutoSize), heading cell across the row", 30, 320, 200);
    column(*loot, "Item", 150)->setFontAutoSize(true);
    column(*loot, "Qty", 60);
    // The quantity is an empty Value because the heading cell is widened over it below.
    row(*loot, {"Ghoul (HP 40/60)", Value()});
    row(*loot, {kitgallery::longLatin(), 3});
    row(*loot, {kitgallery::longCyrillic(), 12});
    row(*loot, {"Bone", 1});
    loot->setSelectIndex(-1);
    auto heading = loot->dataController()[0][0];
    heading->setColor(0x6633CC);
    heading->setHorzAlign("left");
    heading->setWidth(loot->width());
    // Later children draw on top, so the widened cell moves to the last index; otherwise its
    // neighbour in the row would cover the part that reaches beyond the first column.
    loot->rowArea()->setChildIndex(heading.get(), loot->rowArea()->numChildren() - 1);

    auto tall = table(stage, "rows taller than the body: scroll bars shown", 480, 320, 160, true);
    column(*tall, "#", 60);
    column(*tall, "Undead", 200);
    // Eight rows against a height of 160 overflow the body. Odd numbers get the Latin name and
    // even ones the Cyrillic.
    for (int i = 1; i <= 8; ++i) row(*tall, {i, i % 2 ? "Skeleton" : "Скелет"});
    tall->setSelectIndex(2);
}

// Pixels --check verifies: header fill, an unselected and the selected row, and a cell's own colour.
GalleryPage::Registration page("kit-grid", build,
                               {{40, 55, 0x003333}, {40, 90, 0x000000}, {40, 125, 0x6633CC}, {690, 130, 0x00CC33}});

} // namespace
} // namespace vaelgrim
