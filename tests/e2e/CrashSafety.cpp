#include "CrashSafety.h"
#include "GameFiles.h"

#include "lifecycle/SaveFiles.h"
#include "lifecycle/TGenerateMap.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Random.h"
#include "platform/core/SQLConnection.h"
#include "platform/core/SQLTransaction.h"
#include "shell/mainRoot.h"

#include <fmt/format.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vaelgrim::e2e {

namespace {

Status validGame(const fs::path& file) {
    if (Status s = SaveFiles::checkGame(file); !s) return Status::failure(file.filename().string() + ": " + s.error);
    SQLConnection db;
    if (SQLStatus s = db.open(file, SQLConnection::Mode::ReadOnly); !s)
        return Status::failure(file.filename().string() + ": " + s.error);
    const std::string integrity = db.scalar("pragma integrity_check").asString();
    if (integrity != "ok") return Status::failure(file.filename().string() + ": " + integrity);
    return {};
}

// What the child tells the parent it starts next (one byte each).
enum Step : char { Turn = 't', Autosave = 'a', Save = 's' };

} // namespace

Status CrashSafety::prepare(std::uint64_t seed) {
    auto saved = generateSavedGame(seed, "Keep");
    if (!saved) return Status::failure(saved.error);
    working_ = saved.value;
    FileSystem& files = FileSystem::instance();
    for (const auto& entry : fs::directory_iterator(files.storage("Saves")))
        if (SaveFiles::isSaveFile(entry.path().filename().string()) &&
            !SaveFiles::isWorkingCopy(entry.path().filename().string()))
            kept_[entry.path().filename().string()] = bytesOf(entry.path());
    if (kept_.empty()) return Status::failure("the named save was not written");
    return {};
}

void CrashSafety::childLoop(std::uint64_t seed, int progressFd) {
    SQLConnection db;
    fs::path working = working_;
    if (!db.open(working, SQLConnection::Mode::ReadWrite)) _exit(10);
    std::mt19937_64 draw(seed);
    const fs::path saves = FileSystem::instance().storage("Saves");
    for (int round = 0;; ++round) {
        const int pick = int(draw() % 6);
        const Step step = pick < 3 ? Turn : pick < 5 ? Autosave : Save;
        if (::write(progressFd, &step, 1) != 1) _exit(11);
        if (step == Turn) {
            // An end of turn: the day moves on and many rows change, in one transaction.
            SQLTransaction tx(db);
            db.execute("update SysData set Value = cast(Value as integer) + 1 where ID = 2");
            db.execute("update Cells set Explored = coalesce(Explored, 0) + 1 where Decor = 0");
            db.execute("update City_Resources set Quantity = Quantity + 1");
            for (int i = 0; i < 50; ++i) db.execute("update Cells set Fog = Fog where ID = " + std::to_string(i + 1));
            if (!tx.commit()) _exit(12);
        } else if (step == Autosave) {
            const int day = int(db.scalar("select Value from SysData where ID = 2").asInt());
            db.close();
            if (!FileSystem::instance().copy(working, saves / fmt::format("Autosave_{}.sav", day % 3))) _exit(13);
            if (!db.open(working, SQLConnection::Mode::ReadWrite)) _exit(14);
        } else {
            const int day = int(db.scalar("select Value from SysData where ID = 2").asInt());
            auto saved = SaveFiles::saveGame(db, working, round % 2 ? "Crash" : "Other game", day);
            if (!saved) _exit(15);
            working = saved.value;
        }
    }
}

Status CrashSafety::killOnce(std::uint64_t seed, int maxDelayMs) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return Status::failure("no pipe");
    const pid_t pid = ::fork();
    if (pid < 0) return Status::failure("no fork");
    if (pid == 0) {
        ::close(pipeFds[0]);
        childLoop(seed, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    std::mt19937_64 draw(seed * 7919 + 1);
    std::this_thread::sleep_for(std::chrono::microseconds(1000 + draw() % (std::uint64_t(maxDelayMs) * 1000)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::string progress;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) progress.append(buffer, size_t(n));
    ::close(pipeFds[0]);
    ++runs_;
    if (WIFEXITED(status)) return Status::failure(fmt::format("the game stopped on its own with {}", WEXITSTATUS(status)));
    const char last = progress.empty() ? '-' : progress.back();
    killedDuring_[last == Turn ? "turn" : last == Autosave ? "autosave" : last == Save ? "save" : "start"]++;

    // The game starts again from what the folder holds: the working copy it was using
    // is the newest *_Current.sav.
    if (Status s = checkSaves(); !s) return s;
    fs::path newest;
    fs::file_time_type newestTime = fs::file_time_type::min();
    for (const auto& entry : fs::directory_iterator(FileSystem::instance().storage("Saves"))) {
        const std::string name = entry.path().filename().string();
        if (SaveFiles::isWorkingCopy(name) && entry.last_write_time() >= newestTime)
            newest = entry.path(), newestTime = entry.last_write_time();
    }
    if (newest.empty()) return Status::failure("no working copy is left");
    working_ = newest;
    return {};
}

Status CrashSafety::checkSaves() const {
    const fs::path saves = FileSystem::instance().storage("Saves");
    auto listed = SaveFiles::list(false);
    if (!listed) return Status::failure(listed.error);
    if (listed.value.empty()) return Status::failure("no save is listed");
    for (const SaveEntry& e : listed.value)
        if (Status s = validGame(e.path); !s) return s;
    for (const auto& [name, bytes] : kept_) {
        if (!fs::exists(saves / name)) return Status::failure("the named save " + name + " is gone");
        if (bytesOf(saves / name) != bytes) return Status::failure("the named save " + name + " changed");
    }
    // Every working copy (the one the game was writing included) opens as a game too:
    // SQLite rolls a turn cut short back.
    for (const auto& entry : fs::directory_iterator(saves)) {
        const std::string name = entry.path().filename().string();
        if (!SaveFiles::isWorkingCopy(name)) continue;
        {
            SQLConnection rw; // a rollback of a cut transaction needs write access once
            if (SQLStatus s = rw.open(entry.path(), SQLConnection::Mode::ReadWrite); !s)
                return Status::failure(name + ": " + s.error);
            rw.scalar("select count(*) from SysData");
        }
        if (Status s = validGame(entry.path()); !s) return s;
    }
    return {};
}

} // namespace vaelgrim::e2e
