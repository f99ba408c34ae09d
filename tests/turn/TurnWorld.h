#pragma once
// A generated-looking world for the turn engine's tests and benchmark, written into a
// copy of data.db: a square grid with a border ring of four decoration cells, the
// capital with a ring of annexed land, settlements with garrisons, mini objects with
// guard squads on every playable cell, treasures and the grail, and the player's squads
// of undead made of bones. No gtest here: the benchmark includes it too.

#include "platform/core/SQLConnection.h"
#include "platform/core/SQLTransaction.h"
#include "world/sql/BulkInsert.h"

#include <string>
#include <vector>

namespace vaelgrim::turntest {

struct TurnWorldOptions {
    int playable = 7;        // 7 (map size 1) or 14 (map size 2, the largest)
    int day = 1;
    int difficulty = 2;
    bool enemies = true;     // settlements, mini objects and their guards
    bool treasures = true;   // treasures on the annexed ring and the grail far away
    int playerSquads = 2;
    int undeadPerSquad = 3;
    int stock = 1000;        // of each resource
};

// The player's undead of a squad each: the vitae and a full skeleton of 15 bones, with
// private stats groups from `group` + 1 and pieces from `piece` + 1 on.
inline SQLStatus addBodies(SQLConnection& db, const std::vector<std::int64_t>& undead, int group, int piece) {
    BulkInsert groups("Ref_StatsGroup", {"ID", "Nope"});
    BulkInsert stats("Ref_StatsGroupList", {"StatsGroupID", "StatsID", "Quantity"});
    BulkInsert pieces("City_Objects", {"ID", "ObjectID", "CityID", "QualityID", "StatsGroupID"});
    BulkInsert bones("Undead_Composition", {"CityObjectID", "CityUnitID", "Expired"});
    for (std::int64_t u : undead)
        for (int kind : {12, 3, 3, 3, 3, 3, 3, 3, 3, 11, 53, 54, 55, 55, 56, 56}) {
            groups.addRow({++group, nullptr});
            stats.addRow({group, kind == 12 ? 7 : 1 + piece % 8, 2});
            pieces.addRow({++piece, kind, 1, 1, group});
            Value expired; // the vitae never breaks
            if (kind != 12) expired = Value(60 + piece % 40);
            bones.addRow({Value(piece), Value(u), expired});
        }
    for (const BulkInsert* insert : {&groups, &stats, &pieces, &bones})
        if (SQLStatus s = insert->execute(db); !s) return s;
    return {};
}

class TurnWorld {
public:
    static constexpr int B = 4; // border rings

    explicit TurnWorld(const TurnWorldOptions& o) : options(o), n(o.playable + 2 * B) {}

    TurnWorldOptions options;
    int n; // grid side

    // The capital is cell 1, as the generator writes it first.
    int cellId(int col, int row) const { return col == capitalCol() && row == capitalRow() ? 1 : row * n + col + 2; }
    int capitalCol() const { return B + 2; }
    int capitalRow() const { return B + 2; }
    int capitalId() const { return cellId(capitalCol(), capitalRow()); }
    // The capital's six neighbours, annexed land of the player.
    std::vector<std::pair<int, int>> ring() const {
        const int c = capitalCol(), r = capitalRow();
        if (r % 2 == 0) return {{c - 1, r}, {c + 1, r}, {c - 1, r - 1}, {c, r - 1}, {c - 1, r + 1}, {c, r + 1}};
        return {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c + 1, r - 1}, {c, r + 1}, {c + 1, r + 1}};
    }
    int grailCellId() const { return cellId(n - B - 2, n - B - 2); }
    static int naturalSurface(int col, int row, int n) {
        static const int kinds[] = {1, 2, 5, 6};
        return kinds[(col * 2 >= n ? 1 : 0) + (row * 2 >= n ? 2 : 0)];
    }

