#pragma once

#include "world/interfaces/IMainPanel.h"

#include <memory>

namespace vaelgrim::test {

// A heads-up display that does nothing and holds nothing; fakes override what their
// tests watch.
class NullPanel : public IMainPanel {
public:
    void updateTitles() override {}
    void clearSquads() override {}
    void clear() override {}
    ResourceCardData* resourceCard(int) override { return nullptr; }
    void showResource(int) override {}
    IMapMessages* mapMassages() override { return nullptr; }
    IMapMessages* attacks() override { return nullptr; }
    void refreshMap() override {}
    double miniMapX() const override { return 0; }
    std::shared_ptr<DisplayObject> heroCard() override { return nullptr; }
};

} // namespace vaelgrim::test
