/*
 * Derives new row ids from the largest ID a table holds, either ahead of an insert or right after
 * one.
 */
#include "world/sql/IdPredictor.h"

#include "platform/core/Log.h"
#include "platform/core/SQLConnection.h"
#include "world/sql/SqlText.h"

namespace vaelgrim {

// The table is read once, here; rows inserted later by other code put next() out of step.
IdPredictor::IdPredictor(SQLConnection& db, std::string_view table) {
    if (auto largest = largestId(db, table))
        last_ = *largest;
    else
        status_ = Status::failure("cannot read the largest ID of " + std::string(table));
}

std::optional<std::int64_t> IdPredictor::largestId(SQLConnection& db, std::string_view table) {
    if (!SqlText::isIdentifier(table)) {
        Log::warning("IdPredictor: '{}' is not a table name", table);
        return std::nullopt;
    }
    SQLResult r = db.execute("select max(ID) ID from " + std::string(table));
    if (!r.ok) return std::nullopt;
    // max() over no rows is null, which counts as 0.
    return r.first()["ID"].asInt();
}

std::optional<std::int64_t> IdPredictor::readBack(SQLConnection& db, std::string_view table) {
    auto id = largestId(db, table);
    // Right after an insert the largest ID cannot be 0, so 0 means there is no row to report.
    if (!id || *id == 0) return std::nullopt;
    return id;
}

} // namespace vaelgrim