    // Builds everything in one transaction; false with the engine's error logged.
    bool build(SQLConnection& db) const {
        SQLTransaction tx(db);
        if (!tx.ok()) return false;
        auto run = [&](const std::string& sql) { return db.execute(sql).ok; };
        const std::string day = std::to_string(options.day);
        if (!run("update SysData set Value = '" + day + "' where ID = 2") ||
            !run("update SysData set Value = '" + std::to_string(options.difficulty) + "' where ID = 3") ||
            !run("update SysData set Value = '" + std::string(options.playable > 7 ? "2" : "1") + "' where ID = 4"))
            return false;
        for (int id : {1, 2, 7, 8})
            if (!run("insert into City_Resources (ObjectID, Quantity) values (" + std::to_string(id) + ", " +
                     std::to_string(options.stock) + ")"))
                return false;

        std::vector<std::pair<int, int>> own = ring();
        auto isOwn = [&](int col, int row) {
            for (auto& p : own)
                if (p.first == col && p.second == row) return true;
            return false;
        };
        BulkInsert cells("Cells", {"ID", "Col", "Row", "SurfaceMainID", "Decor", "Fog", "MapObjectID", "Exploration",
                                   "Explored", "PrevSurfaceMainID", "PrevMapObjectID"});
        std::vector<std::pair<int, int>> settlements; // cell id, kind
        for (int row = 0; row < n; ++row)
            for (int col = 0; col < n; ++col) {
                const int id = cellId(col, row);
                const bool decor = col < B || row < B || col >= n - B || row >= n - B;
                const int natural = naturalSurface(col, row, n);
                if (id == capitalId()) {
                    cells.addRow({id, col, row, 4, 0, 0, 1, 1, 1, nullptr, nullptr});
                } else if (isOwn(col, row)) {
                    cells.addRow({id, col, row, 4, 0, 0, nullptr, nullptr, nullptr, natural, nullptr});
                } else if (decor) {
                    cells.addRow({id, col, row, natural, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr});
                } else {
                    Value object;
                    if (options.enemies && id % 11 == 0 && id != grailCellId()) {
                        object = 1 + (id / 11) % 3;
                        settlements.push_back({id, int(object.asInt())});
                    } else if (options.enemies && id % 17 == 0) {
                        object = 4 + (id / 17) % 2;
                    }
                    cells.addRow({id, col, row, natural, 0, 1, object, 12 + id % 30, nullptr, nullptr, nullptr});
                }
            }
        if (!cells.execute(db)) return false;
        if (!run("insert into Map_City (ID, CellID) values (1, " + std::to_string(capitalId()) + ")")) return false;

        int group = 1000, squad = 0;
        BulkInsert groups("Ref_StatsGroup", {"ID", "Nope"});
        BulkInsert stats("Ref_StatsGroupList", {"StatsGroupID", "StatsID", "Quantity"});
        BulkInsert squads("City_UnitSquads", {"ID", "Title", "CityID", "CellID", "MiniObjectID"});
        BulkInsert units("City_Units", {"UnitID", "CityID", "UnitSquadID", "StatsGroupID", "QualityID", "ReadyAfter"});
        BulkInsert minis("Map_MiniObjects", {"ID", "CellID", "MapObjectID", "ExplorePercent"});
        auto enemy = [&](int unitKind, int squadId) {
            groups.addRow({++group, nullptr});
            for (int stat : {1, 2, 4, 5})
                stats.addRow({group, stat, 3 + (group + stat) % 4});
            units.addRow({unitKind, nullptr, squadId, group, 1, nullptr});
        };
        if (options.enemies) {
            int city = 1, mini = 0;
            for (auto [cell, kind] : settlements) {
                if (!run("insert into Map_City (ID, CellID) values (" + std::to_string(++city) + ", " +
                         std::to_string(cell) + ")"))
                    return false;
                squads.addRow({++squad, nullptr, city, cell, nullptr});
                for (int u = 0; u < 3 + cell % 4; ++u) enemy(2 + (cell + u) % 4, squad);
            }
            for (int row = B; row < n - B; ++row)
                for (int col = B; col < n - B; ++col) {
                    const int id = cellId(col, row);
                    if (id == capitalId() || isOwn(col, row)) continue;
                    const int count = 1 + id % 3;
                    for (int j = 1; j <= count; ++j) {
                        minis.addRow({++mini, id, 8 + (id + j) % 8, j * 100 / count});
                        squads.addRow({++squad, nullptr, nullptr, id, mini});
                        enemy(18 + (id + j) % 2, squad);
                        enemy(18 + (id + j + 1) % 2, squad);
                    }
                }
        }
        for (int s = 0; s < options.playerSquads; ++s) {
            squads.addRow({++squad, "Squad " + std::to_string(s + 1), 1, capitalId(), nullptr});
            for (int u = 0; u < options.undeadPerSquad; ++u) {
                // ids of the player's undead follow the enemies'; read them back below
                units.addRow({1, 1, squad, nullptr, 1, nullptr});
            }
        }
        if (!groups.execute(db) || !stats.execute(db) || !squads.execute(db) || !units.execute(db) || !minis.execute(db))
            return false;

        // The bodies of the player's undead: the vitae and a full skeleton of 15 bones.
        std::vector<std::int64_t> undead;
        const SQLResult raised = db.execute("select ID from City_Units where CityID = 1 order by ID");
        for (const Record& u : raised.rows()) undead.push_back(u["ID"].asInt());
        if (!addBodies(db, undead, group, 0)) return false;

        if (options.treasures) {
            BulkInsert treasures("Map_Treasures", {"CellID", "ObjectID"});
            const int kinds[] = {1, 73, 13, 8, 2};
            int k = 0;
            for (auto [col, row] : own)
                for (int t = 0; t < 3; ++t) treasures.addRow({cellId(col, row), kinds[k++ % 5]});
            treasures.addRow({grailCellId(), nullptr});
            if (!treasures.execute(db)) return false;
        }
        // A cemetery and a gold mine on the annexed ring.
        if (!run("insert into Map_Buildings (CellID, BuildingsID, Level, DaysLeft) values (" +
                 std::to_string(cellId(own[0].first, own[0].second)) + ", 4, 2, null)") ||
            !run("insert into Map_Buildings (CellID, BuildingsID, Level, DaysLeft) values (" +
                 std::to_string(cellId(own[1].first, own[1].second)) + ", 1, 1, null)"))
            return false;
        return bool(tx.commit());
    }
};

} // namespace vaelgrim::turntest
