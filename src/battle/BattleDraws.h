#pragma once

#include <cstdint>
#include <random>

namespace vaelgrim {

// Where the battle takes its random numbers from, with the game's draw rule
// (Random::scale): a real in [min, max + 1) when max > 1, else in [min, max); above max
// becomes max; with isInt rounded, halves upward.
//
// The rules draw from BattleDraws::seeded(), the game's one seeded source; what is
// only looks (decorations, blood splashes) draws from a CosmeticDraws of its own, so
// the looks never shift the rules' draws.
class BattleDraws {
public:
    virtual ~BattleDraws() = default;
    virtual double randomRange(double min, double max = 0, bool isInt = false) = 0;

    // randomRange on the game's seeded Random.
    static BattleDraws& seeded();
};

// A stream of its own, for draws that change nothing in the fight.
class CosmeticDraws : public BattleDraws {
public:
    // Seeded from the game's seed (read, not drawn), so a seed also repeats the looks.
    CosmeticDraws();
    explicit CosmeticDraws(std::uint64_t seed) : engine_(seed) {}
    double randomRange(double min, double max = 0, bool isInt = false) override;

private:
    std::mt19937_64 engine_;
};

} // namespace vaelgrim
