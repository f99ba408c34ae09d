#pragma once

#include <memory>
#include <vector>

namespace vaelgrim {

class Cell;

// One step of the demon land's spread: the start cell and then its ring turn into
// demon land (surface 3) under growing hexagons. The change is stored when the step
// starts, so a save or a quit during the animation loses nothing; the animation only
// shows it. The first ring hexagon to finish after the grail was dug up opens main
// quest 9. Started and forgotten: the animation keeps itself alive and stops with the
// map.
class TSummon {
public:
    explicit TSummon(const std::shared_ptr<Cell>& cell);

    // The cells the step changed, the start cell first.
    const std::vector<int>& cellIDs() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace vaelgrim
