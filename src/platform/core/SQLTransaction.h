#pragma once

#include "platform/core/SQLResult.h"

#include <cstdint>
#include <string>

namespace vaelgrim {

class SQLConnection;

// A scoped transaction: everything run on the connection while it lives is kept only
// when commit() succeeds; destroying it uncommitted rolls all of it back. Transactions
// nest (each level is a savepoint), inner ones ending before outer ones.
//
//   SQLTransaction tx(db);
//   if (!tx.ok()) return;
//   if (!db.execute(a).ok || !db.execute(b).ok) return;  // rolled back here
//   tx.commit();
class SQLTransaction {
public:
    explicit SQLTransaction(SQLConnection& connection);
    ~SQLTransaction();
    SQLTransaction(const SQLTransaction&) = delete;
    SQLTransaction& operator=(const SQLTransaction&) = delete;

    // Whether the transaction began (false on a closed connection or an engine error).
    bool ok() const { return active_; }
    const std::string& error() const { return error_; }

    SQLStatus commit();
    void rollback();

private:
    bool stillValid() const;

    SQLConnection& connection_;
    std::string savepoint_;
    std::uint64_t generation_ = 0;
    bool active_ = false;
    std::string error_;
};

} // namespace vaelgrim
