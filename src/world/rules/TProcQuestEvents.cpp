/*
 * Turns quest triggers from the stage into resolved quests. A handler takes the target out of the
 * event, has getRewardType fetch the matching open quests of its cell as reward rows, and hands
 * these to proc. There a roll per quest picks success or failure, and the grants and the deletion
 * of the quests share one transaction. The code depends on rows sorted by QuestID and then
 * Percent: proc cuts them into groups wherever QuestID changes, and rewardOption takes the first
 * row that reaches the roll.
 */
#include "world/rules/TProcQuestEvents.h"

#include "platform/core/Random.h"
#include "platform/core/SQLConnection.h"
#include "platform/core/SQLTransaction.h"
#include "platform/display/Stage.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/interfaces/IMainPanel.h"
#include "world/interfaces/IMapMessages.h"
#include "world/sql/IdList.h"
#include "world/Map.h"
#include "world/rules/TActions.h"
#include "world/rules/THero.h"
#include "world/rules/TQuestEvents.h"

#include <algorithm>
#include <set>

namespace vaelgrim {

namespace {

SQLConnection& db() {
    return mainRoot::DBConnection;
}

// Gives null for an event of another class and for a target without a cell, so the handlers can
// read cell->ID without a further check. The pointer leads into the event and is good only as long
// as the event lives.
const QuestEventTarget* targetOf(Event& e) {
    auto* q = dynamic_cast<TQuestEvents*>(&e);
    return q && q->targetObject.cell ? &q->targetObject : nullptr;
}

} // namespace

// Without a stage nothing is registered and the object stays idle; there is no later attempt. The
// lambdas hold a bare this, so the handles in listeners_ have to be cancelled before the object
// goes, which the destructor does through free().
TProcQuestEvents::TProcQuestEvents(Map* map) : map_(map) {
    Stage* stage = mainRoot::_stage;
    if (!stage) return;
    listeners_.push_back(
        stage->addEventListener(TQuestEvents::ONARRIVED, [this](Event& e) { onArrived(e); }));
    listeners_.push_back(
        stage->addEventListener(TQuestEvents::ONCELLEXPLORE, [this](Event& e) { onCellExplore(e); }));
    listeners_.push_back(
        stage->addEventListener(TQuestEvents::ONCELLGRABBED, [this](Event& e) { onCellGrabbed(e); }));
    listeners_.push_back(
        stage->addEventListener(TQuestEvents::ONMINIMAPOBJECTDESTROY, [this](Event& e) { onBattleEnd(e); }));
}

TProcQuestEvents::~TProcQuestEvents() {
    free();
}

// Can be called early and again by the destructor: the second call finds the list empty.
void TProcQuestEvents::free() {
    for (auto& l : listeners_)
        l.cancel();
    listeners_.clear();
}

// Looked up anew on each call, so a handler built without a map follows whatever mainRoot::map
// holds at that moment. The result can be null, and callers test it.
Map* TProcQuestEvents::map() const {
    return map_ ? map_ : mainRoot::map.get();
}

// The panel's day wins while a map with panels exists; otherwise the day comes from row 2 of
// SysData.
int TProcQuestEvents::currentDay() const {
    if (Map* m = map(); m && m->mainPanels) return m->mainPanels->Day;
    return db().scalar("select cast(Value as integer) from SysData where ID = 2").asInt32();
}

void TProcQuestEvents::onArrived(Event& e) {
    if (const QuestEventTarget* t = targetOf(e)) proc(getRewardType(t->cell->ID, "4,5,6"), t->UnitSquadID);
}

void TProcQuestEvents::onCellExplore(Event& e) {
    if (const QuestEventTarget* t = targetOf(e)) proc(getRewardType(t->cell->ID, "7"), t->UnitSquadID);
}

// No squad is passed on, so the goods of such a quest go to city 1, and a quest of Type 1, which
// needs a squad to deliver a piece, stays open.
void TProcQuestEvents::onCellGrabbed(Event& e) {
    if (const QuestEventTarget* t = targetOf(e)) proc(getRewardType(t->cell->ID, "8"), std::nullopt);
}

void TProcQuestEvents::onBattleEnd(Event& e) {
    const QuestEventTarget* t = targetOf(e);
    if (!t) return;
    std::vector<Record> options =
        getRewardType(t->cell->ID, "3", "q.MapObjectID = " + std::to_string(t->MapObjectID));
    if (t->victory) {
        proc(std::move(options), t->UnitSquadID);
        return;
    }
    // Has to come before resize(1), which would otherwise make up a blank row and let proc report
    // a failure for a quest that does not exist.
    if (options.empty()) return;
    // Lost: the quest is reported failed and removed; no roll reaches -100.
    options.resize(1);
    // Rolls start at 0, so a Percent of -100 makes rewardOption return nothing and sends proc down
    // its failure path.
    options[0].set("Percent", -100);
    proc(std::move(options), std::nullopt);
}

// Yields one row per reward option, not per quest: a quest with three Ref_QuestReward rows comes
// back three times. Being inner joins, they leave out a quest without any reward row. The
// condition is spliced in as it stands, so it must be finished SQL over the aliases q, rq and r.
std::vector<Record> TProcQuestEvents::getRewardType(int CellID, const std::string& questIds,
                                                    const std::string& condition) {
    const IdList ids = IdList::parse(questIds);
    if (ids.empty()) return {};
    return db()
        .execute("select rq.Type, q.QuestID, r.Percent, r.LootGroupID, q.ID CityQuestID, q.EqTypeID "
                 "from City_Quests q join Ref_Quests rq on rq.ID = q.QuestID "
                 "join Ref_QuestReward r on r.QuestID = q.QuestID where q.CellID = " +
                 std::to_string(CellID) + " and q.QuestID in (" + ids.text() + ")" +
                 (condition.empty() ? "" : " and " + condition) + " order by q.QuestID, r.Percent, q.ID")
        .rows();
}

// A check with a side effect: on true the piece with the lowest ID is already removed. Call it
// once per quest and inside proc's transaction, so that the removal is undone if the rest does not
// go in.
bool TProcQuestEvents::checkT1Enabled(const Record& option, std::optional<int> squad) {
    if (!squad) return false;
    const Value piece =
        db().scalar("select co.ID from City_Objects co join Ref_Objects o on o.ID = co.ObjectID "
                    "where co.UnitSquadID = " +
                    std::to_string(*squad) + " and coalesce(co.Equipped, 0) = 0 and o.EquipmentTypeID = " +
                    std::to_string(option["EqTypeID"].asInt()) + " order by co.ID limit 1");
    if (piece.isNull()) return false;
    Map* m = map();
    if (m && m->actions)
        m->actions->object_Remove(piece.asInt());
    else
        TActions(m).object_Remove(piece.asInt());
    return true;
}

// With Percent values 30 and 80, a roll of 45 gives the second option and a roll of 90 gives none,
// which means failure. The group must ascend, or a larger Percent would hide the smaller ones
// behind it.
std::optional<Record> TProcQuestEvents::rewardOption(const std::vector<Record>& group, double roll) {
    for (const Record& o : group)
        if (o["Percent"].asDouble() >= roll) return o;
    return std::nullopt;
}

int TProcQuestEvents::rewardQuality(std::optional<int> MaxQualityID, int day,
                                    const std::map<int, int>& chances, double roll) {
    if (!MaxQualityID) return 1;
    int M = *MaxQualityID;
    // The three caps build on each other and must stay in falling order: on day 300 a cap of 4
    // drops to 3, then to 2, and stays there because 300 is past 250.
    if (M == 4 && day < 450) M = 3;
    if (M == 3 && day < 350) M = 2;
    if (M == 2 && day < 250) M = 1;
    // Tried from the best down. With a cap of 3, chances of 10 for quality 3 and 40 for quality 2,
    // a roll of 25 misses 3 and gives 2. If nothing reaches the roll, the result is 1.
    for (int j = M; j >= 1; --j) {
        auto it = chances.find(j);
        if (it != chances.end() && it->second >= roll) return j;
    }
    return 1;
}

std::vector<TProcQuestEvents::RewardEntry> TProcQuestEvents::getReward(int LootGroupID) {
    const int day = currentDay();
    // Amounts grow with the day: on day 60 D is 10, so a stock object comes in a quantity of 8 to
    // 12 and the experience is 1 to 3.
    const double D = day / 6.0;
    std::vector<Record> kinds =
        db().execute("select ID, MaxQualityID from Ref_Objects where LootGroupID = " +
                     std::to_string(LootGroupID) + " and ID not in (7, 12) order by ID")
            .rows();
    const int n = LootGroupID == 4 ? static_cast<int>(randomRange(2, 3)) : 1;
    std::map<int, int> chances;
    if (Map* m = map(); m && !m->qualities.empty()) {
        for (const auto& [id, q] : m->qualities)
            chances[id] = q.Chance;
    } else {
        const SQLResult found = db().execute("select ID, Chance from Ref_Qualities");
        for (const Record& r : found.rows())
            chances[r["ID"].asInt32()] = r["Chance"].asInt32();
    }

    std::vector<RewardEntry> out;
    for (int i = 0; i < n && !kinds.empty(); ++i) {
        const auto at =
            static_cast<std::size_t>(randomRange(0, static_cast<double>(kinds.size() - 1), true));
        const Record kind = kinds[at];
        // A drawn kind leaves the list, so one reward never names the same object twice; the loop
        // stops early when the group has fewer kinds than n.
        kinds.erase(kinds.begin() + static_cast<std::ptrdiff_t>(at));
        RewardEntry e;
        e.ObjectID = kind["ID"].asInt32();
        e.LootGroupID = LootGroupID;
        const bool stock = e.ObjectID == 1 || e.ObjectID == 2 || e.ObjectID == 8;
        e.Quantity = stock ? static_cast<int>(randomRange(D * 0.8, D * 1.2, true)) : 1;
        // A kind without MaxQualityID is settled here as quality 1, so its null is never read as a
        // cap of 0.
        const bool plain = LootGroupID == 4 || kind["MaxQualityID"].isNull();
        e.QualityID =
            plain ? 1 : rewardQuality(kind["MaxQualityID"].asInt32(), day, chances, randomRange(1, 100));
        out.push_back(e);
    }
    // Added last whatever the loop produced, so even a loot group without kinds still pays
    // experience.
    RewardEntry xp;
    xp.experience = true;
    xp.Quantity = static_cast<int>(randomRange(D * 0.1, D * 0.3, true));
    out.push_back(xp);
    return out;
}

void TProcQuestEvents::proc(std::vector<Record> options, std::optional<int> squad) {
    if (options.empty()) return;
    struct Resolved {
        int QuestID = 0;
        int CityQuestID = 0;
        std::optional<Record> reward; // none: failed
    };
    std::vector<Resolved> resolved;
    // The delivered pieces, the rewards and the removal of the quests go in together.
    SQLTransaction tx(db());
    // Each pass takes one run of equal QuestID: rows with quests 4, 4, 5 give the ranges 0 to 2
    // and 2 to 3. The first row stands for the run when Type, EqTypeID and CityQuestID are read.
    for (std::size_t i = 0; i < options.size();) {
        std::size_t end = i;
        while (end < options.size() && options[end]["QuestID"] == options[i]["QuestID"])
            ++end;
        const Record& first = options[i];
        bool go = true;
        if (first["Type"].asInt() == 1) go = checkT1Enabled(first, squad);
        if (go) {
            const std::vector<Record> group(options.begin() + static_cast<std::ptrdiff_t>(i),
                                            options.begin() + static_cast<std::ptrdiff_t>(end));
            resolved.push_back({first["QuestID"].asInt32(), first["CityQuestID"].asInt32(),
                                rewardOption(group, randomRange(0, 100))});
        }
        i = end;
    }
    // Nothing has been written at this point, because a piece taken by checkT1Enabled always leads
    // to an entry in resolved.
    if (resolved.empty()) return;

    Map* m = map();
    IMapMessages* news = m && m->mainPanels ? m->mainPanels->mapMassages() : nullptr;
    std::map<int, int> pending; // resource -> amount
    IdList done;
    for (const Resolved& q : resolved) {
        const std::string key = "ID" + std::to_string(q.QuestID);
        MapMessageRecord card;
        card.icon = mainRoot::Textures["Icons"].picture("Quest");
        card.title = lang("Quests", key, "Title");
        card.type = 1;
        std::string text;
        if (!q.reward) {
            text = lang("Quests", key, "Fail");
        } else {
            text = lang("Quests", key, "Success") + "%n" + lang("Titles", "Title108");
            for (const RewardEntry& e : getReward((*q.reward)["LootGroupID"].asInt32())) {
                if (e.experience) {
                    text += "%n" + lang("Titles", "Title65") + ": " + std::to_string(e.Quantity);
                    if (m && m->hero) m->hero->incExperience(e.Quantity);
                    continue;
                }
                text += "%n" + lang("Objects", "ID" + std::to_string(e.ObjectID), "Title") + ": " +
                        std::to_string(e.Quantity);
                // Goods of loot group 4 are amounts in City_Resources rather than objects; they
                // are summed over all quests and written in one update below.
                if (e.LootGroupID == 4) {
                    pending[e.ObjectID] += e.Quantity;
                    continue;
                }
                TActions local(m);
                TActions& actions = m && m->actions ? *m->actions : local;
                // The object goes either to the squad or, when there is none, to city 1, never to
                // both.
                actions.object_Add(e.ObjectID, std::nullopt, squad ? std::nullopt : std::optional<int>(1),
                                   e.QualityID, std::nullopt, e.LootGroupID == 2, squad);
            }
        }
        card.description = text;
        if (news) news->addMessage(std::move(card));
        done.add(q.CityQuestID);
    }
    // An empty map must not get this far, since a case without a when is not valid SQL. Amounts of
    // 12 for object 1 and 9 for object 8 give "case ObjectID when 1 then 12 when 8 then 9 else 0
    // end" over the ids 1,8.
    if (!pending.empty()) {
        std::string cases, ids;
        for (const auto& [id, qty] : pending) {
            cases += " when " + std::to_string(id) + " then " + std::to_string(qty);
            ids += (ids.empty() ? "" : ",") + std::to_string(id);
        }
        db().execute("update City_Resources set Quantity = Quantity + case ObjectID" + cases +
                     " else 0 end where ObjectID in (" + ids + ")");
    }
    done.execute(db(), "delete from City_Quests where ID in ");
    tx.commit();
    if (!pending.empty() && m && m->mainPanels) m->mainPanels->updateTitles();

    // The resolved quests' cards leave the left column.
    if (IMapMessages* left = m && m->mainPanels ? m->mainPanels->attacks() : nullptr) {
        const std::set<std::int64_t> ids(done.ids().begin(), done.ids().end());
        // Cards are gathered first and removed afterwards, so that left->buttons is not changed
        // while the loop walks it. The shared pointers keep the buttons alive in between.
        std::vector<std::shared_ptr<DisplayObject>> gone;
        for (const MapMessageSlot& slot : left->buttons)
            if (slot.data.quest && ids.count(slot.data.aData["ID"].asInt())) gone.push_back(slot.button);
        for (const auto& card : gone)
            left->removeCard(card);
    }
}

} // namespace vaelgrim
