#pragma once

#include "platform/display/BitmapData.h"

#include <functional>
#include <memory>
#include <string>

namespace vaelgrim {

// Decodes PNG and JPEG files with SDL2_image. load() works on a worker thread and hands
// its result back through the MainThreadQueue, so exactly one of the two callbacks runs
// on the game thread, between frames, when the queue is drained.
class ImageLoader {
public:
    using Complete = std::function<void(std::shared_ptr<BitmapData>)>;
    using Error = std::function<void(const std::string& message)>;

    static void load(const std::string& path, Complete onComplete, Error onError);
    // Decodes at once on the calling thread; null with `error` set on failure.
    static std::shared_ptr<BitmapData> loadNow(const std::string& path, std::string* error = nullptr);
    // Loads started and not yet handed back to the queue.
    static size_t pending();
    // Blocks until every started load has been handed back (tests, shutdown).
    static void waitIdle();
};

} // namespace vaelgrim
