/*
 * Creates, fills and deletes the groups of stat rows that give pieces and units their values.
 * Creating methods insert the group row first, read its id back and then attach the stat rows
 * under that id. Each opens a transaction of its own even when called from another, so the
 * outermost one decides whether the work is kept. Deletion finds the groups through their owners.
 */
#include "world/rules/StatsGroups.h"

#include "platform/core/SQLConnection.h"
#include "platform/core/SQLTransaction.h"
#include "world/sql/IdList.h"
#include "world/sql/IdPredictor.h"

#include <string>

namespace vaelgrim {

std::optional<std::int64_t> StatsGroups::create() {
    SQLTransaction tx(db_);
    if (!tx.ok()) return std::nullopt;
    if (!db_.execute("insert into Ref_StatsGroup (Nope) values (null)").ok) return std::nullopt;
    // The id is read back straight after the insert, before another row can be added to the table.
    auto id = IdPredictor::readBack(db_, "Ref_StatsGroup");
    if (!id || !tx.commit()) return std::nullopt;
    return id;
}

std::optional<std::int64_t> StatsGroups::copyOf(std::int64_t templateId) {
    SQLTransaction tx(db_);
    if (!tx.ok()) return std::nullopt;
    auto id = create();
    // The tests run left to right: no rows are copied without an id, and nothing is committed
    // unless the copy succeeded. A template without rows yields an empty group, not a failure.
    if (!id || !appendFrom(*id, templateId) || !tx.commit()) return std::nullopt;
    return id;
}

std::optional<std::int64_t> StatsGroups::createWith(const std::vector<Stat>& stats) {
    SQLTransaction tx(db_);
    if (!tx.ok()) return std::nullopt;
    auto id = create();
    // An empty list passes through append() without running an insert, and the group is still
    // created.
    if (!id || !append(*id, stats) || !tx.commit()) return std::nullopt;
    return id;
}

SQLStatus StatsGroups::append(std::int64_t groupId, const std::vector<Stat>& stats) {
    // A piece's few stats, one kept statement for all: the strength triggers make a
    // statement of new text costly to compile.
    SQLTransaction tx(db_);
    if (!tx.ok()) return SQLStatus::failure(tx.error());
    // Rows are added without merging. Giving stat 1 with quantity 1 twice leaves two rows that
    // count as 2 together. The first row that fails ends the method before the commit.
    for (const Stat& s : stats) {
        SQLResult r = db_.execute("insert into Ref_StatsGroupList (StatsID, StatsGroupID, Quantity) values (@Stat, @Group, @Qty)",
                                  {{"@Stat", s.StatsID}, {"@Group", groupId}, {"@Qty", s.Quantity}});
        if (!r.ok) return SQLStatus::failure(r.error);
    }
    return tx.commit();
}

SQLStatus StatsGroups::appendFrom(std::int64_t groupId, std::int64_t fromGroupId) {
    // Ordered by row id so the copy keeps the source's order.
    SQLResult r = db_.execute("insert into Ref_StatsGroupList (StatsID, StatsGroupID, Quantity) select StatsID, @Group,"
                              " Quantity from Ref_StatsGroupList where StatsGroupID = @From order by ID",
                              {{"@Group", groupId}, {"@From", fromGroupId}});
    return r.ok ? SQLStatus{} : SQLStatus::failure(r.error);
}

SQLStatus StatsGroups::removeOwners(Owner owner, const IdList& ownerIds) {
    // An empty list counts as success, and no transaction is opened for it.
    if (ownerIds.empty()) return {};
    const std::string table = owner == Owner::Pieces ? "City_Objects" : "City_Units";
    // This subquery is evaluated anew in each delete that uses it and finds the groups through the
    // owner rows. The owners must therefore go last; once they were gone, the subquery would find
    // nothing and the groups would stay behind.
    const std::string groups = "(select StatsGroupID from " + table + " where StatsGroupID is not null and ID in (" +
                               ownerIds.text() + "))";
    SQLTransaction tx(db_);
    if (!tx.ok()) return SQLStatus::failure(tx.error());
    for (const std::string& sql : {"delete from Ref_StatsGroupList where StatsGroupID in " + groups,
                                   "delete from Ref_StatsGroup where ID in " + groups,
                                   "delete from " + table + " where ID in (" + ownerIds.text() + ")"}) {
        SQLResult r = db_.execute(sql);
        if (!r.ok) return SQLStatus::failure(r.error);
    }
    return tx.commit();
}

std::string StatsGroups::selectTerms(std::int64_t groupId, const std::map<std::int64_t, std::int64_t>& quantities) {
    std::string text;
    for (const auto& [stat, quantity] : quantities) {
        // Quantities of zero or less are left out. For group 7, the quantities {1: 3, 2: 0, 4: 2}
        // give " select 1,7, 3 union all select 4,7, 2". If nothing remains the text is empty, so
        // a caller must check before appending it to an insert.
        if (quantity <= 0) continue;
        if (!text.empty()) text += " union all";
        text += " select " + std::to_string(stat) + "," + std::to_string(groupId) + ", " + std::to_string(quantity);
    }
    return text;
}

} // namespace vaelgrim
