#pragma once

#include <functional>

namespace vaelgrim {

// Easing functions in the classic form f(t, b, c, d): time t of duration d, moving
// from b by c. Every one gives b at t = 0 and b + c at t = d.
using EasingFunction = std::function<double(double t, double b, double c, double d)>;

namespace Easing {

double none(double t, double b, double c, double d); // linear

namespace Regular { // quadratic
double easeIn(double t, double b, double c, double d);
double easeOut(double t, double b, double c, double d);
double easeInOut(double t, double b, double c, double d);
} // namespace Regular

namespace Strong { // quintic
double easeIn(double t, double b, double c, double d);
double easeOut(double t, double b, double c, double d);
double easeInOut(double t, double b, double c, double d);
} // namespace Strong

namespace Back { // overshoots by s (1.70158 gives about 10 %)
constexpr double defaultOvershoot = 1.70158;
double easeIn(double t, double b, double c, double d);
double easeOut(double t, double b, double c, double d);
double easeInOut(double t, double b, double c, double d);
EasingFunction easeIn(double s);
EasingFunction easeOut(double s);
EasingFunction easeInOut(double s);
} // namespace Back

} // namespace Easing
} // namespace vaelgrim
