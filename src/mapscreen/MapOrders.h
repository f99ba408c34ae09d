#pragma once

namespace vaelgrim {

// Puts the order windows into the map screen: the squad chooser, the cell windows, the
// squad bubble and the squad overlay of the card "ShowSquads".
class MapOrders {
public:
    static void install();
};

} // namespace vaelgrim
