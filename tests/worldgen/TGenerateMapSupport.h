#pragma once

#include "data/TestDatabase.h"
#include "worldgen/TGenerateMap.h"
#include "platform/core/SQLConnection.h"
#include "shell/mainRoot.h"

#include <string>
#include <vector>

namespace vaelgrim::test {

// A private copy of data.db open on the shared connection, where the generator works.
class WorkingCopy {
public:
    WorkingCopy() {
        mainRoot::DBConnection.close();
        // The copy itself and the helpers to read it.
        copy_ = std::make_unique<TestDatabase>();
        file_ = copy_->db.fileName();
        copy_->db.close();
        ok_ = static_cast<bool>(db.open(file_, SQLConnection::Mode::ReadWrite));
    }
    ~WorkingCopy() { db.close(); }
    WorkingCopy(const WorkingCopy&) = delete;
    WorkingCopy& operator=(const WorkingCopy&) = delete;

    bool ok() const { return ok_; }
    std::int64_t count(const std::string& sql) { return db.scalar(sql).asInt(); }
    std::vector<Record> rows(const std::string& sql) {
        SQLResult r = db.execute(sql);
        return r.rows();
    }
    ::testing::AssertionResult run(const std::string& sql) {
        SQLResult r = db.execute(sql);
        if (!r.ok) return ::testing::AssertionFailure() << r.error << " in: " << sql;
        return ::testing::AssertionSuccess();
    }

    SQLConnection& db = mainRoot::DBConnection;

private:
    std::unique_ptr<TestDatabase> copy_; // removes the file at the end
    std::string file_;
    bool ok_ = false;
};

} // namespace vaelgrim::test
