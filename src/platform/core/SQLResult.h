#pragma once

#include "platform/core/Record.h"
#include "platform/core/Status.h"

#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

// Outcome of an operation that returns no data: ok, or the engine's error message.
using SQLStatus = Status;

// Outcome of one statement. `data` is absent when the statement produced no row at all
// (a query that matches nothing, or an insert/update/delete), so readers test `data`
// before they read a row.
//
//   SQLResult r = db.execute("select ID, Title from Ref_Objects where ID = " + std::to_string(id));
//   if (r.data) for (const Record& row : *r.data) use(row["ID"].asInt(), row["Title"].asString());
//   r.first()["Title"];  // the first row, or an empty record when there is none
struct SQLResult : SQLStatus {
    std::optional<std::vector<Record>> data;
    // Rows inserted, updated or deleted by this statement (0 for a query).
    int changes = 0;

    bool hasRows() const { return data.has_value(); }
    // The rows, or an empty list when there were none. On a temporary result they are
    // handed over by value, so `for (auto& row : db.execute(...).rows())` never reads
    // a destroyed result.
    const std::vector<Record>& rows() const&;
    std::vector<Record> rows() &&;
    const Record& first() const&;
    Record first() &&;
};

} // namespace vaelgrim
