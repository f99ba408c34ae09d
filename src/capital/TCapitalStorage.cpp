/*
 * Shows the city's stored items on two pages of a cell grid and carries out what dragging an item
 * onto something means. Loading fills storage with the stored items by page and units with the
 * items worn by undead; showPage packs a page and places one button per item. A press on a button
 * starts the drag, the release ends in handleDrop, and the target there decides the action. Each
 * action has to keep the database, these records, the buttons and the selected undead's power in
 * step, and a drop that means nothing sends the button home.
 */
#include "capital/TCapitalStorage.h"

#include "capital/ItemButton.h"
#include "capital/SquadCard.h"
#include "capital/TCapitalUnits.h"
#include "capital/TCapitalUnitsEquipment.h"
#include "capital/UndeadCard.h"
#include "kit/asButton.h"
#include "platform/core/Log.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/ScrollPane.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "shell/TSelectObject.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/City.h"
#include "world/Map.h"
#include "world/rules/TActions.h"

#include <cmath>

namespace vaelgrim {

namespace {

// The nearest object of type T at or above `from`.
template <class T> std::shared_ptr<T> nearest(const std::shared_ptr<DisplayObject>& from) {
    for (DisplayObject* o = from.get(); o; o = o->parent())
        if (auto t = std::dynamic_pointer_cast<T>(o->shared())) return t;
    return nullptr;
}

// A card is found through the object dropped on or, when that is no card, its parent.
template <class T> std::shared_ptr<T> cardAt(const std::shared_ptr<DisplayObject>& target) {
    auto card = nearest<Card>(target);
    return std::dynamic_pointer_cast<T>(card);
}

// Rounds to the nearest whole number, halves away from zero: 12.5 is shown as 13.
std::string powerText(double power) {
    return lang("Titles", "Title29") + " " + std::to_string(std::llround(power));
}

// Shared by both item queries, which must therefore name the tables o and r and add Power
// themselves. readItems looks the columns up by these aliases.
constexpr const char* kItemColumns =
    "o.ID ID, o.ObjectID ObjectID, o.CityID CityID, o.UnitSquadID UnitSquadID, o.UnitID UnitID, o.Equipped "
    "Equipped,"
    " o.QualityID QualityID, o.StatsGroupID StatsGroupID, o.ReadyAfter ReadyAfter, r.Type Type,"
    " r.EquipmentTypeID EquipmentTypeID, r.Texture Texture, r.LootGroupID LootGroupID";

} // namespace

// The grid gets whole cells, and what is left goes to the page buttons above and the scroll
// buttons at the right. At a scale of 1, a panel of 490 by 370 holds 20 by 15 cells of 24; three
// are taken off each way, leaving 17 by 12, with 82 for the header and 82 for the column.
TCapitalStorage::TCapitalStorage(TCapitalUnits& owner, double width, double height)
    : owner_(owner), w_(width), h_(height) {
    setName("CapitalStorage");
    const double g = mainRoot::gScale;
    cellSize = 24 * g;
    const int cols = static_cast<int>(std::floor(width / cellSize));
    const int rows = static_cast<int>(std::floor(height / cellSize));
    totalCell = std::max(1, cols - 3);
    totalRows = std::max(1, rows - 3);
    const double header = height - totalRows * cellSize;
    const double column = width - totalCell * cellSize;

    for (int tp = 0; tp < 2; ++tp) {
        auto b = std::make_shared<asButton>();
        b->setFontSize(26 * g);
        mainRoot::ButtonSkin(*b);
        b->setCaption(lang("Titles", tp == 0 ? "Title89" : "Title90"));
        b->setName("ObjectType" + std::to_string(tp));
        b->setWidth(width / 2);
        b->setHeight(header);
        b->setX(tp * width / 2);
        b->addEventListener(MouseEvent::CLICK, [this, tp](Event&) {
             if (mainRoot::map) mainRoot::map->checkHelp(8);
             showPage(tp);
         }).detach();
        pageButtons_[tp] = addChild(b);
    }

    pane_ = std::make_shared<ScrollPane>();
    pane_->setName("gridPane");
    // The grid is exactly as wide as the pane: it only ever grows downwards.
    pane_->setHorizontalScrollPolicy(ScrollPane::ScrollPolicy::Off);
    pane_->setSize(totalCell * cellSize, totalRows * cellSize);
    pane_->setY(header);
    grid_ = std::make_shared<Sprite>();
    grid_->setName("grid");
    lines_ = grid_->addChild(std::make_shared<Sprite>());
    lines_->setName("gridLines");
    // The lines are drawn above the items, so they must let the mouse through to the buttons
    // beneath.
    lines_->setMouseEnabled(false);
    pane_->setSource(grid_);
    addChild(pane_);

    const double colX = totalCell * cellSize;
    const double half = (height - header) / 2;
    for (int i = 0; i < 2; ++i) {
        auto b = std::make_shared<asButton>();
        mainRoot::ButtonSkin(*b);
        b->setName(i == 0 ? "storageUp" : "storageDown");
        b->setWidth(column);
        b->setHeight(half);
        b->setX(colX);
        b->setY(header + i * half);
        if (const auto& pic = mainRoot::Textures.find("Icons", i == 0 ? "Up" : "Down")) b->setBitmap(pic);
        b->addEventListener(MouseEvent::CLICK, [this, i](Event&) {
             i == 0 ? scrollUp() : scrollDown();
         }).detach();
        addChild(b);
    }
}

TCapitalStorage::~TCapitalStorage() = default;

// The order matters: showPage reuses a button it finds under an item's ID, so the old buttons have
// to be forgotten before the new records are shown, or they would still point to the old ones.
void TCapitalStorage::init() {
    // Read again, the old buttons go with the old records.
    for (auto& [id, button] : buttons_)
        if (button->parent() == grid_.get()) grid_->removeChild(button.get());
    buttons_.clear();
    load();
    showPage(0);
}

// Size in cells, width first. Types 1 and 2 take 2 by 2 whatever their equipment type says; the
// rest go by equipment type, and a missing one falls to the default of 3 by 4.
std::pair<int, int> TCapitalStorage::footprint(const StorageItem& item) {
    if (item.Type == 1 || item.Type == 2) return {2, 2};
    return equipmentFootprint(item.EquipmentTypeID);
}

std::pair<int, int> TCapitalStorage::equipmentFootprint(std::optional<int> EquipmentTypeID) {
    switch (EquipmentTypeID.value_or(0)) {
    case 1:
    case 4:
        return {2, 2};
    case 3:
        return {2, 3};
    case 5:
    case 6:
        return {3, 3};
    default:
        return {3, 4};
    }
}

// Places the sizes in the given order from left to right and returns a column and row for each, in
// the same order. The row never goes back up, so gaps left above are not filled. With 10 columns,
// the sizes 3x4, 2x2, 3x3 and 3x4 go to (0,0), (3,0) and (5,0); the fourth does not fit after
// column 8, starts again at column 0 and moves down past the first item to (0,4).
std::vector<std::pair<int, int>> TCapitalStorage::pack(const std::vector<std::pair<int, int>>& sizes,
                                                       int columns) {
    std::vector<std::vector<bool>> taken;
    // Adds rows as they are asked for. The four spare columns keep an item wider than the grid
    // itself within the row.
    auto cell = [&](int col, int row) -> std::vector<bool>::reference {
        if (row >= static_cast<int>(taken.size()))
            taken.resize(row + 1, std::vector<bool>(columns + 4, false));
        return taken[row][col];
    };
    std::vector<std::pair<int, int>> out;
    int col = 0, row = 0;
    for (const auto& [w, h] : sizes) {
        if (col + w >= columns) {
            col = 0;
            ++row;
        }
        // Testing the top row of the new item is enough. Earlier items start at this row or above,
        // so one that reached into a lower row of the same columns would cover this row too.
        auto blocked = [&] {
            for (int c = col; c < col + w; ++c)
                if (cell(c, row)) return true;
            return false;
        };
        while (blocked())
            ++row;
        out.emplace_back(col, row);
        for (int r = row; r < row + h; ++r)
            for (int c = col; c < col + w; ++c)
                cell(c, r) = true;
        col += w;
    }
    return out;
}

// ------------------------------------------------------------------ loading

void TCapitalStorage::readItems(const std::string& sql, bool stored) {
    const int city = mainRoot::map && mainRoot::map->userCity ? mainRoot::map->userCity->ID : 1;
    const SQLResult r = mainRoot::DBConnection.execute(sql, {{"@City", city}});
    if (!r.ok) {
        Log::error("storage: items not read");
        return;
    }
    for (const Record& row : r.rows()) {
        auto item = std::make_shared<StorageItem>();
        item->ID = row["ID"].asInt();
        item->ObjectID = row["ObjectID"].asInt32();
        item->CityID = row["CityID"].asOptInt32();
        item->UnitSquadID = row["UnitSquadID"].asOptInt32();
        item->UnitID = row["UnitID"].asOptInt32();
        item->Equipped = row["Equipped"].asInt() == 1;
        item->QualityID = row["QualityID"].asInt32(1);
        item->StatsGroupID = row["StatsGroupID"].asOptInt32();
        item->ReadyAfter = row["ReadyAfter"].asOptInt32();
        item->Type = row["Type"].asOptInt32();
        item->EquipmentTypeID = row["EquipmentTypeID"].asOptInt32();
        const std::string texture = row["Texture"].isNull() ? "" : row["Texture"].asString();
        // The texture is kept only for stored items. The others leave it empty, and addObject then
        // looks up their picture by object ID.
        if (stored && !row["Texture"].isNull()) item->Texture = texture;
        // The sum is null for an item without power rows, and Power then stays unset.
        if (!row["Power"].isNull()) item->Power = row["Power"].asDouble();
        // Page 1 holds the two kinds of artifact that strengthen an undead or another item;
        // everything else goes to page 0.
        item->TP = (texture == "StuffArtifact" || texture == "UnitArtifact") ? 1 : 0;
        const auto [w, h] = footprint(*item);
        item->width = w;
        item->height = h;
        if (stored) {
            item->Equipped = false;
            storage[item->TP].push_back(item);
        } else {
            units[*item->UnitID][item->ID] = item;
        }
    }
}

// Empties both collections first, since readItems only adds. Objects whose ReadyAfter is still set
// are not listed in the storage.
void TCapitalStorage::load() {
    storage.clear();
    units.clear();
    // Best first; items equal in both keys keep the order the database gives.
    readItems(std::string("select ") + kItemColumns +
                  ", (select sum(p.TotalPower) from selectObjectPower p where p.ID = o.ID and p.CityID = "
                  "@City) Power"
                  " from City_Objects o join Ref_Objects r on r.ID = o.ObjectID"
                  " where o.ReadyAfter is null and o.CityID = @City"
                  " and (r.LootGroupID = 2 or (r.LootGroupID = 1 and r.Texture in ('StuffArtifact', "
                  "'UnitArtifact')))"
                  " order by o.QualityID desc, o.ObjectID",
              true);
    readItems(std::string("select ") + kItemColumns +
                  ", (select sum(p.TotalPower) from selectObjectPower p where p.ID = o.ID) Power"
                  " from City_Objects o join Ref_Objects r on r.ID = o.ObjectID"
                  " where o.UnitID in (select ID from City_Units where CityID = @City)"
                  " order by o.ID",
              false);
}

// ------------------------------------------------------------------ showing

std::shared_ptr<ItemButton> TCapitalStorage::addObject(const std::shared_ptr<StorageItem>& item) {
    auto b = std::make_shared<ItemButton>(item);
    mainRoot::ButtonSkin(*b);
    b->setName("Item" + std::to_string(item->ID));
    // Quality 1 has no background. A known higher quality colours all three states alike, so
    // pressing or focusing the button does not hide it.
    if (item->QualityID == 1) {
        b->setTransparent(true);
    } else if (mainRoot::map) {
        auto q = mainRoot::map->qualities.find(item->QualityID);
        if (q != mainRoot::map->qualities.end()) {
            const auto c = static_cast<std::uint32_t>(q->second.Color);
            b->setBackgroundColor(c);
            b->setSelectedBackgroundColor(c);
            b->setFocusedBackgroundColor(c);
        }
    }
    b->setWidth(item->width * cellSize);
    b->setHeight(item->height * cellSize);
    const std::string key = item->Texture ? *item->Texture : std::to_string(item->ObjectID);
    if (const auto& pic = mainRoot::Textures.find("Objects", key)) b->setBitmap(pic);
    // The button owns its listener, so a shared pointer captured in the listener would keep the
    // button alive forever.
    std::weak_ptr<ItemButton> weak = b;
    b->addEventListener(MouseEvent::MOUSE_DOWN, [this, weak](Event&) {
         if (auto self = weak.lock()) startDragging(self);
     }).detach();
    buttons_[item->ID] = b;
    return b;
}

std::shared_ptr<ItemButton> TCapitalStorage::buttonOf(std::int64_t itemID) const {
    auto it = buttons_.find(itemID);
    return it == buttons_.end() ? nullptr : it->second;
}

// Rebuilds the visible page from the records. Buttons are reused where they exist, so an item
// brought back from an undead keeps its button.
void TCapitalStorage::showPage(int TP) {
    shownPage_ = TP;
    // Removing a child moves the next one into the same place, so the index advances only past
    // children that stay, such as the grid lines.
    for (int i = 0; i < grid_->numChildren();) {
        if (std::dynamic_pointer_cast<ItemButton>(grid_->getChildAt(i)))
            grid_->removeChildAt(i);
        else
            ++i;
    }
    for (int tp = 0; tp < 2; ++tp)
        pageButtons_[tp]->setBackgroundColor(tp == TP ? mainRoot::style.thirdColor
                                                      : mainRoot::style.mainColor);

    std::vector<std::shared_ptr<StorageItem>> shown;
    std::vector<std::pair<int, int>> sizes;
    // Entries emptied by leavePage are skipped, and packing the rest closes the gaps they left.
    for (const auto& item : storage[TP])
        if (item) {
            shown.push_back(item);
            sizes.emplace_back(item->width, item->height);
        }
    const auto places = pack(sizes, totalCell);
    int rows = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto& item = shown[i];
        auto b = buttonOf(item->ID);
        if (!b) b = addObject(item);
        // The place and the parent are also stored in the item, because goHome returns the button
        // there after a failed drag.
        item->X = places[i].first * cellSize;
        item->Y = places[i].second * cellSize;
        item->parent = grid_;
        b->setX(item->X);
        b->setY(item->Y);
        grid_->addChild(b);
        rows = std::max(rows, places[i].second + item->height);
    }
    // Draws down to the lowest item, but at least as many rows as the pane shows, so a nearly
    // empty page still has a full grid.
    drawGridLines(std::max(rows, totalRows));
    grid_->setY(0);
    pane_->update();
}

