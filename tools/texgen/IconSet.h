#pragma once

#include "AlphaMap.h"

#include <map>
#include <string>

namespace vaelgrim {

// The Game Icons set as shipped in its iconify JSON: 512 x 512 single-colour SVG bodies.
class IconSet {
public:
    explicit IconSet(const std::string& jsonPath);

    bool has(const std::string& name) const;
    // The icon's coverage drawn into a box of w x h pixels (kept square, centred),
    // optionally mirrored and turned by `degrees` around its centre.
    AlphaMap render(const std::string& name, int w, int h, bool mirror = false,
                    double degrees = 0.0) const;

private:
    std::string bodyOf(const std::string& name) const;

    std::map<std::string, std::string> bodies_;
    std::map<std::string, std::string> aliases_;
    int viewSize_ = 512;
};

}  // namespace vaelgrim
