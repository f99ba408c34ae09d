/*
 * Adds stored strength figures to a game database that lacks them. The tables, indexes, views and
 * triggers are read as SQL text from the template database's schema and run against the game,
 * after which the figures are computed by writing into the refresh views, whose triggers do the
 * work. Creation and first computation share one outer transaction. Two name checks let other code
 * tell a game still waiting for this step from a broken one.
 */
#include "world/rules/KeptStrength.h"

#include "platform/core/SQLConnection.h"
#include "platform/core/SQLTransaction.h"

#include <string>
#include <vector>

namespace vaelgrim {

namespace {

// The template's objects that keep the figures, tables first, and the views that read
// them in place of the full derivation.
const char* const kObjects =
    "select type, name, sql from sqlite_master"
    " where (type in ('table', 'index') and tbl_name in ('Undead_Strength', 'City_Strength'))"
    " or (type = 'view' and name in ('Strength_Refresh', 'City_StrengthRefresh', 'v_SquadStrength', 'selectCellDefence'))"
    " or type = 'trigger'"
    " order by case type when 'table' then 0 when 'index' then 1 when 'view' then 2 else 3 end, name";

} // namespace

bool KeptStrength::missingIn(SQLConnection& db) {
    // Both tables must be there: a game with only one of them counts as lacking the figures, and
    // ensure() then drops and creates both again.
    return db.scalar("select count(*) from sqlite_master where type = 'table' and name in ('Undead_Strength', 'City_Strength')")
               .asInt() != 2;
}

namespace {
// These are the tables and views that the kObjects query names. Keep both lists in step, or
// supplies() and mentions() will give wrong answers about an object that ensure() creates.
const char* const kSupplied[] = {"Undead_Strength",      "City_Strength",   "Strength_Refresh",
                                 "City_StrengthRefresh", "v_SquadStrength", "selectCellDefence"};
} // namespace

bool KeptStrength::supplies(const std::string& name) {
    for (const char* n : kSupplied)
        if (name == n) return true;
    return false;
}

// SQLite reports a missing table with or without the schema prefix, so both spellings are searched
// for. It is a substring search, so text around the message does not matter.
bool KeptStrength::mentions(const std::string& error) {
    for (const char* n : kSupplied)
        if (error.find(std::string("no such table: main.") + n) != std::string::npos ||
            error.find(std::string("no such table: ") + n) != std::string::npos)
            return true;
    return false;
}

Status KeptStrength::ensure(SQLConnection& db, const std::filesystem::path& templateDb) {
    if (!missingIn(db)) return {};
    std::vector<std::pair<std::string, std::string>> objects; // type and name, sql
    std::vector<std::string> sql;
    {
        // The template is opened read-only, and its schema is copied into strings within this
        // block, so no template connection or result is in use when the game's transaction starts.
        SQLConnection templ;
        if (SQLStatus s = templ.open(templateDb, SQLConnection::Mode::ReadOnly); !s) return Status::failure(s.error);
        const SQLResult r = templ.execute(kObjects);
        if (!r.ok || r.rows().empty()) return Status::failure(templateDb.string() + " keeps no strength figures");
        for (const Record& row : r.rows()) {
            objects.push_back({row["type"].asString(), row["name"].asString()});
            sql.push_back(row["sql"].asString());
        }
    }
    // From here until the commit each failure returns without committing. rederive() opens its own
    // transaction inside this one, so the new objects and their figures are committed together.
    SQLTransaction tx(db);
    if (!tx.ok()) return Status::failure(tx.error());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const auto& [type, name] = objects[i];
        // The names come from the template's own schema; quoted all the same.
        const std::string quoted = "\"" + name + "\"";
        // Dropping first replaces an older definition of the same name, such as a view that still
        // derives the figures in full. Tables come before indexes, views and triggers in the list,
        // so what a trigger is attached to has been created before it.
        if (type == "view" && !db.execute("drop view if exists " + quoted).ok) return Status::failure("drop view " + name);
        if (type == "trigger" && !db.execute("drop trigger if exists " + quoted).ok)
            return Status::failure("drop trigger " + name);
        if ((type == "table" || type == "index") && !db.execute("drop " + type + " if exists " + quoted).ok)
            return Status::failure("drop " + name);
        if (!sql[i].empty() && !db.execute(sql[i]).ok) return Status::failure("create " + name);
    }
    // The new tables start empty, and this step needs the views and triggers just created, so it
    // can run only after the whole loop.
    if (Status s = rederive(db); !s) return s;
    if (SQLStatus s = tx.commit(); !s) return Status::failure(s.error);
    return {};
}

Status KeptStrength::rederive(SQLConnection& db) {
    SQLTransaction tx(db);
    if (!tx.ok()) return Status::failure(tx.error());
    // The two refresh names are views, so inserting into them stores nothing there; it fires their
    // triggers, which write the figures. The undead rows are emptied first, then filled for each
    // unit of city 1, and the capital's figure comes last. The first failing step ends the work,
    // and its SQL goes into the error text.
    for (const char* step : {"delete from Undead_Strength", "insert into Strength_Refresh select ID from City_Units where CityID = 1",
                             "insert into City_StrengthRefresh values (1)"})
        if (!db.execute(step).ok) return Status::failure(std::string("the strength figures could not be derived: ") + step);
    if (SQLStatus s = tx.commit(); !s) return Status::failure(s.error);
    return {};
}

} // namespace vaelgrim
