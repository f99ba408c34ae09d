/*
 * Produces repeatable random numbers and smooth wrapping noise. The Noise constructor fills two
 * tables from one Rng and the lookups only read them, so a seed, a period and a point give the
 * same value again. at blends the slopes at the four corners of a lattice cell, fbm sums that
 * blend over octaves, and ridged folds single octaves of fbm.
 */
#include "Noise.h"

#include <cmath>
#include <numbers>

namespace vaelgrim {

uint32_t Rng::next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
}

float Rng::uniform(float lo, float hi) {
    return lo + (hi - lo) * (static_cast<float>(next() >> 8) / 16777216.0f);
}

// hi must not lie below lo: with hi = lo - 1 the modulus would be zero.
int Rng::range(int lo, int hi) {
    return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1));
}

Noise::Noise(uint32_t seed, int period) : period_(period), perm_(1024), angle_(1024) {
    Rng rng(seed);
    for (size_t i = 0; i < perm_.size(); ++i) {
        perm_[i] = rng.next();
        angle_[i] = rng.uniform(0.0f, 2.0f * std::numbers::pi_v<float>);
    }
}

float Noise::grad(int ix, int iy, float dx, float dy, int period) const {
    // In C++ % keeps the sign, so with period 4 an ix of -1 stays -1; adding 4 and reducing again
    // gives 3. Opposite edges thus share their gradients.
    ix = ((ix % period) + period) % period;
    iy = ((iy % period) + period) % period;
    const uint32_t h = perm_[(perm_[ix & 1023] + static_cast<uint32_t>(iy) * 7919u) & 1023];
    const float a = angle_[h & 1023];
    return std::cos(a) * dx + std::sin(a) * dy;
}

// Slope and curvature are zero at 0 and 1, so neighbouring cells join without a crease.
static float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

float Noise::at(float x, float y) const {
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    const float n00 = grad(x0, y0, fx, fy, period_);
    const float n10 = grad(x0 + 1, y0, fx - 1, fy, period_);
    const float n01 = grad(x0, y0 + 1, fx, fy - 1, period_);
    const float n11 = grad(x0 + 1, y0 + 1, fx - 1, fy - 1, period_);
    const float u = fade(fx);
    const float v = fade(fy);
    const float a = n00 + u * (n10 - n00);
    const float b = n01 + u * (n11 - n01);
    return (a + v * (b - a)) * 1.41f;
}

float Noise::fbm(float x, float y, int octaves, float gain) const {
    // Each octave doubles the lattice period too, so every octave still wraps.
    float sum = 0.0f;
    float weight = 1.0f;
    float norm = 0.0f;
    float freq = 1.0f;
    for (int o = 0; o < octaves; ++o) {
        const int period = period_ * static_cast<int>(freq);
        const int x0 = static_cast<int>(std::floor(x * freq));
        const int y0 = static_cast<int>(std::floor(y * freq));
        const float fx = x * freq - static_cast<float>(x0);
        const float fy = y * freq - static_cast<float>(y0);
        // The shift by o keeps the octaves from reading the same gradient at the same corner. It
        // is applied before the wrap in grad, so the repeat is kept.
        const float n00 = grad(x0 + o * 31, y0 + o * 17, fx, fy, period);
        const float n10 = grad(x0 + 1 + o * 31, y0 + o * 17, fx - 1, fy, period);
        const float n01 = grad(x0 + o * 31, y0 + 1 + o * 17, fx, fy - 1, period);
        const float n11 = grad(x0 + 1 + o * 31, y0 + 1 + o * 17, fx - 1, fy - 1, period);
        const float u = fade(fx);
        const float v = fade(fy);
        const float a = n00 + u * (n10 - n00);
        const float b = n01 + u * (n11 - n01);
        sum += weight * (a + v * (b - a)) * 1.41f;
        norm += weight;
        weight *= gain;
        freq *= 2.0f;
    }
    // Dividing by the summed weights keeps the range the same for any number of octaves, which
    // must be at least 1.
    return sum / norm;
}

// 1 - |n| peaks where the noise crosses zero, and squaring narrows those crests.
float Noise::ridged(float x, float y, int octaves) const {
    float sum = 0.0f;
    float weight = 1.0f;
    float norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        const float f = static_cast<float>(1 << o);
        const float n = 1.0f - std::fabs(fbm(x * f, y * f, 1));
        sum += weight * n * n;
        norm += weight;
        weight *= 0.5f;
    }
    return sum / norm;
}

}  // namespace vaelgrim
