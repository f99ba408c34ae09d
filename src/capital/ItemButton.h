#pragma once

#include "capital/StorageItem.h"
#include "kit/asButton.h"

#include <memory>

namespace vaelgrim {

// The button of a stored or worn item; its record is shared with the storage's lists.
class ItemButton : public asButton {
public:
    explicit ItemButton(std::shared_ptr<StorageItem> item_) : item(std::move(item_)) {}
    std::string className() const override { return "ItemButton"; }

    std::shared_ptr<StorageItem> item;
};

} // namespace vaelgrim
