/*
 * Holds a folder's lock through an open file descriptor: acquire() opens and locks the file, and
 * fd_ is set only once both succeed.
 */
#include "platform/core/StorageLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vaelgrim {

StorageLock::~StorageLock() { release(); }

StorageLock::State StorageLock::acquire(const std::filesystem::path& storageDir) {
    // Without this, a second acquire() on the same folder would collide with this object's own
    // lock.
    release();
    const std::filesystem::path file = storageDir / kFile;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error_ = file.string() + ": " + std::strerror(errno);
        return State::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close() may overwrite errno.
        const int why = errno;
        ::close(fd);
        error_ = file.string() + ": " + std::strerror(why);
        return why == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
    }
    fd_ = fd;
    error_.clear();
    return State::Held;
}

void StorageLock::release() {
    if (fd_ < 0) return;
    ::close(fd_); // closing the descriptor drops the lock
    fd_ = -1;
}

} // namespace vaelgrim
