/*
 * Turns game state into the rule figures other code asks for: bone lifetimes, travel and building
 * days, prices and attack reports. The map-bound methods gather their inputs (difficulty, building
 * levels, hero skills, database rows) and hand them to static forms that work on plain numbers, so
 * a formula can be computed without a running game. Nothing is cached between calls, so each
 * result reflects the state at the moment of the call. Missing inputs have fallbacks: difficulty
 * 2, building 14 not built, skill not learned.
 */
#include "world/rules/Calculations.h"

#include "platform/core/Random.h"
#include "shell/LanguageTexts.h"
#include "shell/mainRoot.h"
#include "world/Cell.h"
#include "world/Field.h"
#include "world/records/HeroSkillRecord.h"
#include "world/Map.h"
#include "world/rules/THero.h"

#include <cmath>
#include <cstdlib>

namespace vaelgrim {

Calculations::Calculations(Map* map) : map_(map) {}

Map* Calculations::map() const {
    // The global map is looked up again on each call, so an instance made without a map follows
    // whatever map is current and gets null while there is none.
    return map_ ? map_ : mainRoot::map.get();
}

SQLConnection& Calculations::db() const {
    return mainRoot::DBConnection;
}

long long Calculations::roundHalfUp(double x) {
    // floor(x + 0.5) slips just below one half (0.49999999999999994).
    double f = std::floor(x);
    // Comparing the fraction with one half also settles negatives: 2.5 gives 3, while -2.5 has
    // floor -3 and fraction 0.5 and gives -2.
    return static_cast<long long>(x - f >= 0.5 ? f + 1 : f);
}

double Calculations::difficulty() const {
    Map* m = map();
    if (!m) return 2;
    // After loading the SysData text; while a world is generated, the new-game
    // record's value. Both read as a number.
    const Value& d = m->startData["Difficult"];
    return d.isNull() ? 2 : d.asDouble();
}

// Each difficulty step above 2 takes 7 days off the base of 60. At difficulty 2, quality 1 gives
// 48 to 72 days; quality 2 has its middle at 60 * 1.5 = 90 and gives 67.5 to 112.5. At difficulty
// 4 the base is 46.
Calculations::Range Calculations::boneLifetimeRange(int QualityID, double difficulty) {
    const double base = std::trunc(60 - (difficulty - 2) * 7);
    if (QualityID <= 1) return {0.8 * base, 1.2 * base};
    const double mid = base * (1 + 0.25 * QualityID);
    return {mid * 0.75, mid * 1.25};
}

int Calculations::drawBoneLifetime(int QualityID, double difficulty) {
    Range r = boneLifetimeRange(QualityID, difficulty);
    return static_cast<int>(randomRange(r.from, r.to, true));
}

int Calculations::getBoneExpiredByQuality(int QualityID) const {
    return drawBoneLifetime(QualityID, difficulty());
}

double Calculations::getDistanceBetweenCellsInPixels(const Cell& a, const Cell& b) const {
    const double pixels = std::hypot(a.x() - b.x(), a.y() - b.y());
    // Cell positions grow with the cell size; measured in design cells the trip is
    // the same on every screen.
    double cellSize = 0;
    // The field's cell size is preferred, then the first cell's own size, then the design size, so
    // the division below never meets zero. With 192-pixel cells, a trip of 384 pixels measures 384
    // * 128 / 192 = 256.
    if (Map* m = map(); m && m->field) cellSize = m->field->cellSize;
    if (cellSize <= 0) cellSize = a.size > 0 ? a.size : designCellSize;
    return pixels * designCellSize / cellSize;
}

int Calculations::travelDays(double distance, double speed) {
    // A speed of zero or less counts as 1, which keeps the divisor positive. Distance 256 at speed
    // 3 is 256 / 99 = 2.59, so 3 days; distance 0 still takes 1 day.
    const double perDay = SpeedValueToKm(speed > 0 ? speed : 1);
    const double days = std::ceil(distance / perDay);
    return days < 1 ? 1 : static_cast<int>(days);
}

int Calculations::costWeight(const std::vector<ResourceDelta>& list) {
    int total = 0;
    for (const ResourceDelta& d : list) {
        if (d.LootGroupID != 4) continue;
        int weight = 0;
        switch (d.ObjectID) {
        case 1:
            weight = 3;
            break;
        case 2:
            weight = 2;
            break;
        case 8:
            weight = 1;
            break;
        case 7:
            weight = 5;
            break;
        default:
            break;
        }
        // The absolute value lets a price list and its negated payment list weigh the same. Ten of
        // resource 1 and four of resource 7 weigh 30 + 20 = 50; unknown resources weigh nothing.
        total += std::abs(d.Quantity) * weight;
    }
    return total;
}

int Calculations::daysOfBuilding(int weight, std::optional<int> level14) {
    double days = weight / 20.0;
    if (level14) {
        // The level shortens the time twice, by 18 percent per level and by the divisor. Weight
        // 400 is 20 days; level 1 makes it 16.4 / 2 = 8.2, so 8, and level 2 makes it 12.8 / 3, so
        // 4. From level 6 the first factor is negative, and the minimum of 1 day below catches it.
        const int L = *level14;
        days = days * (1 - 0.18 * L);
        days = days / (L + 1);
    }
    if (days < 1) days = 1;
    return static_cast<int>(roundHalfUp(days));
}

int Calculations::getDaysOfBuilding(const std::vector<ResourceDelta>& list) const {
    std::optional<int> level14;
    if (Map* m = map()) {
        // A map without an entry for building 14 gives the same days as level 0.
        auto it = m->built.find(14);
        if (it != m->built.end()) level14 = it->second;
    }
    return daysOfBuilding(costWeight(list), level14);
}

int Calculations::costSkill10(int ownCells, std::optional<int> level) {
    // Not learned counts as level 0 and costs a tenth more than level 1. With 10 cells the base is
    // 12: 13 when not learned, 12 at level 1, and 9.6 rounded to 10 at level 3.
    const int L = level.value_or(0);
    return static_cast<int>(roundHalfUp((ownCells + 2) * (1 - (L - 1) / 10.0)));
}

namespace {

// The learned level of a hero skill, none while it is not learned or there is no hero.
std::optional<int> skillLevel(Map* m, int skillID) {
    if (!m || !m->hero) return std::nullopt;
    auto it = m->hero->skills.find(skillID);
    if (it == m->hero->skills.end() || !it->second) return std::nullopt;
    return it->second->Level;
}

} // namespace

int Calculations::getCostSkill10() const {
    const int n = db().scalar("select count(*) from Cells where SurfaceMainID = 4").asInt32();
    return costSkill10(n, skillLevel(map(), 10));
}

std::string Calculations::powerBand(double power, int level) {
    // The band narrows by ten points per level. For power 100, level 1 has 33.324 percent and
    // prints "67 - 133"; level 2 has 23.324 percent and prints "77 - 123".
    const double c = attackBandPercent(level);
    return std::to_string(roundHalfUp(power * (1 - c / 100))) + " - " +
           std::to_string(roundHalfUp(power * (1 + c / 100)));
}

std::string Calculations::getAttackInfo(int ID) const {
    const std::string text = lang("Titles", "Title44") + ": %area%n" + lang("Titles", "Title81") +
                             ": %goal%n" + lang("Titles", "Title29") + ": %power%n" +
                             lang("Messages", "Message24");
    const std::string unknown = lang("Titles", "Title82");
    Map* m = map();
    const std::optional<int> level = skillLevel(m, 9);
    // Without skill 9 every field reads as unknown and the database is not asked. Past this test
    // the map, the hero and the skill record are known to exist, which the direct access to
    // MaxLevel below relies on.
    if (!level || *level <= 0)
        return LanguageTexts::fill(text, {{"%area", unknown}, {"%goal", unknown}, {"%power", unknown}});

    const Record row = db().execute("select a.ID, a.Power, a.Type, c.Col, c.Row from Map_EnemyAttack a "
                                    "join Cells c on c.ID = a.CellID where a.ID = " +
                                    std::to_string(ID))
                           .first();
    const std::string area = "(" + row["Col"].asString() + "," + row["Row"].asString() + ")";
    const std::string goal = lang("OffenseGoal", "ID" + row["Type"].asString());
    const int maxLevel = m->hero->skills.at(9)->MaxLevel;
    // The top level shows the exact power, and this test must come before the band: at level 5 the
    // band formula is already negative (-6.676) and would swap the two ends.
    if (*level >= maxLevel)
        return LanguageTexts::fill(text,
                                   {{"%area", area}, {"%goal", goal}, {"%power", row["Power"].asString()}});
    const std::string band = powerBand(row["Power"].asDouble(), *level);
    // Level 1 reveals the place and the power band, and the goal is added from level 2 on.
    return LanguageTexts::fill(text,
                               {{"%area", area}, {"%goal", *level >= 2 ? goal : unknown}, {"%power", band}});
}

} // namespace vaelgrim
