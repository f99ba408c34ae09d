#pragma once

#include "platform/display/BitmapData.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace vaelgrim {

// Decodes PNG and JPEG files with SDL2_image. Only regular files are read, and a
// picture's size is read from its header first: anything larger than the renderer can
// draw is refused before a byte of it is decoded. load() works on a worker thread and hands
// its result back through the MainThreadQueue, so exactly one of the two callbacks runs
// on the game thread, between frames, when the queue is drained.
class ImageLoader {
public:
    using Complete = std::function<void(std::shared_ptr<BitmapData>)>;
    using Error = std::function<void(const std::string& message)>;

    // cairo's largest image surface.
    static constexpr int kCairoLimit = 32767;
    // Lowers the largest size accepted (the renderer's texture limit); never above cairo's.
    static void limitSize(int width, int height);
    static std::pair<int, int> maxSize();

    // Given a decoded picture's size, the pixels to keep of it (scaled down on the
    // decoding thread with BitmapData::keptAt), or nothing to keep it whole. Called on
    // a decoding thread.
    using KeepAt = std::function<std::optional<std::pair<int, int>>(int width, int height)>;

    static void load(const std::string& path, Complete onComplete, Error onError, KeepAt keepAt = {});
    // Decodes at once on the calling thread; null with `error` set on failure.
    static std::shared_ptr<BitmapData> loadNow(const std::string& path, std::string* error = nullptr);
    // Loads started and not yet handed back to the queue.
    static size_t pending();
    // Blocks until every started load has been handed back (tests, shutdown).
    static void waitIdle();
};

} // namespace vaelgrim
