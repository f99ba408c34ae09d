#pragma once

#include "platform/core/Status.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vaelgrim {

class XmlDocument;

// One finished game of the score list.
struct ScoreEntry {
    std::string date; // DD.MM.YYYY hh:mm:ss
    std::int64_t score = 0;
};

// scores.xml in the storage directory: the root "scores" with one child per finished
// game, ID1, ID2, ..., each holding its date and score. Entries are only appended.
class ScoreList {
public:
    static constexpr const char* kFile = "scores.xml";

    // The entries ID1 .. ID<children>, in that order; a missing one is skipped.
    static std::vector<ScoreEntry> entries(const XmlDocument& doc);

    struct Appended {
        std::vector<ScoreEntry> entries; // every entry now in the list, the new one last
        std::string keptAside;           // where an unreadable old list was moved, or ""
    };
    // Appends a game to the file, written through a temporary file and a rename. A file
    // that cannot be read as a score list is first moved aside (never overwritten); if
    // that fails nothing is written and the entries hold the new game alone.
    static Result<Appended> append(const std::string& date, std::int64_t score);

    // The n highest scores, highest first.
    static std::vector<ScoreEntry> best(std::vector<ScoreEntry> all, std::size_t n = 8);
};

} // namespace vaelgrim
