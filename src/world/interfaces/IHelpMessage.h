#pragma once

namespace vaelgrim {

// A tutorial hint on the stage ("HelpMessage"); the implementation is a display object.
class IHelpMessage {
public:
    virtual ~IHelpMessage() = default;
    // As its close button: removes the hint and its arrow, deletes its Help row, clears
    // its entry in Map::help and opens its follow-up hint.
    virtual void onClose() = 0;
};

} // namespace vaelgrim