void TCapitalStorage::drawGridLines(double rows) {
    // An all but invisible floor, so that a drop between the items still lands on the grid.
    Graphics& floor = grid_->graphics();
    floor.clear();
    floor.beginFill(mainRoot::style.mainColor, 0.01);
    floor.drawRect(0, 0, totalCell * cellSize, rows * cellSize);
    floor.endFill();
    Graphics& g = lines_->graphics();
    g.clear();
    g.lineStyle(1, mainRoot::style.mainColor);
    const double W = totalCell * cellSize, H = rows * cellSize;
    for (int c = 0; c <= totalCell; ++c) {
        g.moveTo(c * cellSize, 0);
        g.lineTo(c * cellSize, H);
    }
    for (int r = 0; r <= rows; ++r) {
        g.moveTo(0, r * cellSize);
        g.lineTo(W, r * cellSize);
    }
    // showPage has just added the item buttons, so the lines are moved to the top again.
    grid_->setChildIndex(lines_.get(), grid_->numChildren() - 1);
}

void TCapitalStorage::scrollDown() {
    const double hidden = grid_->height() + grid_->y() - pane_->height();
    if (hidden >= 2 * cellSize)
        grid_->setY(grid_->y() - 2 * cellSize);
    else if (hidden > cellSize)
        grid_->setY(grid_->y() - cellSize);
}

