#pragma once

#include "capital/StorageItem.h"
#include "platform/display/ListenerHandle.h"
#include "platform/display/Sprite.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vaelgrim {

class DisplayObject;
class Event;
class ItemButton;
class ScrollPane;
class TCapitalUnits;
class asButton;

// The capital's storage in the army screen: finished equipment and artifacts on two
// pages, packed into a grid of square cells, and every item move by drag and drop:
// equip, unequip, give to a squad, feed an artifact to an undead or to an item.
class TCapitalStorage : public Sprite {
public:
    TCapitalStorage(TCapitalUnits& owner, double width, double height);
    ~TCapitalStorage() override;
    std::string className() const override { return "TCapitalStorage"; }

    // Loads the items and shows page 0; called once the panel is a child of its owner.
    void init();
    // The button of an item; its home is wherever the caller puts it.
    std::shared_ptr<ItemButton> addObject(const std::shared_ptr<StorageItem>& item);
    void showPage(int TP);
    int shownPage() const { return shownPage_; }

    // Width x height in cells of an item's footprint.
    static std::pair<int, int> footprint(const StorageItem& item);
    // The footprint of a piece of equipment of that type (the reveal's plate uses it too).
    static std::pair<int, int> equipmentFootprint(std::optional<int> EquipmentTypeID);
    // Packs footprints into a grid of that many columns: the (column, row) of each.
    static std::vector<std::pair<int, int>> pack(const std::vector<std::pair<int, int>>& sizes, int columns);

    // Pages by TP, in display order; an item that left a page leaves an empty entry.
    std::map<int, std::vector<std::shared_ptr<StorageItem>>> storage;
    // Items held by each undead (City_Units.ID), by item id.
    std::map<int, std::map<std::int64_t, std::shared_ptr<StorageItem>>> units;
    double cellSize = 24;
    int totalCell = 0; // grid columns
    int totalRows = 0; // grid rows the pane shows

    const std::shared_ptr<Sprite>& grid() const { return grid_; }
    const std::shared_ptr<ScrollPane>& gridPane() const { return pane_; }
    // The button shown for an item, if any.
    std::shared_ptr<ItemButton> buttonOf(std::int64_t itemID) const;
    void scrollDown();
    void scrollUp();

private:
    void load();
    void readItems(const std::string& sql, bool stored);
    void drawGridLines(double rows);
    void startDragging(const std::shared_ptr<ItemButton>& button);
    void drop(Event& e);
    void handleDrop(const std::shared_ptr<ItemButton>& button, const std::shared_ptr<DisplayObject>& target);
    void goHome(const std::shared_ptr<ItemButton>& button);
    void leavePage(const std::shared_ptr<StorageItem>& item);
    void dropButton(const std::shared_ptr<ItemButton>& button);
    void unequip(const std::shared_ptr<ItemButton>& button);
    void changeSelectedPower(double delta);
    void rereadPower(StorageItem& item);

    TCapitalUnits& owner_;
    double w_, h_;
    std::shared_ptr<ScrollPane> pane_;
    std::shared_ptr<Sprite> grid_;
    std::shared_ptr<Sprite> lines_;
    std::shared_ptr<asButton> pageButtons_[2];
    std::map<std::int64_t, std::shared_ptr<ItemButton>> buttons_;
    int shownPage_ = 0;
    std::weak_ptr<ItemButton> dragged_;
    ListenerHandle dropListener_;
};

} // namespace vaelgrim
