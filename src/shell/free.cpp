/*
 * Sets the shared banner, null when it is disabled, before adding the application object, which
 * reads it once loading ends.
 */
#include "shell/free.h"

#include "platform/display/Stage.h"
#include "shell/TAd_1.h"
#include "shell/mainRoot.h"

namespace vaelgrim {

free::free(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

void free::start(Stage& stage) {
    ad = std::make_shared<TAd_1>(adUnitId_);
    mainRoot::ad = ad->enabled ? ad : nullptr;
    stage.addChild(std::make_shared<mainRoot>(" FREE Version"));
}

} // namespace vaelgrim
