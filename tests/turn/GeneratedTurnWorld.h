#pragma once
// A world made by the real generator for the long runs of the turn engine (the soak and
// the benchmark), written into a copy of data.db: the generated map with a late game's
// army of the player added (squads of undead with full skeletons on the capital), a
// stock to build with and a capital strong enough never to fall, so every day is played.
// No gtest here: the benchmark includes it too.

#include "turn/TurnWorld.h"
#include "worldgen/TGenerateMap.h"
#include "platform/core/Random.h"
#include "platform/core/SQLConnection.h"
#include "platform/core/SQLTransaction.h"
#include "platform/core/Status.h"
#include "shell/mainRoot.h"
#include "world/sql/BulkInsert.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vaelgrim::turntest {

struct GeneratedTurnWorldOptions {
    int mapSize = 2; // the largest
    int difficulty = 3;
    int playerSquads = 10;
    int undeadPerSquad = 15;
    int stock = 1000; // of each resource
    std::uint64_t seed = 1;
};

class GeneratedTurnWorld {
public:
    explicit GeneratedTurnWorld(const GeneratedTurnWorldOptions& o) : options(o) {}
    GeneratedTurnWorldOptions options;

    // Copies the template to `game`, generates the world on the shared connection (the
    // generator works there) and adds the late game; the connection is closed after.
    Status create(const std::filesystem::path& templateDb, const std::filesystem::path& game) const {
        SQLConnection& db = mainRoot::DBConnection;
        db.close();
        std::error_code ec;
        std::filesystem::copy_file(templateDb, game, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) return Status::failure(game.string() + ": " + ec.message());
        if (SQLStatus s = db.open(game, SQLConnection::Mode::ReadWrite); !s) return Status::failure(s.error);
        Random::instance().seed(options.seed);
        Status s;
        {
            TGenerateMap gen(options.mapSize, options.difficulty);
            s = gen.generate();
        }
        if (s) s = addLateGame(db);
        db.close();
        return s;
    }

    // Where the grail lies (0 when the generator found no cell for it).
    static int grailCellId() {
        return int(mainRoot::DBConnection.scalar("select min(CellID) from Map_Treasures where ObjectID is null").asInt());
    }

private:
    Status addLateGame(SQLConnection& db) const {
        SQLTransaction tx(db);
        if (!tx.ok()) return Status::failure(tx.error());
        auto run = [&](const std::string& sql) { return db.execute(sql).ok; };
        if (!run("update City_Resources set Quantity = " + std::to_string(options.stock)) ||
            !run("update SysData set Value = '" + std::to_string(options.difficulty) + "' where ID = 3") ||
            !run("update Buildings set Level = 10 where OnCell = 0") || !run("update SysData set Value = '0' where ID = 9"))
            return Status::failure("the late game could not be set up");
        BulkInsert squads("City_UnitSquads", {"Title", "CityID", "CellID"});
        for (int s = 0; s < options.playerSquads; ++s) squads.addRow({"Squad " + std::to_string(s + 1), 1, 1});
        if (SQLStatus st = squads.execute(db); !st) return Status::failure(st.error);
        BulkInsert units("City_Units", {"UnitID", "CityID", "UnitSquadID", "QualityID"});
        const SQLResult made = db.execute("select ID from City_UnitSquads where CityID = 1 and Title like 'Squad %'");
        for (const Record& sq : made.rows())
            for (int u = 0; u < options.undeadPerSquad; ++u) units.addRow({1, 1, sq["ID"], 1});
        if (SQLStatus st = units.execute(db); !st) return Status::failure(st.error);
        std::vector<std::int64_t> undead;
        const SQLResult raised = db.execute("select u.ID from City_Units u join City_UnitSquads s on s.ID = u.UnitSquadID"
                                            " where s.CityID = 1 and s.Title like 'Squad %' order by u.ID");
        for (const Record& u : raised.rows()) undead.push_back(u["ID"].asInt());
        const int group = int(db.scalar("select coalesce(max(ID), 0) from Ref_StatsGroup").asInt());
        const int piece = int(db.scalar("select coalesce(max(ID), 0) from City_Objects").asInt());
        if (SQLStatus st = addBodies(db, undead, group, piece); !st) return Status::failure(st.error);
        if (Status c = tx.commit(); !c) return c;
        return {};
    }
};

} // namespace vaelgrim::turntest
