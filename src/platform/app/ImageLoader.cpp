#include "platform/app/ImageLoader.h"

#include "platform/core/FileSystem.h"
#include "platform/core/MainThreadQueue.h"

#include <fmt/format.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace vaelgrim {

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

std::atomic<int> maxWidth{ImageLoader::kCairoLimit}, maxHeight{ImageLoader::kCairoLimit};

std::uint32_t be32(const std::string& b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}
std::uint32_t be16(const std::string& b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 8) | std::uint32_t(std::uint8_t(b[at + 1]));
}

// The size a PNG or JPEG file claims, read from its header before anything is decoded;
// an error text when the file is neither or cannot hold that many pixels.
std::string checkHeader(const std::string& b, std::uint32_t& w, std::uint32_t& h) {
    if (b.size() >= 26 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && b.compare(12, 4, "IHDR") == 0) {
        w = be32(b, 16), h = be32(b, 20);
        // Deflate packs at best about 1032 bytes into one, so a file much shorter than
        // its rows (at one bit per pixel) is broken: refuse it before the decoder
        // allocates the whole picture.
        const unsigned bits = std::max(1u, unsigned(std::uint8_t(b[24])));
        const double rowBytes = 1 + std::ceil(double(w) * bits / 8);
        if (double(h) * rowBytes / 1100 > double(b.size()))
            return fmt::format("the file is too short for a {}x{} picture", w, h);
        return {};
    }
    if (b.size() >= 4 && std::uint8_t(b[0]) == 0xFF && std::uint8_t(b[1]) == 0xD8) {
        std::size_t at = 2;
        while (at + 4 <= b.size()) {
            if (std::uint8_t(b[at]) != 0xFF) return "a damaged JPEG header";
            const std::uint8_t marker = std::uint8_t(b[at + 1]);
            if (marker == 0xFF) { // fill byte
                ++at;
                continue;
            }
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // no length
                at += 2;
                continue;
            }
            const std::size_t length = be16(b, at + 2);
            const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                if (at + 9 > b.size()) break;
                h = be16(b, at + 5), w = be16(b, at + 7);
                return {};
            }
            if (marker == 0xD9 || marker == 0xDA || length < 2) break;
            at += 2 + length;
        }
        return "a JPEG file without a picture size";
    }
    return "not a PNG or JPEG picture";
}

std::uint32_t premultiplied(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    if (a == 255) return 0xFF000000u | (r << 16) | (g << 8) | b;
    auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

// The decoder's pixels as cairo's premultiplied ARGB, in one pass for the layouts the
// decoders give (bytes R G B A, R G B); anything else through SDL's conversion first.
std::shared_ptr<BitmapData> toBitmap(SDL_Surface* loaded) {
    SurfacePtr converted;
    SDL_Surface* from = loaded;
    const Uint32 format = loaded->format->format;
    // A colour key (a PNG's transparent colour) becomes alpha in SDL's conversion.
    const bool keyed = SDL_HasColorKey(loaded) == SDL_TRUE;
    const bool rgba = !keyed && format == SDL_PIXELFORMAT_RGBA32, rgb = !keyed && format == SDL_PIXELFORMAT_RGB24;
    if (!rgba && !rgb) {
        converted.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0));
        if (!converted) return nullptr;
        from = converted.get();
    }
    auto bmp = std::make_shared<BitmapData>(from->w, from->h);
    cairo_surface_t* s = bmp->surface();
    cairo_surface_flush(s);
    unsigned char* dst = cairo_image_surface_get_data(s);
    const auto dstStride = static_cast<std::size_t>(cairo_image_surface_get_stride(s));
    const auto pitch = static_cast<std::size_t>(from->pitch);
    const auto width = static_cast<std::size_t>(from->w);
    SDL_LockSurface(from);
    for (int y = 0; y < from->h; ++y) {
        const auto row = static_cast<std::size_t>(y);
        const auto* in = static_cast<const unsigned char*>(from->pixels) + row * pitch;
        auto* out = reinterpret_cast<uint32_t*>(dst + row * dstStride);
        if (rgba) {
            for (std::size_t x = 0; x < width; ++x, in += 4) out[x] = premultiplied(in[0], in[1], in[2], in[3]);
        } else if (rgb) {
            for (std::size_t x = 0; x < width; ++x, in += 3) out[x] = 0xFF000000u | (in[0] << 16) | (in[1] << 8) | in[2];
        } else {
            const auto* argb = reinterpret_cast<const uint32_t*>(in);
            for (std::size_t x = 0; x < width; ++x) {
                const uint32_t p = argb[x];
                out[x] = premultiplied((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, p >> 24);
            }
        }
    }
    SDL_UnlockSurface(from);
    bmp->markChanged();
    return bmp;
}

