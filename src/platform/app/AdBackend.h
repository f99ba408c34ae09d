#pragma once

#include "platform/display/Geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace vaelgrim {

class DisplayObject;
class Sprite;
class Stage;

// The banner-ad service of the free edition. The desktop has no ad network, so this
// backend serves a local house banner of the standard 320×50 format, drawn with the
// display classes as a stage overlay (above every window, untouched when screens are
// cleared). It makes no network request and records nothing about the player.
class AdBackend {
public:
    AdBackend();
    ~AdBackend();
    AdBackend(const AdBackend&) = delete;
    AdBackend& operator=(const AdBackend&) = delete;

    // The house banner works wherever the display works.
    static bool isSupported() { return true; }
    // Pixel size of the standard banner format.
    static Point standardBannerSize() { return {320, 50}; }

    // Remembers the ad unit; an empty identifier is refused (nothing is served then).
    bool initialize(const std::string& adUnitId);
    bool initialized() const { return !adUnitId_.empty(); }
    const std::string& adUnitId() const { return adUnitId_; }

    // Shows the banner with its top-left corner at position (stage pixels); a later
    // call moves it. The first show "receives" the house ad.
    void showBanner(Stage& stage, Point position);
    void setVisible(bool visible);
    bool visible() const;
    // The line the house banner shows; set before or after showing.
    void setText(std::string text);

    // The banner's display object, null until first shown.
    std::shared_ptr<Sprite> banner() const { return banner_; }

    // What an ad service reports. The house banner only ever sends onReceivedAd;
    // the others exist so the wrapper handles every report a service can send.
    std::function<void(const std::string& reason)> onFailedToReceiveAd;
    std::function<void(bool fullScreen, int width, int height)> onReceivedAd;
    std::function<void()> onPresentScreen;
    std::function<void()> onDismissScreen;
    std::function<void()> onLeaveApplication;

private:
    void draw();
    std::string adUnitId_;
    std::string text_;
    std::shared_ptr<Sprite> banner_;
    std::shared_ptr<DisplayObject> label_;
    std::weak_ptr<DisplayObject> stage_;
};

} // namespace vaelgrim
