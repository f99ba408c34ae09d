#pragma once

#include <filesystem>
#include <string>

namespace vaelgrim {

// One running game per storage folder: the game holds an exclusive lock on a small
// file in the folder for its whole run, so a second copy started on the same folder
// sees it and stays out of the saves. The lock is the kernel's (flock), so a killed
// game leaves nothing that blocks the next start.
class StorageLock {
public:
    enum class State { Held, HeldElsewhere, Unavailable };
    static constexpr const char* kFile = ".vaelgrim.lock";

    StorageLock() = default;
    ~StorageLock();
    StorageLock(const StorageLock&) = delete;
    StorageLock& operator=(const StorageLock&) = delete;

    // Takes the lock of `storageDir`. Unavailable (the folder cannot hold the file)
    // leaves the game to report the folder itself; error() names the cause.
    State acquire(const std::filesystem::path& storageDir);
    void release();
    bool held() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

} // namespace vaelgrim
