#include "platform/core/Random.h"

#include <cmath>

namespace vaelgrim {

Random& Random::instance() {
    static Random r;
    return r;
}

Random::Random() { seed(std::random_device{}()); }

void Random::seed(std::uint64_t value) {
    seed_ = value;
    engine_.seed(value);
}

double Random::uniform() {
    // 53 random bits give every representable double in [0, 1) on the 2^-53 grid.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

std::int64_t Random::next64() { return static_cast<std::int64_t>(engine_()); }

double Random::scale(double u, double min, double max, bool isInt) {
    double r = max > 1 ? u * (max - min + 1) + min : u * (max - min) + min;
    if (r > max) r = max;
    if (!isInt) return r;
    // floor(r + 0.5) would slip just below one half (0.49999999999999994).
    const double down = std::floor(r);
    return r - down >= 0.5 ? down + 1 : down;
}

double randomRange(double min, double max, bool isInt) { return Random::scale(Random::instance().uniform(), min, max, isInt); }

} // namespace vaelgrim
