/*
 * Passes the turn engine's requests on to the map, its action catalogue, its hero or the stage.
 * The catalogue and the hero are looked up on every call, and where one is null the call does
 * nothing or returns a neutral value. Quest triggers take a different path: both kinds go through
 * dispatch, which wraps the cell and squad in an event on the stage.
 */
#include "turn/WorldTurnRules.h"

#include "platform/display/Stage.h"
#include "shell/mainRoot.h"
#include "world/records/BattleRecord.h"
#include "world/Map.h"
#include "world/rules/TActions.h"
#include "world/rules/THero.h"
#include "world/rules/TQuestEvents.h"
#include "world/animations/TSummon.h"

namespace vaelgrim {

std::int64_t WorldTurnRules::objectAdd(int ObjectID, std::optional<int> UnitID, std::optional<int> CityID,
                                       std::optional<int> QualityID, bool Equipment, std::optional<int> UnitSquadID) {
    // 0 is also what a failed add returns, so the engine needs no separate case for a null
    // catalogue.
    if (!map_.actions) return 0;
    return map_.actions->object_Add(ObjectID, UnitID, CityID, QualityID, std::nullopt, Equipment, UnitSquadID);
}

void WorldTurnRules::fromSquadsToStorage(const std::string& squadIds) {
    if (map_.actions) map_.actions->object_fromSquadsToStorage(squadIds);
}

void WorldTurnRules::brokenBones(const std::vector<Record>& rows) {
    if (map_.actions) map_.actions->unit_brokenBones(rows);
}

int WorldTurnRules::genQuality(int from, int to) {
    // Without a catalogue the first bound comes back, which still lies within the range asked for.
    return map_.actions ? map_.actions->other_genQuality(from, to) : from;
}

void WorldTurnRules::summon(const std::shared_ptr<Cell>& cell) {
    if (cell) TSummon{cell}; // keeps itself alive until its animation ends
}

void WorldTurnRules::dispatch(const char* type, const std::shared_ptr<Cell>& cell, int UnitSquadID) {
    // With no stage the trigger is dropped, not kept for later.
    if (!mainRoot::_stage) return;
    QuestEventTarget target;
    target.cell = cell;
    target.UnitSquadID = UnitSquadID;
    TQuestEvents event(type, target);
    mainRoot::_stage->dispatchEvent(event);
}

void WorldTurnRules::arrived(const std::shared_ptr<Cell>& cell, int UnitSquadID) {
    dispatch(TQuestEvents::ONARRIVED, cell, UnitSquadID);
}

void WorldTurnRules::cellExplored(const std::shared_ptr<Cell>& cell, int UnitSquadID) {
    dispatch(TQuestEvents::ONCELLEXPLORE, cell, UnitSquadID);
}

std::shared_ptr<BattleRecord> WorldTurnRules::battleRecord(const Record& squadRow) {
    return std::make_shared<BattleRecord>(BattleRecord::fromRow(squadRow, "UnitSquadID", "CellID"));
}

void WorldTurnRules::openMainQuest(int ID) {
    map_.openMainQuest(ID);
}

bool WorldTurnRules::hasFoundGrail() {
    // No hero reads as no grail found.
    return map_.hero && map_.hero->hasFoundGrail;
}

void WorldTurnRules::updateCostSkill10() {
    if (map_.hero) map_.hero->updateCostSkill10();
}

} // namespace vaelgrim
