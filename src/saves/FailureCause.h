#pragma once

#include <string>
#include <string_view>

namespace vaelgrim {

// Why a file or database operation failed, as the player reads it: one short cause in
// the player's language instead of the engine's or the system's own English text,
// which stays in the log for whoever looks into it.
class FailureCause {
public:
    enum class Kind { Damaged, NotAGame, DiskFull, NoPermission, InUse, Other };

    // Sorted by what the technical message says (SQLite's and the system's texts, and
    // the game's own checks, which start with "the file is damaged" or "not a saved game").
    static Kind classify(std::string_view technical);
    // The cause of `kind` in the current language (key cause<Kind> of "Failures").
    static std::string text(Kind kind);
    // classify() then text(); the technical message is logged.
    static std::string explain(std::string_view technical);
};

} // namespace vaelgrim
