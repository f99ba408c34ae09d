#pragma once

#include "platform/core/Log.h"

#include <exception>
#include <functional>
#include <mutex>
#include <vector>

namespace vaelgrim {

// Work finished on another thread (picture decoding) is handed back here and run by
// the frame loop, so every handler still runs on the one game thread.
class MainThreadQueue {
public:
    static MainThreadQueue& instance() {
        static MainThreadQueue q;
        return q;
    }
    void post(std::function<void()> task) {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    // Runs what was posted so far; tasks posted while draining wait for the next call.
    size_t drain() {
        std::vector<std::function<void()>> now;
        {
            std::lock_guard lock(mutex_);
            now.swap(tasks_);
        }
        for (auto& t : now) {
            try {
                t();
            } catch (const std::exception& e) { // one failed handler must not end the game
                Log::error("A task handed back to the game thread failed: {}", e.what());
            }
        }
        return now.size();
    }
    bool empty() {
        std::lock_guard lock(mutex_);
        return tasks_.empty();
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

} // namespace vaelgrim
