#include "battle/BattleDraws.h"

#include "platform/core/Random.h"

namespace vaelgrim {

namespace {

class SeededDraws : public BattleDraws {
public:
    double randomRange(double min, double max, bool isInt) override { return vaelgrim::randomRange(min, max, isInt); }
};

} // namespace

BattleDraws& BattleDraws::seeded() {
    static SeededDraws draws;
    return draws;
}

// Any fixed odd constant keeps the looks' stream apart from the rules' own sequence.
CosmeticDraws::CosmeticDraws() : engine_(Random::instance().seedValue() ^ 0x9E3779B97F4A7C15ull) {}

double CosmeticDraws::randomRange(double min, double max, bool isInt) {
    double u = static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    return Random::scale(u, min, max, isInt);
}

} // namespace vaelgrim
