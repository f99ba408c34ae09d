#pragma once

#include <cstdint>
#include <vector>

namespace vaelgrim {

// Gradient noise on a lattice that wraps every `period` cells, so textures made from it
// tile without seams (the map tiles its land pictures across whole fields).
class Noise {
public:
    Noise(uint32_t seed, int period);

    // x and y in lattice units; the result lies roughly in -1..1.
    float at(float x, float y) const;
    // Sum of octaves, each at twice the frequency and `gain` times the weight.
    float fbm(float x, float y, int octaves, float gain = 0.5f) const;
    // |noise| octaves folded into sharp ridges (cracks, veins).
    float ridged(float x, float y, int octaves) const;

    int period() const { return period_; }

private:
    float grad(int ix, int iy, float dx, float dy, int period) const;

    int period_;
    std::vector<uint32_t> perm_;
    std::vector<float> angle_;
};

// Small deterministic random source so that every run draws the same pictures.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t next();
    float uniform(float lo = 0.0f, float hi = 1.0f);
    int range(int lo, int hi);  // inclusive

private:
    uint64_t state_;
};

}  // namespace vaelgrim
