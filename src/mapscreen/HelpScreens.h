#pragma once

namespace vaelgrim {

// Sets the makers of the tutorial hints and of the help screen, which the map and the
// in-game menu create without knowing them.
struct HelpScreens {
    static void install();
};

} // namespace vaelgrim
