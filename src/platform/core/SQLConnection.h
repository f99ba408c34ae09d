#pragma once

#include "platform/core/Record.h"
#include "platform/core/SQLResult.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace SQLite {
class Database;
}

namespace vaelgrim {

// One connection to an SQLite game database. Statements run synchronously, one per
// call, with optional named parameters; nothing is ever thrown past this class.
// Every failure is written to the debug log as
//   Error message: <engine message>
//   Details: <statement text>
// and returned to the caller in the result.
//
//   SQLConnection db;
//   db.open(path, SQLConnection::Mode::ReadWrite);
//   db.execute("update City_UnitSquads set Title = @Title where ID = " + std::to_string(id),
//              {{"@Title", typedName}});
//   SQLResult r = db.execute("select max(ID) ID from Cells");
//   Value id = db.scalar("select max(ID) from Cells");
//
// random() in SQL draws from Random::instance(), so a seeded run repeats its SQL draws.
// Prepared statements are kept by their text and reused (the turn runs the same
// statements over views that take long to compile); each is reset after its call, so a
// kept statement holds no lock.
class SQLConnection {
public:
    enum class Mode {
        ReadOnly,  // the file must exist
        ReadWrite, // the file must exist
        Create,    // read-write, creating the file when missing
    };

    SQLConnection();
    ~SQLConnection();
    SQLConnection(const SQLConnection&) = delete;
    SQLConnection& operator=(const SQLConnection&) = delete;

    // Closes a connection already open first. On success logs
    // "The database was opened successfully".
    SQLStatus open(const std::filesystem::path& file, Mode mode = Mode::ReadWrite);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    bool isReadOnly() const { return readOnly_; }
    // The file of the open connection ("" when closed).
    const std::string& fileName() const { return fileName_; }

    // Parameters are named in the statement as @Name; the record's keys may be written
    // with or without the "@". Every parameter of the statement needs a value and every
    // value a parameter.
    SQLResult execute(std::string_view sql, const Record& params = {});
    // First column of the first row, or null when there is no row or the statement fails.
    Value scalar(std::string_view sql, const Record& params = {});
    // Row id of the most recent successful insert on this connection.
    std::int64_t lastInsertId() const;
    // How many statements have failed on this connection so far: work spread over
    // several classes (a whole turn) notices a failure of any of them.
    std::uint64_t failures() const { return failures_; }
    // The engine's message of the latest failure ("" before the first).
    const std::string& lastError() const { return lastError_; }
    // Developer tooling: called after each statement with its text and milliseconds
    // (the benchmark shows where a turn's time goes).
    std::function<void(std::string_view sql, double ms)> profiler;

private:
    friend class SQLTransaction;

    SQLResult run(std::string_view sql, const Record& params);
    SQLResult fail(std::string message, std::string_view details);
    void registerFunctions();

    class StatementCache;
    std::unique_ptr<StatementCache> statements_;

    std::unique_ptr<SQLite::Database> db_;
    std::string fileName_;
    bool readOnly_ = false;
    // Lets a transaction notice that its connection was closed or reopened meanwhile.
    std::uint64_t generation_ = 0;
    int transactionDepth_ = 0;
    std::uint64_t failures_ = 0;
    std::string lastError_;
};

} // namespace vaelgrim
