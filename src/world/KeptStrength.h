#pragma once

#include "platform/core/Status.h"

#include <filesystem>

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
};

} // namespace vaelgrim
