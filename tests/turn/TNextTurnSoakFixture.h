#pragma once
// The long runs of the turn engine: the largest generated world with the running game's
// rules, a player who gives orders at random and wins every fight card at once.

#include "GeneratedTurnWorld.h"
#include "TNextTurnFixture.h"

#include <cstdlib>
#include <optional>

namespace vaelgrim::turntest {

class TNextTurnSoakFixture : public TNextTurnFixture {
protected:
    std::optional<TurnPlayer> player;

    // Turns from the environment variable, else the suite's short run.
    static int turns(const char* variable, int fallback) {
        const char* n = std::getenv(variable);
        return n ? std::max(1, std::atoi(n)) : fallback;
    }

    void startGenerated(std::uint64_t seed) {
        GeneratedTurnWorldOptions o;
        o.seed = seed;
        o.playerSquads = 6;
        o.undeadPerSquad = 4;
        const Status made = GeneratedTurnWorld(o).create(test::dataDir() / "data.db", game);
        ASSERT_TRUE(made) << made.error;
        realRules = true;
        // Their quest triggers are dispatched on the stage.
        makeStage();
        mainRoot::gScale = 0.25; // small cells keep the headless drawing cheap
        load();
        player.emplace(*map, *panel, GeneratedTurnWorld::grailCellId());
        ASSERT_GT(GeneratedTurnWorld::grailCellId(), 0);
    }

    // One day of the game: the orders, the end of turn, the fights won.
    void playDay() {
        player->play(panel->Day);
        engine->nextTurn();
        ASSERT_EQ(engine->failedStep(), "") << "day " << panel->Day;
        ASSERT_FALSE(engine->defeat) << "day " << panel->Day;
    }
    void winFights() { player->winFights(); }
};

} // namespace vaelgrim::turntest
