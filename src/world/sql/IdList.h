#pragma once

#include "platform/core/SQLResult.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vaelgrim {

class SQLConnection;

// A list of row ids for an `in (...)` condition. The list is never written out empty:
// a statement over an empty list is not sent at all.
//
//   IdList ids{3, 5, 8};
//   ids.text();                                                  // "3,5,8"
//   ids.execute(db, "delete from Ref_StatsGroup where ID in ");   // ... in (3,5,8)
class IdList {
public:
    IdList() = default;
    IdList(std::initializer_list<std::int64_t> ids) : ids_(ids) {}
    explicit IdList(std::vector<std::int64_t> ids) : ids_(std::move(ids)) {}

    // Reads a comma list such as ",4,9" (the turn engine builds them with a leading
    // comma). Empty parts are skipped; a part that is not a whole number is dropped
    // and logged, so no stray text reaches a statement.
    static IdList parse(std::string_view text);

    void add(std::int64_t id) { ids_.push_back(id); }
    bool empty() const { return ids_.empty(); }
    std::size_t size() const { return ids_.size(); }
    const std::vector<std::int64_t>& ids() const { return ids_; }

    // "3,5,8"; "" for an empty list.
    std::string text() const;

    // Runs before + "(" + text() + ")" + after. An empty list sends nothing and
    // gives an ok result with no rows.
    SQLResult execute(SQLConnection& db, std::string_view before, std::string_view after = {}) const;

private:
    std::vector<std::int64_t> ids_;
};

} // namespace vaelgrim
