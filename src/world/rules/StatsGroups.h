#pragma once

#include "platform/core/SQLResult.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class IdList;
class SQLConnection;

// Stats groups: a Ref_StatsGroup row owns Ref_StatsGroupList rows (stat id, quantity;
// rows of one stat add up). Template groups ship with data.db and are never changed;
// a private group belongs to exactly one piece (City_Objects) or enemy unit (City_Units).
// Each operation that writes several statements runs them in one transaction.
//
//   StatsGroups groups(db);
//   auto g = groups.copyOf(templateId);          // a piece's private copy
//   groups.appendFrom(*g, artifactGroup);         // an artifact's stats added to it
//   groups.removeOwners(StatsGroups::Owner::Pieces, IdList{pieceId});
class StatsGroups {
public:
    struct Stat {
        std::int64_t StatsID = 0;
        std::int64_t Quantity = 0;
    };
    // The tables whose rows own private groups through their StatsGroupID.
    enum class Owner { Pieces /* City_Objects */, Units /* City_Units */ };

    explicit StatsGroups(SQLConnection& db) : db_(db) {}

    // A new empty group (a row with null in Nope); its id, or nothing on failure.
    std::optional<std::int64_t> create();
    // A new group holding a copy of every row of `templateId`.
    std::optional<std::int64_t> copyOf(std::int64_t templateId);
    // A new group with the given rows (none: an empty group).
    std::optional<std::int64_t> createWith(const std::vector<Stat>& stats);

    // Appends rows to a group; no rows, no statement.
    SQLStatus append(std::int64_t groupId, const std::vector<Stat>& stats);
    // Appends a copy of every row of another group.
    SQLStatus appendFrom(std::int64_t groupId, std::int64_t fromGroupId);

    // Deletes the owners with their groups, in this order: the groups' stat rows, the
    // groups, the owner rows. An owner without a group loses only its row. No ids,
    // no statement.
    SQLStatus removeOwners(Owner owner, const IdList& ownerIds);

    // A group's rows as select terms for an insert into Ref_StatsGroupList (StatsID,
    // StatsGroupID, Quantity): " select <stat>,<group>, <quantity>" for every stat with
    // a quantity above 0, in ascending stat id, joined by " union all".
    static std::string selectTerms(std::int64_t groupId, const std::map<std::int64_t, std::int64_t>& quantities);

private:
    SQLConnection& db_;
};

} // namespace vaelgrim
