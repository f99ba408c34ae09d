#pragma once

#include <optional>
#include <string>

namespace vaelgrim {

// A pending tutorial hint: one Help row.
struct HintRecord {
    int ID = 0;
    std::optional<int> Arrow;  // none: a window; 0-3: the side of the arrow
    std::string Object;        // dotted path of display names beginning with "stage"
    bool ChekPrev = false;     // waits until hint ID - 1 is closed
    int AfterCloseOpenHelpID = 0; // 0: no follow-up
    bool Shown = false;
    bool ShowHelp = false;     // the hint screen's own mark
};

} // namespace vaelgrim
