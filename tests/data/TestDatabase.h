/*
 * Gives each test its own writable SQLite file, copied from the shipped database, so tests can
 * change data freely without affecting one another. The constructor makes the folder, copies the
 * file and opens it. Tests check ok() first, then change data through run() or runFixture() and
 * read it back through count() and rows(), all on the one public connection. The destructor closes
 * that connection and deletes the folder. Environment variables override the relative default
 * paths.
 */
#pragma once

#include "platform/core/SQLConnection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace vaelgrim::test {

inline std::filesystem::path dataDir() {
    const char* dir = std::getenv("VAELGRIM_DATA_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path("data");
}

inline std::filesystem::path fixturesDir() {
    const char* dir = std::getenv("VAELGRIM_TEST_FIXTURES");
    return dir ? std::filesystem::path(dir) : std::filesystem::path("tests/fixtures");
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A private copy of the shipped data.db, opened read-write, removed afterwards.
class TestDatabase {
public:
    TestDatabase() {
        // The process id separates test programs running at once and the counter separates objects
        // within one program, so two live copies don't share a folder.
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("vaelgrim-data-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir_);
        file_ = dir_ / "game.sav";
        std::filesystem::copy_file(dataDir() / "data.db", file_, std::filesystem::copy_options::overwrite_existing);
        // A failed open is remembered, not asserted, because gtest's fatal assertions can't be
        // used in a constructor. A failed copy throws before this point.
        ok_ = static_cast<bool>(db.open(file_, SQLConnection::Mode::ReadWrite));
    }
    ~TestDatabase() {
        // Closed first, so the file is no longer in use when its folder is removed.
        db.close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool ok() const { return ok_; }
    const std::filesystem::path& path() const { return file_; }

    // Runs a script of statements, each ending with ";" at the end of a line.
    ::testing::AssertionResult run(const std::string& script) {
        std::istringstream lines(script);
        std::string line, statement;
        while (std::getline(lines, line)) {
            const auto first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line.compare(first, 2, "--") == 0) continue;
            statement += line + "\n";
            const auto last = line.find_last_not_of(" \t\r");
            // Lines collect until one ends in a semicolon, trailing blanks and a carriage return
            // aside. A statement may therefore span lines, but two on one line go to execute()
            // together.
            if (last != std::string::npos && line[last] == ';') {
                SQLResult r = db.execute(statement);
                if (!r.ok) return ::testing::AssertionFailure() << r.error << " in: " << statement;
                statement.clear();
            }
        }
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult runFixture(const std::string& name) {
        return run(readFile(fixturesDir() / "db" / name));
    }

    std::int64_t count(const std::string& sql) { return db.scalar(sql).asInt(); }
    // The rows of a query, copied out of its result.
    std::vector<Record> rows(const std::string& sql) { return db.execute(sql).rows(); }

    SQLConnection db;

private:
    std::filesystem::path dir_;
    std::filesystem::path file_;
    bool ok_ = false;
};

} // namespace vaelgrim::test
