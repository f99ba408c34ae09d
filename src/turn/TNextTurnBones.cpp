// Bones: recovery at the capital, breaking with age, rats in the storage, cemeteries.
#include "turn/TNextTurn.h"

#include "turn/TurnRules.h"
#include "platform/core/Random.h"
#include "platform/core/SQLConnection.h"
#include "shell/mainRoot.h"
#include "world/sql/BulkInsert.h"
#include "world/sql/IdList.h"
#include "world/sql/IdPredictor.h"
#include "world/Map.h"
#include "world/rules/StatsGroups.h"

#include <algorithm>

namespace vaelgrim {

namespace {

// Works out what a turn does to bones, both those built into undead and those lying in storage.
// Bones in an undead carry a day stamp, Expired: recovery in the capital pushes it forward and
// breaking compares it with the current day, so the two meet in that one column. Rats and
// cemeteries deal with loose pieces in City_Objects, picking some out for removal or adding new
// ones. Breaking and rats share the gates on day 160 and difficulty 1 and the same kind of news
// card, while a cemetery yield builds its own.
std::string objectTitle(std::int64_t ObjectID) { return lang("Objects", "ID" + std::to_string(ObjectID), "Title"); }
std::string qualityName(std::int64_t QualityID) { return lang("ObjectQuality", "ID" + std::to_string(QualityID)); }

// The news of bones lost from the store or the squads, with the rows they were.
MapMessageRecord lostBonesNews(std::shared_ptr<BitmapData> icon, std::string text, std::vector<Record> rows) {
    MapMessageRecord card;
    card.icon = std::move(icon);
    card.title = lang("Titles", "Title6");
    card.description = std::move(text);
    card.aDataRows = std::move(rows);
    card.type = 10;
    return card;
}

// Comes with its own brackets, so that callers can put it straight after = or <> in a larger
// statement. The Map_City row with ID 1 stands for the capital.
std::string capitalCellId() { return "(select CellID from Map_City where ID = 1)"; }

} // namespace

// Does nothing until map.built has an entry for building 15. The value stored there sets the pace:
// with 2, a bone stamped 200 moves to 210 in one call.
void TNextTurn::procRecoverExpiredBones() {
    const auto it = map.built.find(15);
    if (it == map.built.end()) return;
    const std::string d = std::to_string(day());
    // The age limit is strict: on day 300 a stamp of 201 is still pushed forward, while 200 is 100
    // days behind and stays. Bones with a null stamp are left alone, as are units still being made
    // and squads that have a goal.
    db().execute("update Undead_Composition set Expired = Expired + " + std::to_string(5 * it->second) +
                 " where Expired is not null and " + d + " - Expired < 100 and CityUnitID in (select u.ID from City_Units u"
                 " join City_UnitSquads s on s.ID = u.UnitSquadID where u.ReadyAfter is null and s.Goal is null and s.CellID = " +
                 capitalCellId() + ")");
}

// One query picks the overdue bones with the chance built into it; the rows then serve both the
// rules, which get them through brokenBones, and the news.
void TNextTurn::procBonesToBroke() {
    const int Day = day();
    if (Day < 160 || difficulty() == 1) return;
    const std::string d = std::to_string(Day);
    // A squad without a goal is at risk wherever it is. One with a goal is at risk only on the
    // road, and not with goal 0 or 1.
    std::string sql =
        "select s.ID UnitSquadID, s.Title, o.ObjectID, o.StatsGroupID, uc.ID, uc.CityObjectID, uc.CityUnitID, uc.Expired"
        " from Undead_Composition uc join City_Objects o on o.ID = uc.CityObjectID"
        " join City_Units u on u.ID = uc.CityUnitID join City_UnitSquads s on s.ID = u.UnitSquadID"
        " where uc.Expired is not null and uc.Expired < " + d + " and o.ObjectID <> 12 and u.ReadyAfter is null"
        " and (s.Goal is null or (s.InWay is not null and s.Goal not in (0, 1)))";
    // With building 15 present the capital's cell is spared altogether, whatever the age of the
    // bones there.
    if (map.built.count(15)) sql += " and s.CellID <> " + capitalCellId();
    // The random part runs from 0 to 99, so the chance in percent equals the days past the stamp:
    // 10 days late breaks in 10 cases of 100, and 100 days late is certain. The heading loop below
    // depends on the sort by squad.
    sql += " and abs(random()) % 100 < " + d + " - uc.Expired order by s.ID, u.ID, uc.ID";
    SQLResult r = db().execute(sql);
    if (!r.ok || r.rows().empty()) return;
    const std::vector<Record> rows = r.rows();

    std::string text = lang("Messages", "Message37");
    // No squad is expected to have the ID -1, so the first row always opens a heading.
    std::int64_t squad = -1;
    for (const Record& row : rows) {
        if (row["UnitSquadID"].asInt() != squad) {
            squad = row["UnitSquadID"].asInt();
            text += "%n" + lang("Titles", "Title31") + ": " + row["Title"].asString();
        }
        text += "%n\t\t" + objectTitle(row["ObjectID"].asInt());
    }
    if (rules_) rules_->brokenBones(rows);

    addNews(lostBonesNews(icon("BrokenBone"), text, rows));
}

void TNextTurn::procSpoiledBonesByRats() {
    if (day() < 160 || difficulty() == 1) return;
    // A roll above 5 means no rats this turn, so most calls end here.
    if (randomRange(1, 100) > 5) return;
    // The number of pieces grows with difficulty: at 3 it lies between 1 and 3. The max() in the
    // query keeps the limit from dropping below 1.
    const int n = int(randomRange(1, difficulty(), true));
    // Storage only: not built into an undead, not worn, not carried by a squad.
    SQLResult r = db().execute(
        "select o.ID, o.ObjectID, o.QualityID, o.StatsGroupID from City_Objects o join Ref_Objects k on k.ID = o.ObjectID"
        " where o.CityID = 1 and k.LootGroupID = 3 and o.UnitID is null and o.UnitSquadID is null"
        " and not exists (select 1 from Undead_Composition uc where uc.CityObjectID = o.ID)"
        " order by random() limit " + std::to_string(std::max(n, 1)));
    if (!r.ok || r.rows().empty()) return;
    const std::vector<Record> rows = r.rows();

    std::string text = lang("Messages", "Message38");
    IdList ids;
    for (const Record& row : rows) {
        text += "%n" + objectTitle(row["ObjectID"].asInt()) + " (" + qualityName(row["QualityID"].asInt()) + ")";
        ids.add(row["ID"].asInt());
    }
    // The rows were read before this call, so the news can still name the pieces.
    StatsGroups(db()).removeOwners(StatsGroups::Owner::Pieces, ids);

    addNews(lostBonesNews(icon("Rats"), text, rows));
}

// Rolls for every cemetery first and writes to the database only if at least one gave a bone. The
// pieces, their stats groups and the stats then go in as three bulk inserts.
void TNextTurn::procCemeteries() {
    SQLResult r = db().execute("select Level from Map_Buildings where BuildingsID = 4");
    if (!r.ok || r.rows().empty()) return;
    const auto base = map.bones.find(1);
    if (base == map.bones.end() || base->second.list.empty()) return;
    const auto& kinds = base->second.list;
    // Only the first six kinds of the list can turn up, fewer if the list is shorter.
    const int choices = int(std::min<std::size_t>(kinds.size(), 6));

    // A templateGroup of 0 means the kind has no stats to copy.
    struct Bone {
        int kind = 0;
        int quality = 1;
        int templateGroup = 0;
    };
    std::vector<Bone> yielded;
    for (const Record& row : r.rows()) {
        const int L = row["Level"].asInt32();
        // The chance rises by 3 with each level: level 1 needs a roll of 3 or less, level 4 a roll
        // of 12 or less.
        if (randomRange(1, 100, true) > 3 * L) continue;
        Bone b;
        // The level caps the quality, but never above 4: level 2 gives 1 or 2, level 6 gives 1 to
        // 4.
        b.quality = int(randomRange(1, std::clamp(L, 1, 4), true));
        const auto& k = kinds[std::size_t(std::clamp(int(randomRange(0, choices - 1, true)), 0, choices - 1))];
        b.kind = k.ID;
        b.templateGroup = k.StatsGroupID;
        yielded.push_back(b);
    }
    if (yielded.empty()) return;

    // Group ids are needed before their rows exist, because the piece, the group and its stats
    // must all name the same one.
    IdPredictor groups(db(), "Ref_StatsGroup");
    if (!groups.ok()) return;
    BulkInsert pieces("City_Objects", {"ObjectID", "CityID", "QualityID", "StatsGroupID"});
    BulkInsert groupRows("Ref_StatsGroup", {"ID", "Nope"});
    BulkInsert statRows("Ref_StatsGroupList", {"StatsID", "StatsGroupID", "Quantity"});
    std::vector<std::pair<std::pair<int, int>, int>> summary; // (quality, kind) -> count, in first-seen order
    for (const Bone& b : yielded) {
        auto it = std::find_if(summary.begin(), summary.end(),
                               [&](const auto& e) { return e.first == std::make_pair(b.quality, b.kind); });
        if (it == summary.end()) summary.push_back({{b.quality, b.kind}, 1});
        else ++it->second;
        // Stays unset for a kind without a template, and the piece is then stored without a group.
        Value group;
        if (b.templateGroup != 0) {
            const std::int64_t id = groups.next();
            group = id;
            groupRows.addRow({group, nullptr});
            // Copies the template's stats under the new id, so that each bone has its own group
            // and a later change to one does not touch the others.
            statRows.addSelects(" select StatsID, " + std::to_string(id) + ", Quantity from Ref_StatsGroupList where StatsGroupID = " +
                                std::to_string(b.templateGroup));
        }
        pieces.addRow({b.kind, 1, b.quality, group});
    }
    // If an insert fails the method stops here, so no news announces bones whose rows were not all
    // written.
    if (!pieces.execute(db())) return;
    if (!groupRows.execute(db())) return;
    if (!statRows.execute(db())) return;

    std::string text;
    for (const auto& [key, count] : summary) {
        if (!text.empty()) text += "%n";
        text += objectTitle(key.second) + ": " + std::to_string(count) + " (" + qualityName(key.first) + ")";
    }
    MapMessageRecord card;
    card.icon = mainRoot::Textures["Objects"].picture("3");
    card.title = lang("Titles", "Title101");
    card.description = text;
    card.type = 0;
    addNews(std::move(card));
}

} // namespace vaelgrim
