#pragma once

#include "platform/core/SQLResult.h"
#include "platform/core/Value.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vaelgrim {

class SQLConnection;

// Many rows into one table: "insert into T (a, b) select 1, 2 union all select 3, 4 ...".
// SQLite refuses a compound select of more than 500 terms, so the rows are split into
// as many statements as needed; a text limit (the world generator's 4,900 characters)
// can split them earlier. All statements of one execute() run in one transaction, so
// the rows go in together or not at all. No rows: no statement.
//
//   BulkInsert groups("Ref_StatsGroup", {"Nope"});
//   groups.addRow({nullptr});
//   BulkInsert stats("Ref_StatsGroupList", {"StatsID", "StatsGroupID", "Quantity"});
//   stats.addRow({7, group, 1});
//   stats.addSelects(enemyStatsText);   // " select 1,5, 4 union all select 2,5, 3"
//   groups.execute(db); stats.execute(db);
class BulkInsert {
public:
    // SQLite's default limit on the terms of one compound select.
    static constexpr std::size_t kMaxTermsPerStatement = 500;

    BulkInsert(std::string table, std::vector<std::string> columns);

    // Start a new statement once the text of its rows reaches this many characters
    // (0: only the term limit splits).
    void setMaxTextLength(std::size_t length) { maxTextLength_ = length; }

    // One row of literal values, one per column. A row of the wrong width is refused
    // (logged and dropped) rather than shifting values into other columns.
    bool addRow(const std::vector<Value>& values);
    // Ready-made select terms, one " select ..." or several joined by " union all".
    void addSelects(std::string selects);

    bool empty() const { return terms_.empty(); }
    std::size_t rowCount() const { return terms_.size(); }

    // The statements execute() would run, in order.
    std::vector<std::string> statements() const;
    // Runs them; an empty insert runs nothing and succeeds. A bad table or column name
    // fails without running anything.
    SQLStatus execute(SQLConnection& db) const;

private:
    std::string table_;
    std::vector<std::string> columns_;
    std::size_t maxTextLength_ = 0;
    bool namesOk_ = true;
    std::vector<std::string> terms_; // each "select ..." without "union all"
};

} // namespace vaelgrim
