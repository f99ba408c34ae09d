#pragma once

#include "world/records/ResourceDelta.h"

#include <optional>
#include <string>
#include <vector>

namespace vaelgrim {

class Cell;
class Map;
class SQLConnection;

// The rule constants and the small formulas that several screens and the turn engine
// share. Holds no state: each formula reads the database, the map's start record,
// the capital's building levels and the hero's skills when it is called. The pure
// forms (static, over plain numbers) are what the map-bound ones compute.
class Calculations {
public:
    static constexpr double defogValue = 0.2;
    static constexpr int Potion_HPPerQuality = 10;
    static constexpr double Potion_QualityCoef = 1.5;
    static constexpr int Potion_ReadyAfter = 1;
    static constexpr int Squad_MaxSize = 15;
    static constexpr int Squad_MaxPotions = 5;
    static constexpr int Map_Creattion_Cost = 3000;
    static constexpr int Map_GrailSearch_Cost = 500;
    // The grail map's fragments: Ref_Objects rows 126 to 131, which the world generator
    // hands to six settlements and the grail-map screen joins.
    static constexpr int GrailMap_FirstFragment = 126;
    static constexpr int GrailMap_Fragments = 6;
    // The cell size of the 720-pixel design screen: distances are measured in it.
    static constexpr double designCellSize = 128;

    // The map defaults to mainRoot::map when none is given.
    explicit Calculations(Map* map = nullptr);

    // --- map-bound formulas ---
    // The difficulty (1-4) of the running game, from the map's start record.
    double difficulty() const;
    // Days a bone of that quality lasts before it may break (a random draw).
    int getBoneExpiredByQuality(int QualityID) const;
    // Straight-line distance between two cells' positions, in design units: the same
    // trip measures the same on every screen (on a 720-pixel screen: in pixels).
    double getDistanceBetweenCellsInPixels(const Cell& a, const Cell& b) const;
    // Building days of a cost, shortened by capital building 14.
    int getDaysOfBuilding(const std::vector<ResourceDelta>& list) const;
    // Price in resource 7 of annexing a cell.
    int getCostSkill10() const;
    // The report on a pending enemy attack, as exact as hero skill 9 allows.
    std::string getAttackInfo(int ID) const;

    // --- pure forms ---
    // The pixels (design units) a squad of that speed covers in one day.
    static double SpeedValueToKm(double value) { return 33 * value; }
    // Days on the road: distance / (33 x speed), raised to a whole number, at least 1.
    static int travelDays(double distance, double speed);
    // [from, to] of a bone's lifetime at a difficulty, before the draw.
    struct Range {
        double from = 0;
        double to = 0;
    };
    static Range boneLifetimeRange(int QualityID, double difficulty);
    static int drawBoneLifetime(int QualityID, double difficulty);
    // The weighted total of a cost (resources 1, 2, 8, 7 weigh 3, 2, 1, 5).
    static int costWeight(const std::vector<ResourceDelta>& list);
    // Building days from a weighted total and building 14's level (none: not built).
    static int daysOfBuilding(int weight, std::optional<int> level14);
    // Annexation price for n cells of the player's land and skill 10's level (none: not learned).
    static int costSkill10(int ownCells, std::optional<int> level);
    // The ±percent band of the attack report at a skill 9 level below its maximum.
    static double attackBandPercent(int level) { return 43.324 - 10.0 * level; }
    // "low - high" of a power seen at a skill 9 level below its maximum.
    static std::string powerBand(double power, int level);

    // Hit points a healing potion of that quality restores in battle; the alchemy and
    // the reveal of a new potion print the same figure.
    static int potionHeal(int QualityID) { return QualityID * Potion_HPPerQuality; }

    // Nearest whole number, halves upwards.
    static long long roundHalfUp(double x);

private:
    Map* map() const;
    SQLConnection& db() const;
    Map* map_ = nullptr;
};

} // namespace vaelgrim
