#pragma once

namespace vaelgrim {

// The in-game menu.
class IGameMenu {
public:
    virtual ~IGameMenu() = default;
    virtual void show() = 0;
};

} // namespace vaelgrim
