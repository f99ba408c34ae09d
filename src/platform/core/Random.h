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

    // The game's draw rule on a uniform u in [0, 1): a real in [min, max + 1) when
    // max > 1, else in [min, max); a result above max becomes max; with isInt rounded to
    // the nearest integer, halves upward.
    static double scale(double u, double min, double max, bool isInt);

private:
    Random();
    std::mt19937_64 engine_;
    std::uint64_t seed_ = 0;
};

// A draw from Random::instance() by Random::scale's rule. A random index into n entries
// is randomRange(0, n - 1, true).
double randomRange(double min, double max = 0, bool isInt = false);

} // namespace vaelgrim
