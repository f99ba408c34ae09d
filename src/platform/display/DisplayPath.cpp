/*
 * Follows a dotted path down from the stage, one name per step, going on only while the object
 * found is a container.
 */
#include "platform/display/DisplayPath.h"

#include "platform/display/Stage.h"

namespace vaelgrim {

std::shared_ptr<DisplayObject> DisplayPath::find(Stage& stage, const std::string& path) {
    std::size_t start = 0;
    std::size_t dot = path.find('.');
    // Without a dot substr takes the whole string, so plain "stage" skips the loop and returns the
    // stage.
    if (path.substr(0, dot) != "stage") return nullptr;
    std::shared_ptr<DisplayObject> at = stage.shared();
    while (dot != std::string::npos) {
        start = dot + 1;
        dot = path.find('.', start);
        const std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        auto* c = dynamic_cast<DisplayObjectContainer*>(at.get());
        if (!c) return nullptr;
        std::shared_ptr<DisplayObject> next = c->getChildByName(part);
        // Overlays are tried last, so an ordinary child of the same name wins.
        if (!next && at.get() == &stage)
            for (const auto& o : stage.overlays())
                if (o->name() == part) {
                    next = o;
                    break;
                }
        if (!next) return nullptr;
        at = next;
    }
    return at;
}

} // namespace vaelgrim
