#pragma once

#include <cstdint>
#include <random>

namespace vaelgrim {

// The one source of randomness of the program. Every draw in code and SQL's random()
// come from here, so a seed reproduces a whole game.
class Random {
public:
    static Random& instance();

    void seed(std::uint64_t value);
    std::uint64_t seedValue() const { return seed_; }

    // Uniform real in [0, 1).
    double uniform();
    // A full-range signed 64-bit value, as SQLite's random() returns.
    std::int64_t next64();

private:
    Random();
    std::mt19937_64 engine_;
    std::uint64_t seed_ = 0;
};

} // namespace vaelgrim
