#pragma once

#include "platform/core/Status.h"

#include <filesystem>
#include <string>

namespace vaelgrim {

class SQLConnection;

// The strength figures a game keeps per undead and for the capital (Undead_Strength,
// City_Strength), which the database's triggers refresh whenever what they derive from
// changes. A game saved before they were kept has neither the tables nor the triggers:
// they are taken from the template database and derived once, in one transaction.
class KeptStrength {
public:
    // Nothing to do for a game that keeps them already.
    static Status ensure(SQLConnection& db, const std::filesystem::path& templateDb);
    // Every kept figure derived again in full from the views.
    static Status rederive(SQLConnection& db);
    // Whether the game lacks the kept figures, so that ensure() will add them.
    static bool missingIn(SQLConnection& db);
    // The tables and views ensure() adds to such a game: a check of what a game must
    // hold lets them be missing there.
    static bool supplies(const std::string& name);
    // Whether an error names one of them (a view reading the figures before they are added).
    static bool mentions(const std::string& error);
};

} // namespace vaelgrim
