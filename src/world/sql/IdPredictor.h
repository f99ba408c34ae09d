#pragma once

#include "platform/core/Status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vaelgrim {

class SQLConnection;

// New row ids. Every ID is an integer primary key without AUTOINCREMENT, so a new row
// gets the largest ID present plus one (the ID of a deleted last row is handed out
// again), and only this program writes the file.
//
// Read back, right after inserting one row:
//   auto id = IdPredictor::readBack(db, "City_Objects");
// Predicted, before a bulk insert that other rows must refer to:
//   IdPredictor groups(db, "Ref_StatsGroup");
//   std::int64_t g1 = groups.next(), g2 = groups.next();  // largest + 1, largest + 2
class IdPredictor {
public:
    // Reads the largest ID of the table; an empty table counts as 0. `ok()` is false
    // when the read failed, and next() must not be trusted then.
    IdPredictor(SQLConnection& db, std::string_view table);

    bool ok() const { return status_.ok; }
    const Status& status() const { return status_; }

    // The id the next inserted row will get, advancing by one per call.
    std::int64_t next() { return ++last_; }
    // The largest id handed out so far (the table's largest id before any next()).
    std::int64_t last() const { return last_; }

    // "select max(ID) ID from <table>": the largest ID, 0 for an empty table; nothing
    // when the statement fails or the table name is not a plain name.
    static std::optional<std::int64_t> largestId(SQLConnection& db, std::string_view table);
    // The id of the row just inserted into the table (its largest ID); nothing on failure
    // or when the table is empty.
    static std::optional<std::int64_t> readBack(SQLConnection& db, std::string_view table);

private:
    Status status_;
    std::int64_t last_ = 0;
};

} // namespace vaelgrim