// Moves two cells at a time, or what is left up to one cell, and never past the top. With cells of
// 24 and the grid at -60, the first click gives -12 and the second 0.
void TCapitalStorage::scrollUp() {
    const double hidden = -grid_->y();
    if (hidden >= 2 * cellSize)
        grid_->setY(grid_->y() + 2 * cellSize);
    else if (hidden > 0)
        grid_->setY(grid_->y() + std::min(cellSize, hidden));
}

// ------------------------------------------------------------------ dragging

void TCapitalStorage::startDragging(const std::shared_ptr<ItemButton>& button) {
    Stage* st = stage();
    // A button still held in dragged_ means a drag is going on, and a second one may not begin.
    if (!st || !dragged_.expired()) return;
    owner_.infoPanel(true);
    const Point p = st->pointer();
    st->addChild(button);
    // Places the button under the pointer, which then holds it at three tenths of its width and
    // half its height.
    button->setX(p.x - 0.3 * button->width());
    button->setY(p.y - button->height() / 2);
    button->startDrag();
    dragged_ = button;
    dropListener_ = st->addEventListener(MouseEvent::MOUSE_UP, weak(), [this](Event& e) { drop(e); });
}

// Cancels the listener and clears dragged_ before acting, so the next drag can begin whatever the
// drop leads to. The local pointer keeps the button alive until handleDrop is done.
void TCapitalStorage::drop(Event&) {
    dropListener_.cancel();
    auto button = dragged_.lock();
    dragged_.reset();
    if (!button) return;
    button->stopDrag();
    handleDrop(button, button->dropTarget());
}

