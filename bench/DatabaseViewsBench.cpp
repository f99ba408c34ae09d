// The prepared views on a world the size of the largest map: 22 x 22 cells, three
// guarded mini objects per cell with two enemies each, and ten full squads of undead.
#include "platform/core/SQLConnection.h"
#include "platform/core/SQLTransaction.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using vaelgrim::SQLConnection;

// Without the variable the path comes from where this source was compiled: up from the file to its
// directory, then to that one's parent, then into data.
std::filesystem::path templateDb() {
    const char* dir = std::getenv("VAELGRIM_DATA_DIR");
    return (dir ? std::filesystem::path(dir) : std::filesystem::path(__FILE__).parent_path().parent_path() / "data") /
           "data.db";
}

// Works on its own copy of the template, named after the process id so that two runs at once don't
// share a file. The benchmarks only select from it, so their order doesn't matter.
struct LargeWorld {
    LargeWorld() {
        file = std::filesystem::temp_directory_path() / ("vaelgrim-bench-" + std::to_string(::getpid()) + ".db");
        std::filesystem::copy_file(templateDb(), file, std::filesystem::copy_options::overwrite_existing);
        db.open(file, SQLConnection::Mode::ReadWrite);
        // One transaction spans all the inserts; otherwise each of the many thousand statements
        // would commit by itself and the setup would be far slower.
        vaelgrim::SQLTransaction tx(db);
        auto run = [&](const std::string& sql) { db.execute(sql); };
        const int n = 22;
        // These counters follow the ids of rows inserted without one, so each must rise exactly
        // once per row, and the tables must start empty with ids counting from 1. Only group
        // writes its ids itself, from 1001 on.
        int group = 1000, squad = 0, unit = 0, piece = 0, mini = 0;
        // Columns are the outer loop, so a cell's ID is col * 22 + row + 1: column 1, row 0
        // becomes cell 23.
        for (int col = 0; col < n; ++col)
            for (int row = 0; row < n; ++row)
                run("insert into Cells (Col, Row, SurfaceMainID, Fog, Exploration) values (" + std::to_string(col) + ", " +
                    std::to_string(row) + ", " + std::to_string(1 + (col + row) % 2) + ", 1, 20)");
        // Overrides the alternating surfaces 1 and 2 for all of column 0 and the first 18 cells of
        // column 1.
        run("update Cells set SurfaceMainID = 4 where ID <= 40");
        run("insert into Map_City (CellID) values (1)");
        // Gives 484 * 3 = 1452 guard squads and 2904 enemies. Guard squads name a mini object but
        // no city, unlike the player's squads below.
        for (int cell = 1; cell <= n * n; ++cell)
            for (int k = 0; k < 3; ++k) {
                run("insert into Map_MiniObjects (CellID, MapObjectID, ExplorePercent) values (" + std::to_string(cell) + ", " +
                    std::to_string(8 + k) + ", 50)");
                ++mini;
                run("insert into City_UnitSquads (CellID, MiniObjectID) values (" + std::to_string(cell) + ", " +
                    std::to_string(mini) + ")");
                ++squad;
                for (int u = 0; u < 2; ++u) {
                    run("insert into Ref_StatsGroup (ID) values (" + std::to_string(++group) + ")");
                    run("insert into City_Units (UnitID, UnitSquadID, StatsGroupID, QualityID) values (18, " +
                        std::to_string(squad) + ", " + std::to_string(group) + ", 1)");
                    ++unit;
                    for (int stat : {1, 2, 4, 5, 7})
                        run("insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) values (" +
                            std::to_string(group) + ", " + std::to_string(stat) + ", 3)");
                }
            }
        // The player's squads follow the guards as 1453 to 1462, all on the city's cell 1.
        // playerSquad and undead are overwritten each time round, so they end at the last squad,
        // 1462, and the last unit, 3054.
        for (int s = 0; s < 10; ++s) {
            run("insert into City_UnitSquads (Title, CityID, CellID) values ('Squad', 1, 1)");
            ++squad;
            playerSquad = squad;
            for (int u = 0; u < 15; ++u) {
                run("insert into City_Units (UnitID, CityID, UnitSquadID, QualityID) values (1, 1, " + std::to_string(squad) + ", 1)");
                undead = ++unit;
                // Sixteen pieces for each undead, 2400 in all. An undead gets no stats group of
                // its own; each piece has one, so its figures have to be gathered through
                // Undead_Composition.
                for (int kind : {12, 3, 3, 3, 3, 3, 3, 3, 3, 11, 53, 54, 55, 55, 56, 56}) {
                    run("insert into Ref_StatsGroup (ID) values (" + std::to_string(++group) + ")");
                    run("insert into City_Objects (ObjectID, QualityID, StatsGroupID) values (" + std::to_string(kind) +
                        ", 1, " + std::to_string(group) + ")");
                    ++piece;
                    run("insert into Ref_StatsGroupList (StatsGroupID, StatsID, Quantity) values (" + std::to_string(group) +
                        ", " + std::to_string(kind == 12 ? 7 : 1 + piece % 4) + ", 2)");
                    run("insert into Undead_Composition (CityObjectID, CityUnitID, Expired) values (" + std::to_string(piece) +
                        ", " + std::to_string(unit) + ", 80)");
                }
            }
        }
        tx.commit();
    }
    ~LargeWorld() {
        db.close();
        // The error code overload keeps a failed removal from throwing out of the destructor,
        // which runs at program exit.
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
    SQLConnection db;
    std::filesystem::path file;
    int playerSquad = 0;
    int undead = 0;
};

// Built on the first call and then shared, so only the first benchmark to run waits for it.
LargeWorld& world() {
    static LargeWorld w;
    return w;
}

void query(benchmark::State& state, const std::string& sql) {
    // Fetching the world before the loop keeps its construction out of the measured time.
    SQLConnection& db = world().db;
    for (auto _ : state) benchmark::DoNotOptimize(db.execute(sql));
}

// 249 = 11 * 22 + 7, so cell 250 is column 11, row 7, well away from the edges of the field.
void BM_NearestCellRing(benchmark::State& s) { query(s, "select * from selectNearestCell where CenterID = 250"); }
void BM_WholeRingTable(benchmark::State& s) { query(s, "select count(*) from selectNearestCell"); }
// Squad 700 is the first guard squad of cell 234, since 699 = 233 * 3, and it has two enemies.
void BM_GuardPowerOfOneSquad(benchmark::State& s) { query(s, "select sum(TotalPower) from selectEnemyUnitPower where UnitSquadID = 700"); }
void BM_EnemyStatsOfOneSquad(benchmark::State& s) { query(s, "select * from selectEnemyUnitStats where UnitSquadID = 700"); }
void BM_AllEnemyPowers(benchmark::State& s) { query(s, "select ID, TotalPower from selectEnemyUnitPower"); }
void BM_PlayerSquadInfo(benchmark::State& s) { query(s, "select * from selectUndeadSquadInfo"); }
void BM_UndeadOfOneSquad(benchmark::State& s) {
    query(s, "select * from selectUndeadPower where UnitSquadID = " + std::to_string(world().playerSquad));
}
void BM_StatsOfOneUndead(benchmark::State& s) {
    query(s, "select * from selectUndeadStats where ID = " + std::to_string(world().undead));
}
void BM_UndeadState(benchmark::State& s) { query(s, "select * from selectUndeadState"); }
// Cell 1 holds the city and all 150 undead besides its own guards.
void BM_CapitalDefence(benchmark::State& s) { query(s, "select sum(Defence) from selectCellDefence where ID = 1"); }

BENCHMARK(BM_NearestCellRing);
BENCHMARK(BM_WholeRingTable);
BENCHMARK(BM_GuardPowerOfOneSquad);
BENCHMARK(BM_EnemyStatsOfOneSquad);
BENCHMARK(BM_AllEnemyPowers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerSquadInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndeadOfOneSquad);
BENCHMARK(BM_StatsOfOneUndead);
BENCHMARK(BM_UndeadState)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CapitalDefence)->Unit(benchmark::kMillisecond);

} // namespace
