/*
 * Wires log callbacks to the ad backend and passes banner calls on to it. The constructor sets
 * enabled as its last step, so a failed setup leaves it false, and guardedOff() then stops both
 * calls.
 */
#include "shell/TAd_1.h"

#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "shell/mainRoot.h"

namespace vaelgrim {

TAd_1::TAd_1(const std::string& adUnitId) {
    Log::line("Ad init");
    if (!AdBackend::isSupported() || !backend_.initialize(adUnitId)) {
        Log::line("Ads do not work on this platform");
        return;
    }
    backend_.onFailedToReceiveAd = [](const std::string& reason) {
        Log::warning("ERROR receiving ad, reason: '{}'", reason);
    };
    backend_.onReceivedAd = [](bool fullScreen, int w, int h) {
        Log::trace("Received ad:{}:{}x{}", fullScreen ? "true" : "false", w, h);
    };
    backend_.onPresentScreen = [] { Log::line("Screen Presented."); };
    backend_.onDismissScreen = [] { Log::line("Screen Dismissed."); };
    backend_.onLeaveApplication = [] { Log::line("Leave Application."); };
    size = AdBackend::standardBannerSize();
    enabled = true;
}

// An empty VersionMode also turns the calls off. The stage is tested here because showAd()
// dereferences it.
bool TAd_1::guardedOff() const { return mainRoot::VersionMode.empty() || !enabled || !mainRoot::_stage; }

void TAd_1::showAd(Point position) {
    if (guardedOff()) return;
    // Read at each call, so the banner takes its text from the language loaded by then.
    backend_.setText(mainRoot::LanguageSettings.get("Shell", "houseBanner"));
    backend_.showBanner(*mainRoot::_stage, position);
}

void TAd_1::setVisibility(bool value) {
    if (guardedOff()) return;
    backend_.setVisible(value);
}

} // namespace vaelgrim