// Returns the button to the grid or slot recorded in its item. If that parent no longer exists,
// the button is only taken off wherever it hangs now.
void TCapitalStorage::goHome(const std::shared_ptr<ItemButton>& button) {
    const auto& item = button->item;
    if (auto home = item->parent.lock()) {
        home->addChild(button);
        button->setX(item->X);
        button->setY(item->Y);
    } else if (auto p = button->parent()) {
        p->removeChild(button.get());
    }
}

// Empties the entry instead of erasing it and does not pack the page again, so the other items
// keep their places until the page is next shown.
void TCapitalStorage::leavePage(const std::shared_ptr<StorageItem>& item) {
    for (auto& entry : storage[item->TP])
        if (entry == item) entry.reset();
}

// For items that are used up or go to a squad: the button leaves both the screen and the register,
// so buttonOf no longer finds it.
void TCapitalStorage::dropButton(const std::shared_ptr<ItemButton>& button) {
    if (auto p = button->parent()) p->removeChild(button.get());
    buttons_.erase(button->item->ID);
}

// Adjusts the figure kept with the selected undead and its text, without reading the database.
void TCapitalStorage::changeSelectedPower(double delta) {
    auto sel = owner_.selectedUnit;
    if (!sel) return;
    sel->data.Power += delta;
    sel->description->setText(powerText(sel->data.Power));
}

