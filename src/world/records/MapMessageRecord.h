#pragma once

#include "platform/core/Record.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class BitmapData;
struct BattleRecord;

// A card of the message log. Types: 0 cemetery harvest, 1 news, 2 attack outcome,
// 3 attack warning, 4 side quest, 10 report or fight.
struct MapMessageRecord {
    std::shared_ptr<BitmapData> icon;
    std::string title;
    // "%n" breaks the line; none on an attack warning until its first click.
    std::optional<std::string> description;
    int type = 1;
    bool important = false;           // red card; the next turn is refused while it is listed
    std::shared_ptr<BattleRecord> Fight; // set on a fight card
    int MapEnemyAttackID = 0;
    Record aData;                     // the row the card stands for (attack or quest row)
    std::vector<Record> aDataRows;    // the rows a report is made of
    bool quest = false;
    // Set by addMessage.
    int action = 0;
    int index = 0;
};

} // namespace vaelgrim
