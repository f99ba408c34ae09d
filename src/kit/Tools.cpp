/*
 * Stateless helpers that round numbers, fold dotted versions into one integer, pad with zeros and
 * print a time point in local time.
 */
#include "kit/Tools.h"

#include <cmath>
#include <ctime>

namespace vaelgrim {
namespace {

// floor(x + 0.5) without its rounding slip just below one half (0.49999999999999994).
double roundHalfUp(double x) {
    double f = std::floor(x);
    // Halves go up for negative numbers too: -2.5 has the floor -3 and a remainder of 0.5, which
    // gives -2.
    return x - f >= 0.5 ? f + 1 : f;
}

} // namespace

double Tools::Round(double number, int n) {
    // Zero places count as one, so 2.34 becomes 2.3 rather than 2.
    if (n == 0) n = 1;
    double scale = std::pow(10.0, n);
    return roundHalfUp(number * scale) / scale;
}

// Each nonzero part is padded on the right to three digits and the results are joined: "1.20.3"
// gives 100, 200 and 300, so 100200300, while "1.0.3" gives 100300.
std::int32_t Tools::convertVersion(std::string_view value) {
    // The joined digits can be far longer than 32 bits: fold them in modulo 2^32.
    std::uint32_t result = 0;
    auto append = [&](std::string_view digits) {
        for (char c : digits)
            result = result * 10u + static_cast<std::uint32_t>(c - '0');
    };
    for (std::size_t start = 0;;) {
        std::size_t dot = value.find('.', start);
        std::string_view part =
            value.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        std::string_view digits = part;
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
        // One leading plus is accepted; a part that is empty or holds any other character adds
        // nothing.
        bool number = !digits.empty();
        for (char c : digits)
            number = number && c >= '0' && c <= '9';
        if (number) {
            std::size_t first = digits.find_first_not_of('0');
            if (first != std::string_view::npos) { // zero parts are left out
                append(digits.substr(first));
                // Counts the part as written, including leading zeros or a plus: "03" adds 30, "3"
                // adds 300.
                for (std::size_t i = part.size(); i < 3; ++i)
                    append("0");
            }
        }
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return static_cast<std::int32_t>(result);
}

std::string Tools::setLeadZero(std::string_view value, int size) {
    std::string out(value);
    // The sign is tested before the cast, which would turn a negative size into a huge one. Longer
    // values are returned uncut.
    if (size > 0 && out.size() < static_cast<std::size_t>(size))
        out.insert(0, static_cast<std::size_t>(size) - out.size(), '0');
    return out;
}

std::string Tools::getConvertedDate(std::chrono::system_clock::time_point date) {
    std::time_t t = std::chrono::system_clock::to_time_t(date);
    std::tm tm{};
    localtime_r(&t, &tm);
    auto two = [](int v) { return setLeadZero(std::to_string(v), 2); };
    // tm counts months from 0 and years from 1900, hence the two additions.
    return two(tm.tm_mday) + "." + two(tm.tm_mon + 1) + "." + std::to_string(tm.tm_year + 1900) + " " +
           two(tm.tm_hour) + ":" + two(tm.tm_min) + ":" + two(tm.tm_sec);
}

} // namespace vaelgrim
