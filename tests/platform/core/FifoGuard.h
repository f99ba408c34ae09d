#pragma once

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace vaelgrim::test {

// Makes a FIFO with no writer at `fifo` and runs `read` on another thread. True when
// it returns within a few seconds; otherwise the writing end is opened and closed until
// the blocked reader sees an end of file, and the answer is false (so a reader that
// blocks fails its test instead of hanging it).
template <typename Read> bool returnsPromptlyOnAFifo(const std::filesystem::path& fifo, Read read) {
    if (::mkfifo(fifo.c_str(), 0644) != 0) return false;
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(3)) == std::future_status::ready) {
        done.get();
        return true;
    }
    do {
        int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    } while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready);
    done.get();
    return false;
}

} // namespace vaelgrim::test
