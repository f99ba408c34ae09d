#pragma once

namespace vaelgrim {

// The squad bubble.
class ISquadInfo {
public:
    virtual ~ISquadInfo() = default;
    // Empties it and takes it off its parent when it has one.
    virtual void hide() = 0;
};

} // namespace vaelgrim
