// The message cards, main quests and the final battle; filled by the card rules.
#include "world/Map.h"

namespace vaelgrim {

void Map::addQuestOnMap(const Record&) {}
void Map::openMainQuest(int) {}
void Map::prepareForFinalBattle() {}
void Map::loadFights() {}
void Map::loadEnemyAttacks() {}
void Map::loadQuests() {}

} // namespace vaelgrim
