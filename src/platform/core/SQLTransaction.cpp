/*
 * Runs each transaction as a savepoint on the shared connection. The constructor opens it,
 * commit() releases it, and rollback(), which the destructor also calls, undoes it. The generation
 * copied at the start keeps a late commit or rollback away from a reopened connection.
 */
#include "platform/core/SQLTransaction.h"

#include "platform/core/SQLConnection.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

namespace vaelgrim {

SQLTransaction::SQLTransaction(SQLConnection& connection) : connection_(connection) {
    if (!connection_.isOpen()) {
        error_ = "the database is not open";
        return;
    }
    // The depth makes nested names differ: vg_tx_1 outside, vg_tx_2 inside it.
    savepoint_ = "vg_tx_" + std::to_string(connection_.transactionDepth_ + 1);
    SQLResult r = connection_.execute("savepoint " + savepoint_);
    if (!r.ok) {
        error_ = r.error;
        return;
    }
    ++connection_.transactionDepth_;
    generation_ = connection_.generation_;
    active_ = true;
}

SQLTransaction::~SQLTransaction() {
    rollback();
}

bool SQLTransaction::stillValid() const {
    return active_ && connection_.generation_ == generation_;
}

SQLStatus SQLTransaction::commit() {
    if (!stillValid()) {
        active_ = false;
        return SQLStatus::failure("the transaction is not active");
    }
    SQLResult r = connection_.execute("release " + savepoint_);
    if (!r.ok) {
        rollback();
        return SQLStatus::failure(r.error);
    }
    active_ = false;
    --connection_.transactionDepth_;
    return {};
}

void SQLTransaction::rollback() {
    if (!stillValid()) {
        active_ = false;
        return;
    }
    // Cleared before any SQL runs, so a second call, such as the destructor's, does nothing.
    active_ = false;
    --connection_.transactionDepth_;
    // Some errors make SQLite abandon the whole transaction on its own; then there is
    // nothing left to undo.
    if (sqlite3_get_autocommit(connection_.db_->getHandle())) return;
    // Rolling back to a savepoint leaves it open; the release then removes it.
    connection_.execute("rollback to " + savepoint_);
    connection_.execute("release " + savepoint_);
}

} // namespace vaelgrim
