#include "platform/app/ImageLoader.h"

#include "platform/core/MainThreadQueue.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace vaelgrim {

namespace {

std::shared_ptr<BitmapData> toBitmap(SDL_Surface* loaded) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return nullptr;
    auto bmp = std::make_shared<BitmapData>(argb->w, argb->h);
    cairo_surface_t* s = bmp->surface();
    cairo_surface_flush(s);
    unsigned char* dst = cairo_image_surface_get_data(s);
    int dstStride = cairo_image_surface_get_stride(s);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        auto* in = reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(argb->pixels) +
                                                     y * argb->pitch);
        auto* out = reinterpret_cast<uint32_t*>(dst + y * dstStride);
        for (int x = 0; x < argb->w; ++x) {
            uint32_t p = in[x], a = p >> 24;
            if (a == 255) {
                out[x] = p;
                continue;
            }
            auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
            out[x] = (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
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
        unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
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

std::shared_ptr<BitmapData> ImageLoader::loadNow(const std::string& path, std::string* error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        if (error) *error = std::string("cannot decode ") + path + ": " + IMG_GetError();
        return nullptr;
    }
    std::shared_ptr<BitmapData> bmp;
    try {
        bmp = toBitmap(loaded);
    } catch (const std::exception& e) {
        if (error) *error = std::string("cannot decode ") + path + ": " + e.what();
    }
    SDL_FreeSurface(loaded);
    if (!bmp && error && error->empty())
        *error = std::string("cannot convert ") + path + ": " + SDL_GetError();
    return bmp;
}

void ImageLoader::load(const std::string& path, Complete onComplete, Error onError) {
    Pool::instance().submit([path, onComplete = std::move(onComplete),
                             onError = std::move(onError)]() mutable {
        std::string error;
        auto bmp = loadNow(path, &error);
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
