#pragma once

#include "platform/display/Sprite.h"

#include <memory>
#include <string>

namespace vaelgrim {

class TAd_1;

// Entry of the free edition: prepares the banner and starts the application object
// with the edition label " FREE Version". Kept inside the namespace: at global scope
// the name is the C library's free().
class free : public Sprite {
public:
    explicit free(std::string adUnitId);
    std::string className() const override { return "free"; }

    // Adds the application object to the stage; its start-up runs at once.
    void start(Stage& stage);

    std::shared_ptr<TAd_1> ad;

private:
    std::string adUnitId_;
};

} // namespace vaelgrim
