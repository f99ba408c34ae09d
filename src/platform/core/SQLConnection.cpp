#include "platform/core/SQLConnection.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <string>
#include <system_error>
#include <unordered_map>

namespace vaelgrim {
namespace {

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

void sqlRandom(sqlite3_context* ctx, int, sqlite3_value**) {
    std::int64_t r = Random::instance().next64();
    // Like SQLite's own random(): never the one value whose abs() overflows.
    if (r < 0) r = -(r & INT64_MAX);
    sqlite3_result_int64(ctx, r);
}

Value columnValue(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return Value(static_cast<std::int64_t>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(stmt, i));
    case SQLITE_NULL:
        return Value();
    default: { // text, and blobs read as their bytes
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        int n = sqlite3_column_bytes(stmt, i);
        return Value(std::string(p ? p : "", p ? static_cast<std::size_t>(n) : 0));
    }
    }
}

int bindValue(sqlite3_stmt* stmt, int index, const Value& v) {
    switch (v.type()) {
    case Value::Type::Null:
        return sqlite3_bind_null(stmt, index);
    case Value::Type::Integer:
        return sqlite3_bind_int64(stmt, index, v.asInt());
    case Value::Type::Real:
        return sqlite3_bind_double(stmt, index, v.asDouble());
    case Value::Type::Text:
        return sqlite3_bind_text(stmt, index, v.text().data(), static_cast<int>(v.text().size()),
                                 SQLITE_TRANSIENT);
    }
    return SQLITE_MISUSE;
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view dequote(std::string_view s) {
    if (s.size() >= 2) {
        char open = s.front(), close = s.back();
        if ((open == '"' && close == '"') || (open == '`' && close == '`') || (open == '[' && close == ']'))
            return s.substr(1, s.size() - 2);
    }
    return s;
}

// With short_column_names off SQLite names an unaliased column by its text in the
// statement ("id", "c.ID", "\"Title\"", "max(ID)"); rows want the column as spelled,
// without a table qualifier or quotes, so "c.id" is keyed "id".
std::string columnName(sqlite3_stmt* stmt, int i) {
    const char* n = sqlite3_column_name(stmt, i);
    std::string_view name = n ? n : "";
    const char* origin = sqlite3_column_origin_name(stmt, i);
    if (origin) {
        std::string_view bare = name;
        char quote = 0;
        for (std::size_t k = 0; k < name.size(); ++k) {
            char c = name[k];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '`') {
                quote = c;
            } else if (c == '[') {
                quote = ']';
            } else if (c == '.') {
                bare = name.substr(k + 1);
            }
        }
        bare = dequote(bare);
        if (iequals(bare, origin)) return std::string(bare);
    }
    return std::string(dequote(name));
}

std::string_view withoutAt(std::string_view name) {
    if (!name.empty() && name.front() == '@') name.remove_prefix(1);
    return name;
}

} // namespace

// Statements already compiled, by their text. Bounded: texts with ids written into them
// come and go, so when it is full it starts again.
class SQLConnection::StatementCache {
public:
    static constexpr std::size_t kLimit = 256;

    // The kept statement of that text, taken out while it runs (null when none).
    StatementPtr take(const std::string& sql) {
        auto it = kept_.find(sql);
        if (it == kept_.end()) return nullptr;
        StatementPtr s = std::move(it->second);
        kept_.erase(it);
        return s;
    }
    // Resets the statement (it releases what it read) and keeps it for its text.
    void give(std::string sql, StatementPtr s) {
        sqlite3_reset(s.get());
        sqlite3_clear_bindings(s.get());
        if (kept_.size() >= kLimit) kept_.clear();
        kept_.emplace(std::move(sql), std::move(s));
    }
    void clear() { kept_.clear(); }

private:
    std::unordered_map<std::string, StatementPtr> kept_;
};

SQLConnection::SQLConnection() : statements_(std::make_unique<StatementCache>()) {}
SQLConnection::~SQLConnection() {
    close();
}

SQLStatus SQLConnection::open(const std::filesystem::path& file, Mode mode) {
    close();
    std::error_code ec;
    if (mode != Mode::Create && !std::filesystem::is_regular_file(file, ec)) {
        return fail("database file not found: " + file.string(), "open " + file.string());
    }
    int flags = mode == Mode::ReadOnly ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE;
    if (mode == Mode::Create) flags |= SQLite::OPEN_CREATE;
    try {
        auto db = std::make_unique<SQLite::Database>(file, flags, 2000);
        // SQLite opens lazily; touching the schema makes a damaged or foreign file fail here.
        db->exec("select count(*) from sqlite_master");
        db->exec("pragma short_column_names = off");
        db_ = std::move(db);
        registerFunctions();
    } catch (const std::exception& e) {
        db_.reset();
        return fail(e.what(), "open " + file.string());
    }
    fileName_ = file.string();
    readOnly_ = mode == Mode::ReadOnly;
    ++generation_;
    Log::line("The database was opened successfully");
    return {};
}

