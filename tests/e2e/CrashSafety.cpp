#include "CrashSafety.h"
#include "GameFiles.h"

#include "battle/TacticalBattle.h"
#include "capital/TCapital.h"
#include "lifecycle/installGame.h"
#include "lifecycle/SaveFiles.h"
#include "lifecycle/SaveLoad.h"
#include "lifecycle/TNextTurn.h"
#include "mapscreen/HelpScreens.h"
#include "mapscreen/installMapScreens.h"
#include "platform/app/Application.h"
#include "platform/app/DisplayDriver.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "world/ITurnEngine.h"
#include "world/Map.h"
#include "world/WorldRules.h"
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

// What the child tells the parent it starts next (one byte each); Ready once it runs.
enum Step : char { Ready = 'r', Turn = 't', Autosave = 'a', Save = 's' };

void tell(int fd, Step step) {
    if (::write(fd, &step, 1) != 1) _exit(11);
}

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
    tell(progressFd, Ready);
    for (int round = 0;; ++round) {
        const int pick = int(draw() % 6);
        const Step step = pick < 3 ? Turn : pick < 5 ? Autosave : Save;
        tell(progressFd, step);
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

void CrashSafety::childGame(std::uint64_t seed, int progressFd) {
    Log::setQuiet(true);
    installGame(std::nullopt); // as main() wires the game
    CommandLine options;
    options.headless = true;
    options.dataDir = FileSystem::instance().applicationDirectory().string();
    options.storageDir = storage_.string();
    Application app(options);
    SaveLoad::install();
    app.stage().addChild(std::make_shared<mainRoot>());
    for (int i = 0; i < 600 && !app.stage().getChildByName("newGameButton"); ++i) app.driver().frames(1);
    // The game as the load window starts it, its hints off.
    SQLConnection& db = mainRoot::DBConnection;
    db.close();
    if (!db.open(working_, SQLConnection::Mode::ReadWrite)) _exit(10);
    db.execute("update SysData set Value = '0' where ID = 9");
    auto game = std::make_shared<Map>();
    game->filename = working_.string();
    mainRoot::map = game;
    if (!game->loadGame()) _exit(16);
    app.driver().frames(10);
    std::mt19937_64 draw(seed);
    tell(progressFd, Ready);
    for (int round = 0;; ++round) {
        const Step step = draw() % 4 ? Turn : Save;
        tell(progressFd, step);
        if (step == Turn) {
            if (!game->NextTurn) _exit(17);
            game->NextTurn->nextTurn(); // the day's autosave included
            app.driver().frames(3);
        } else {
            const int day = int(db.scalar("select Value from SysData where ID = 2").asInt());
            auto saved = SaveFiles::saveGame(db, game->filename, round % 2 ? "Crash" : "Other game", day);
            if (!saved) _exit(15);
            game->filename = saved.value.string();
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
        if (realGame_) childGame(seed, pipeFds[1]);
        childLoop(seed, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    std::string progress;
    char first = 0;
    if (::read(pipeFds[0], &first, 1) == 1) progress += first; // the child runs
    std::mt19937_64 draw(seed * 7919 + 1);
    std::this_thread::sleep_for(std::chrono::microseconds(1000 + draw() % (std::uint64_t(maxDelayMs) * 1000)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) progress.append(buffer, size_t(n));
    ::close(pipeFds[0]);
    ++runs_;
    if (WIFEXITED(status)) return Status::failure(fmt::format("the game stopped on its own with {}", WEXITSTATUS(status)));
    const char last = progress.empty() ? '-' : progress.back();
    killedDuring_[last == Turn ? "turn" : last == Autosave ? "autosave" : last == Save ? "save" : "start"]++;
    if (last != Ready && last != Turn && last != Autosave && last != Save)
        return Status::failure("the game never got going");

    if (Status s = checkSaves(); !s) return s;
    if (runs_ % 2 == 0) {
        // Started again as a player would: the main menu's load window drops the working
        // copies (with whatever the dead game left beside them) and the newest save loads.
        auto listed = SaveFiles::list(true);
        if (!listed || listed.value.empty()) return Status::failure("nothing to load after the restart");
        auto staged = SaveFiles::stageLoad(listed.value.front().path);
        if (!staged) return Status::failure(listed.value.front().fileName + " does not load: " + staged.error);
        auto current = SaveFiles::commitLoad(staged.value, listed.value.front().path);
        if (!current) return Status::failure(current.error);
        if (Status s = validGame(current.value); !s) return s;
        working_ = current.value;
        return {};
    }
    // Or it goes on with what the folder holds: the working copy it was using is the
    // newest *_Current.sav.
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
    // The listing clears what a copy cut short left; with the game dead none is in use.
    for (const auto& entry : fs::directory_iterator(saves))
        if (FileSystem::isTemporary(entry.path().filename().string()))
            return Status::failure("a temporary is left: " + entry.path().filename().string());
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
