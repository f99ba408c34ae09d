#pragma once

#include "platform/app/AdBackend.h"
#include "platform/display/Geometry.h"

#include <string>

namespace vaelgrim {

// The free edition's banner: the only code that talks to the ad service. Screens place,
// hide and show the banner through mainRoot::ad; both calls do nothing in the full
// edition or when the service could not be set up.
class TAd_1 {
public:
    explicit TAd_1(const std::string& adUnitId);

    bool enabled = false;
    Point size; // the standard banner's size in pixels

    void showAd(Point position);
    void setVisibility(bool value);

    AdBackend& backend() { return backend_; }

private:
    bool guardedOff() const;
    AdBackend backend_;
};

} // namespace vaelgrim
