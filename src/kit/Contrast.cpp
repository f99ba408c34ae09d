/*
 * Measures how far two colours stand apart and chooses text colours that read on a given ground.
 * luminance feeds ratio, which textOn and readable use to judge candidates; writing chooses
 * between those two, and fit applies the result to a TextField.
 */
#include "kit/Contrast.h"

#include "platform/display/TextField.h"

#include <algorithm>
#include <cmath>

namespace vaelgrim {

namespace {

// Undoes the sRGB curve for the channel at the given shift: a straight line near black, a power
// curve above it.
double channel(std::uint32_t rgb, int shift) {
    const double c = double((rgb >> shift) & 0xFF) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double Contrast::luminance(std::uint32_t rgb) {
    return 0.2126 * channel(rgb, 16) + 0.7152 * channel(rgb, 8) + 0.0722 * channel(rgb, 0);
}

double Contrast::ratio(std::uint32_t a, std::uint32_t b) {
    const double la = luminance(a), lb = luminance(b);
    // Putting the lighter colour on top makes the argument order irrelevant, and the 0.05 keeps
    // the divisor above zero for black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::uint32_t Contrast::textOn(std::uint32_t background) {
    return ratio(kDarkText, background) > ratio(kLightText, background) ? kDarkText : kLightText;
}

std::uint32_t Contrast::readable(std::uint32_t text, std::uint32_t background, double least) {
    if (ratio(text, background) >= least) return text;
    const std::uint32_t target = textOn(background);
    auto mix = [&](double t) {
        std::uint32_t out = 0;
        for (int shift : {16, 8, 0}) {
            const double a = double((text >> shift) & 0xFF), b = double((target >> shift) & 0xFF);
            out |= std::uint32_t(std::lround(a + (b - a) * t)) << shift;
        }
        return out;
    };
    // Tries mixes in steps of 5 percent and stops at the first that reads. Step 20 would be the
    // target itself, which is returned below even if it falls short of least.
    for (int step = 1; step < 20; ++step)
        if (const std::uint32_t c = mix(step / 20.0); ratio(c, background) >= least) return c;
    return target;
}

std::uint32_t Contrast::writing(std::uint32_t text, std::uint32_t background, double least) {
    return text == kLightText || text == kDarkText ? textOn(background) : readable(text, background, least);
}

void Contrast::fit(TextField& text, std::uint32_t background, double least) {
    auto pick = [&](std::uint32_t c) { return writing(c, background, least); };
    TextFormat f;
    f.color = pick(text.defaultTextFormat().color.value_or(0));
    text.setDefaultTextFormat(f);
    // Runs of the text already set keep their own colours, each made readable.
    const int n = text.length();
    for (int begin = 0; begin < n;) {
        const std::uint32_t c = text.getTextFormat(begin, begin + 1).color.value_or(0);
        int end = begin + 1;
        while (end < n && text.getTextFormat(end, end + 1).color.value_or(0) == c) ++end;
        // The default format covers only text set later, so existing runs are recoloured here, and
        // only where the colour changes.
        if (const std::uint32_t to = pick(c); to != c) {
            TextFormat run;
            run.color = to;
            text.setTextFormat(run, begin, end);
        }
        begin = end;
    }
}

} // namespace vaelgrim
