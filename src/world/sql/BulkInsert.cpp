/*
 * Gathers rows as select terms and joins them into insert statements on demand. addRow and
 * addSelects both feed terms_, statements() cuts that list into pieces within the limits, and
 * execute() runs the pieces in one transaction. Neither clears terms_, so running the same object
 * twice inserts the rows twice.
 */
#include "world/sql/BulkInsert.h"
#include "platform/core/Text.h"

#include "platform/core/Log.h"
#include "platform/core/SQLConnection.h"
#include "platform/core/SQLTransaction.h"
#include "world/sql/SqlText.h"

#include <algorithm>
#include <regex>

namespace vaelgrim {

namespace {

std::string trimmed(const std::string& s) { return std::string(trimBlank(s)); }

} // namespace

BulkInsert::BulkInsert(std::string table, std::vector<std::string> columns)
    : table_(std::move(table)), columns_(std::move(columns)) {
    namesOk_ = SqlText::isIdentifier(table_) && !columns_.empty() &&
               std::all_of(columns_.begin(), columns_.end(), [](const std::string& c) { return SqlText::isIdentifier(c); });
    if (!namesOk_) Log::error("BulkInsert: bad table or column names for '{}'", table_);
}

bool BulkInsert::addRow(const std::vector<Value>& values) {
    if (values.size() != columns_.size()) {
        Log::warning("BulkInsert: a row of {} values for {} columns of {} was dropped", values.size(),
                   columns_.size(), table_);
        return false;
    }
    std::string term = "select ";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) term += ", ";
        term += SqlText::literal(values[i]);
    }
    terms_.push_back(std::move(term));
    return true;
}

void BulkInsert::addSelects(std::string selects) {
    static const std::regex joint(R"(\s+union\s+all\s+)", std::regex::icase);
    // The -1 asks for the text between the joints, so "select 1,5 union all select 2,5" becomes
    // two terms. They must be stored singly, or the count against the term limit would be wrong.
    for (std::sregex_token_iterator it(selects.begin(), selects.end(), joint, -1), end; it != end; ++it) {
        std::string term = trimmed(*it);
        if (!term.empty()) terms_.push_back(std::move(term));
    }
}

std::vector<std::string> BulkInsert::statements() const {
    std::vector<std::string> out;
    if (terms_.empty() || !namesOk_) return out;
    std::string head = "insert into " + table_ + " (";
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i) head += ", ";
        head += columns_[i];
    }
    head += ") ";
    std::string rows;
    std::size_t count = 0;
    for (const std::string& term : terms_) {
        if (count) rows += " union all ";
        rows += term;
        ++count;
        // Tested after a term is added, so a statement can pass the text limit by part of its last
        // term. With no text limit, 1,200 rows give statements of 500, 500 and 200.
        if (count == kMaxTermsPerStatement || (maxTextLength_ && rows.size() >= maxTextLength_)) {
            out.push_back(head + rows);
            rows.clear();
            count = 0;
        }
    }
    if (count) out.push_back(head + rows);
    return out;
}

SQLStatus BulkInsert::execute(SQLConnection& db) const {
    if (terms_.empty()) return {};
    if (!namesOk_) return SQLStatus::failure("bad table or column names for " + table_);
    const std::vector<std::string> sql = statements();
    SQLTransaction tx(db);
    if (!tx.ok()) return SQLStatus::failure(tx.error());
    for (const std::string& s : sql) {
        SQLResult r = db.execute(s);
        // Leaving before commit() drops the rows of the statements that already ran.
        if (!r.ok) return SQLStatus::failure(r.error);
    }
    return tx.commit();
}

} // namespace vaelgrim
