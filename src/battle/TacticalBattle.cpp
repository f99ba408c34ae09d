/*
 * Registers the factory for battle screens; `close` is already true when the b_Battle constructor
 * refused the fight.
 */
#include "battle/TacticalBattle.h"

#include "battle/b_Battle.h"
#include "world/rules/TActions.h"

namespace vaelgrim {

void TacticalBattle::install() {
    TActions::battleScreen = [](const std::shared_ptr<BattleRecord>& record) {
        auto battle = std::make_shared<b_Battle>(record);
        return TActions::BattleScreen{battle, battle->close};
    };
}

} // namespace vaelgrim