void TCapitalStorage::rereadPower(StorageItem& item) {
    const Value v = mainRoot::DBConnection.scalar(
        "select sum(TotalPower) from selectObjectPower where ID = @ID", {{"@ID", item.ID}});
    if (v.isNull())
        item.Power.reset();
    else
        item.Power = v.asDouble();
}

// Puts a worn item back into the city's storage. It needs the map, its city and its actions to be
// there.
void TCapitalStorage::unequip(const std::shared_ptr<ItemButton>& button) {
    auto item = button->item;
    const int city = mainRoot::map->userCity->ID;
    mainRoot::map->actions->object_ToStorage(city, item->ID);
    // Done before UnitID is cleared, since that names the list the item has to leave.
    if (item->UnitID) units[*item->UnitID].erase(item->ID);
    item->Equipped = false;
    item->UnitID.reset();
    item->CityID = city;
    storage[item->TP].push_back(item);
    changeSelectedPower(-item->power());
    if (auto p = button->parent()) p->removeChild(button.get());
    // The old home was the equipment slot. If the item's page is showing, showPage gives it a new
    // place at once; otherwise that happens when the page is opened.
    item->parent.reset();
    if (shownPage_ == item->TP) showPage(item->TP);
}

// Takes the cases in a fixed order: the info panel, a squad, then the two kinds of artifact, the
// storage itself and at last an equipment slot. The first that applies ends the method, and what
// fits none of them goes home.
void TCapitalStorage::handleDrop(const std::shared_ptr<ItemButton>& button,
                                 const std::shared_ptr<DisplayObject>& target) {
    // A copy of the shared pointer, so the record lives on after dropButton has let go of the
    // button.
    auto item = button->item;
    Map* map = mainRoot::map.get();
    // Worked out before the info panel is closed below, so it describes the panel as it was at the
    // moment of the drop.
    const bool onInfo = target && owner_.objectInfoPanel && target == owner_.objectInfoPanel;
    owner_.infoPanel(false);
    if (!target || !map || !map->actions) return goHome(button);
    if (onInfo) {
        owner_.getObjectInfo(*item);
        return goHome(button);
    }

    // To a squad, wherever it stands.
    if (auto squad = cardAt<SquadCard>(target); squad && !item->isArtifact()) {
        // The pseudo squad stands for taking an item off: a worn item returns to the storage, one
        // already stored goes home.
        if (squad->data.pseudo()) {
            if (!item->Equipped) return goHome(button);
            unequip(button);
            owner_.getUnitStat();
            return;
        }
        TSelectObject::show(squad);
        // Remembered because Equipped is cleared further down, while the stats need reading again
        // only if the item was worn.
        const bool worn = item->Equipped;
        if (!worn) {
            leavePage(item);
        } else {
            if (item->UnitID) units[*item->UnitID].erase(item->ID);
            changeSelectedPower(-item->power());
        }
        dropButton(button);
        map->actions->object_ToSquad(*squad->data.ID, item->ID);
        item->Equipped = false;
        item->UnitID.reset();
        item->CityID.reset();
        // From here on the item belongs to the squad, so its undead and its city are both cleared.
        item->UnitSquadID = *squad->data.ID;
        if (worn) owner_.getUnitStat();
        return;
    }

    // Everything else happens to the selected undead, which must be at home.
    auto sel = owner_.selectedUnit;
    const int capital = owner_.capitalCellID();
    if (!sel || sel->data.CellID != capital) {
        // The message is for an undead that is away from the capital; with none selected the item
        // goes back without a word.
        if (sel) TCapitalUnits::showInfo(lang("Messages", "Message36"));
        return goHome(button);
    }

    if (item->Texture && *item->Texture == "UnitArtifact") {
        auto undead = cardAt<UndeadCard>(target);
        if (!undead) return goHome(button);
        TSelectObject::show(undead);
        // The artifact is used up by the undead it is dropped on, which need not be the selected
        // one. It leaves the page, and that undead is then selected so that its new stats are
        // shown.
        map->actions->unit_incStat(undead->data.ID, item->ID);
        leavePage(item);
        dropButton(button);
        owner_.selectUnit(undead, true);
        map->checkHelp(9);
        owner_.getUnitStat();
        return;
    }
    if (item->Texture && *item->Texture == "StuffArtifact") {
        auto other = nearest<ItemButton>(target);
        // An artifact cannot be used on itself, and a drop away from other items has no effect.
        if (!other || other == button) return goHome(button);
        TSelectObject::show(other);
        map->actions->object_incStat(other->item->ID, item->ID);
        leavePage(item);
        dropButton(button);
        // A worn item's stronger stats make its wearer stronger too.
        const double before = other->item->power();
        rereadPower(*other->item);
        if (other->item->Equipped) changeSelectedPower(other->item->power() - before);
        owner_.getObjectInfo(*other->item);
        return;
    }

    const EquipmentSlot* slot = owner_.uEquipment ? owner_.uEquipment->slot(target->name()) : nullptr;
    // A name alone is not enough: the target has to be the slot's own sprite, not some other
    // object with the same name.
    if (slot && slot->Sprite != target) slot = nullptr;

    // A worn item dropped anywhere on this panel is taken off. A stored one dropped here passes on
    // to the slot test and goes home.
    if (item->Equipped && contains(target.get())) {
        unequip(button);
        owner_.getUnitStat();
        return;
    }

    // The equipment must be enabled and the slot's type must match the item's.
    if (!owner_.uEquipment || !owner_.uEquipment->enabled || !slot || slot->Type != item->slotType())
        return goHome(button);
    // An item that is already worn has only been moved to a slot, so neither its records nor the
    // undead's power change.
    if (!item->Equipped) {
        map->actions->unit_SetObject(sel->data.ID, item->ID);
        leavePage(item);
        item->Equipped = true;
        item->UnitID = sel->data.ID;
        item->CityID.reset();
        units[sel->data.ID][item->ID] = item;
        changeSelectedPower(item->power());
    }
    // The slot becomes the item's new home with position 0, 0 inside it, so a later failed drag
    // brings the button back here and not to the grid.
    slot->Sprite->addChild(button);
    button->setX(0);
    button->setY(0);
    item->X = 0;
    item->Y = 0;
    item->parent = slot->Sprite;
    owner_.getUnitStat();
}

} // namespace vaelgrim
