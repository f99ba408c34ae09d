/*
 * Computes eased values by turning t into a fraction of d, shaping it and scaling the result by c
 * from b. A duration of zero or less returns the end value at once, which also avoids the
 * division. t is not clamped, so a time outside 0..d runs past the ends of the curve.
 */
#include "platform/display/Easing.h"

namespace vaelgrim::Easing {

double none(double t, double b, double c, double d) { return d <= 0 ? b + c : c * t / d + b; }

namespace Regular {
double easeIn(double t, double b, double c, double d) {
    if (d <= 0) return b + c;
    t /= d;
    return c * t * t + b;
}
double easeOut(double t, double b, double c, double d) {
    if (d <= 0) return b + c;
    t /= d;
    // Halfway with b = 0 and c = 100 this gives -100 * 0.5 * -1.5 = 75.
    return -c * t * (t - 2) + b;
}
double easeInOut(double t, double b, double c, double d) {
    if (d <= 0) return b + c;
    // t now runs 0..2, one unit for each half; both formulas give b + c / 2 at t = 1, so the
    // halves join without a jump.
    t /= d / 2;
    if (t < 1) return c / 2 * t * t + b;
    --t;
    return -c / 2 * (t * (t - 2) - 1) + b;
}
} // namespace Regular

namespace Strong {
double easeIn(double t, double b, double c, double d) {
    if (d <= 0) return b + c;
    t /= d;
    return c * t * t * t * t * t + b;
}
double easeOut(double t, double b, double c, double d) {
    if (d <= 0) return b + c;
    // Shifted to -1..0, where the fifth power rises from -1 to 0; adding 1 turns that into 0..1.
    t = t / d - 1;
    return c * (t * t * t * t * t + 1) + b;
}
double easeInOut(double t, double b, double c, double d) {
    if (d <= 0) return b + c;
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t * t * t + 2) + b;
}
} // namespace Strong

namespace Back {
namespace {
double in(double t, double b, double c, double d, double s) {
    if (d <= 0) return b + c;
    t /= d;
    // The bracket is negative while t < s / (s + 1), so the default overshoot moves backwards from
    // b until about 0.63 of the duration.
    return c * t * t * ((s + 1) * t - s) + b;
}
double out(double t, double b, double c, double d, double s) {
    if (d <= 0) return b + c;
    t = t / d - 1;
    return c * (t * t * ((s + 1) * t + s) + 1) + b;
}
double inOut(double t, double b, double c, double d, double s) {
    if (d <= 0) return b + c;
    // The overshoot is enlarged for this form only: 1.70158 becomes about 2.595.
    s *= 1.525;
    t /= d / 2;
    if (t < 1) return c / 2 * (t * t * ((s + 1) * t - s)) + b;
    t -= 2;
    return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
}
} // namespace
double easeIn(double t, double b, double c, double d) { return in(t, b, c, d, defaultOvershoot); }
double easeOut(double t, double b, double c, double d) { return out(t, b, c, d, defaultOvershoot); }
double easeInOut(double t, double b, double c, double d) { return inOut(t, b, c, d, defaultOvershoot); }
EasingFunction easeIn(double s) {
    // s is captured by value, so the returned function stays usable after this call ends.
    return [s](double t, double b, double c, double d) { return in(t, b, c, d, s); };
}
EasingFunction easeOut(double s) {
    return [s](double t, double b, double c, double d) { return out(t, b, c, d, s); };
}
EasingFunction easeInOut(double s) {
    return [s](double t, double b, double c, double d) { return inOut(t, b, c, d, s); };
}
} // namespace Back

} // namespace vaelgrim::Easing