// A few decoding threads shared by every load; they end with the program.
class Pool {
public:
    static Pool& instance() {
        static Pool pool;
        return pool;
    }
    // Workers finishing at exit still post into the queue, so the queue must be built
    // first and therefore outlive the pool.
    Pool() { MainThreadQueue::instance(); }

    void submit(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            if (threads_.empty()) start();
            jobs_.push_back(std::move(job));
            ++pending_;
        }
        wake_.notify_one();
    }
    size_t pending() {
        std::lock_guard lock(mutex_);
        return pending_;
    }
    void waitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return pending_ == 0; });
    }
    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_)
            t.join();
    }

private:
    void start() {
        // Initialise the decoders once, before threads race to do it.
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
        for (unsigned i = 0; i < n; ++i)
            threads_.emplace_back([this] { run(); });
    }
    void run() {
        while (true) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
            {
                std::lock_guard lock(mutex_);
                --pending_;
            }
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    size_t pending_ = 0;
    bool stopping_ = false;
};

} // namespace

void ImageLoader::limitSize(int width, int height) {
    if (width > 0) maxWidth = std::min(width, kCairoLimit);
    if (height > 0) maxHeight = std::min(height, kCairoLimit);
}

std::pair<int, int> ImageLoader::maxSize() { return {maxWidth.load(), maxHeight.load()}; }

std::shared_ptr<BitmapData> ImageLoader::loadNow(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<BitmapData> {
        if (error) *error = "cannot decode " + path + ": " + why;
        return nullptr;
    };
    // Read first, only from a regular file: a FIFO in a picture's place must not block.
    Result<std::string> bytes = FileSystem::readRegularFile(path);
    if (!bytes) return fail(bytes.error);
    std::uint32_t w = 0, h = 0;
    if (std::string why = checkHeader(bytes.value, w, h); !why.empty()) return fail(why);
    const auto [limitW, limitH] = maxSize();
    if (w == 0 || h == 0 || w > std::uint32_t(limitW) || h > std::uint32_t(limitH))
        return fail(fmt::format("the picture is {}x{} pixels; at most {}x{} can be drawn", w, h, limitW, limitH));
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.value.data(), static_cast<int>(std::min<std::size_t>(
                                                               bytes.value.size(), std::numeric_limits<int>::max())));
    SurfacePtr loaded(rw ? IMG_Load_RW(rw, 1) : nullptr);
    if (!loaded) return fail(IMG_GetError());
    try {
        if (auto bmp = toBitmap(loaded.get())) return bmp;
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (error) *error = std::string("cannot convert ") + path + ": " + SDL_GetError();
    return nullptr;
}

void ImageLoader::load(const std::string& path, Complete onComplete, Error onError, KeepAt keepAt) {
    Pool::instance().submit([path, onComplete = std::move(onComplete), onError = std::move(onError),
                             keepAt = std::move(keepAt)]() mutable {
        std::string error;
        auto bmp = loadNow(path, &error);
        if (bmp && keepAt)
            if (auto kept = keepAt(bmp->width(), bmp->height())) bmp = BitmapData::keptAt(bmp, kept->first, kept->second);
        // Both callbacks move to the game thread: what they hold (display objects) must
        // never be released on a decoding thread.
        MainThreadQueue::instance().post([onComplete = std::move(onComplete), onError = std::move(onError),
                                          bmp = std::move(bmp), error = std::move(error)] {
            if (bmp) {
                if (onComplete) onComplete(bmp);
            } else if (onError) {
                onError(error);
            }
        });
    });
}

size_t ImageLoader::pending() {
    return Pool::instance().pending();
}

void ImageLoader::waitIdle() {
    Pool::instance().waitIdle();
}

} // namespace vaelgrim