void SQLConnection::registerFunctions() {
    // Not deterministic, so SQLite never folds repeated calls into one value.
    db_->createFunction("random", 0, false, nullptr, &sqlRandom);
}

void SQLConnection::close() {
    if (!db_) return;
    statements_->clear(); // finalized before the connection goes
    db_.reset(); // SQLiteCpp closes with sqlite3_close_v2
    fileName_.clear();
    readOnly_ = false;
    transactionDepth_ = 0;
    ++generation_;
}

SQLResult SQLConnection::fail(std::string message, std::string_view details) {
    ++failures_;
    Log::error("Error message: {}", message);
    Log::error("Details: {}", details);
    SQLResult r;
    r.ok = false;
    r.error = std::move(message);
    return r;
}

SQLResult SQLConnection::execute(std::string_view sql, const Record& params) {
    if (profiler) {
        auto report = std::move(profiler); // a statement the profiler runs is not timed
        const auto start = std::chrono::steady_clock::now();
        SQLResult r = run(sql, params);
        report(sql, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        profiler = std::move(report);
        return r;
    }
    return run(sql, params);
}

SQLResult SQLConnection::run(std::string_view sql, const Record& params) {
    if (!db_) return fail("the database is not open", sql);
    sqlite3* h = db_->getHandle();

    std::string text(sql);
    StatementPtr stmt = statements_->take(text);
    if (!stmt) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(h, sql.data(), static_cast<int>(sql.size()), &raw, &tail) != SQLITE_OK)
            return fail(sqlite3_errmsg(h), sql);
        stmt.reset(raw);
        if (!stmt) return fail("empty statement", sql);
        // Whatever follows must be blanks, semicolons or comments: it compiles to nothing.
        sqlite3_stmt* next = nullptr;
        const char* end = sql.data() + sql.size();
        int rc = sqlite3_prepare_v2(h, tail, static_cast<int>(end - tail), &next, nullptr);
        StatementPtr guard(next);
        if (rc != SQLITE_OK || next) return fail("only one statement can be run per call", sql);
    }
    // Back into the cache however this call ends, reset.
    struct Keep {
        StatementCache& cache;
        std::string& text;
        StatementPtr& stmt;
        ~Keep() {
            if (stmt) cache.give(std::move(text), std::move(stmt));
        }
    } keep{*statements_, text, stmt};

    const int count = sqlite3_bind_parameter_count(stmt.get());
    std::size_t used = 0;
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt.get(), i);
        if (!name || name[0] != '@') return fail("parameters must be named @Name", sql);
        const Value* value = nullptr;
        for (const auto& [key, v] : params) {
            if (withoutAt(key) == withoutAt(name)) {
                value = &v;
                break;
            }
        }
        if (!value) return fail(fmt::format("no value for parameter {}", name), sql);
        ++used;
        if (bindValue(stmt.get(), i, *value) != SQLITE_OK) return fail(sqlite3_errmsg(h), sql);
    }
    if (used != params.size()) {
        for (const auto& [key, v] : params) {
            std::string at = fmt::format("@{}", withoutAt(key));
            if (sqlite3_bind_parameter_index(stmt.get(), at.c_str()) == 0)
                return fail(fmt::format("the statement has no parameter {}", at), sql);
        }
        return fail("a parameter is given twice", sql);
    }

    SQLResult result;
    int columns = 0;
    std::vector<std::string> names;
    for (;;) {
        int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) return fail(sqlite3_errmsg(h), sql);
        if (!result.data) {
            // Named at the first row: a kept statement is compiled again in its first step
            // when the schema changed meanwhile ("select *" of a table with a new column).
            result.data.emplace();
            columns = sqlite3_column_count(stmt.get());
            names.reserve(static_cast<std::size_t>(columns));
            for (int i = 0; i < columns; ++i) names.push_back(columnName(stmt.get(), i));
        }
        Record row;
        for (int i = 0; i < columns; ++i)
            row.set(names[static_cast<std::size_t>(i)], columnValue(stmt.get(), i));
        result.data->push_back(std::move(row));
    }
    if (!sqlite3_stmt_readonly(stmt.get())) result.changes = sqlite3_changes(h);
    return result;
}

Value SQLConnection::scalar(std::string_view sql, const Record& params) {
    SQLResult r = execute(sql, params);
    if (!r.ok || r.first().empty()) return Value();
    return r.first().at(0).second;
}

std::int64_t SQLConnection::lastInsertId() const {
    return db_ ? db_->getLastInsertRowid() : 0;
}

} // namespace vaelgrim
