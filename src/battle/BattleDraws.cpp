#include "battle/BattleDraws.h"

#include "kit/Tools.h"
#include "platform/core/Random.h"

#include <cmath>

namespace vaelgrim {

namespace {

class SeededDraws : public BattleDraws {
public:
    double randomRange(double min, double max, bool isInt) override { return Tools::randomRange(min, max, isInt); }
};

} // namespace

BattleDraws& BattleDraws::seeded() {
    static SeededDraws draws;
    return draws;
}

double BattleDraws::scale(double u, double min, double max, bool isInt) {
    double r = max > 1 ? u * (max - min + 1) + min : u * (max - min) + min;
    if (r > max) r = max;
    if (!isInt) return r;
    double down = std::floor(r);
    return r - down >= 0.5 ? down + 1 : down;
}

// Any fixed odd constant keeps the looks' stream apart from the rules' own sequence.
CosmeticDraws::CosmeticDraws() : engine_(Random::instance().seedValue() ^ 0x9E3779B97F4A7C15ull) {}

double CosmeticDraws::randomRange(double min, double max, bool isInt) {
    double u = static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    return scale(u, min, max, isInt);
}

} // namespace vaelgrim
