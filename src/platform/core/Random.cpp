#include "platform/core/Random.h"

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

} // namespace vaelgrim
