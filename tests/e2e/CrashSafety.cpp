#include "CrashSafety.h"
#include "GameFiles.h"

#include "battle/TacticalBattle.h"
#include "capital/TCapital.h"
#include "game/installGame.h"
#include "saves/SaveFiles.h"
#include "turn/TNextTurn.h"
#include "kit/asButton.h"
#include "shell/MessageBox.h"
#include "mapscreen/HelpScreens.h"
#include "mapscreen/installMapScreens.h"
#include "platform/app/Application.h"
#include "platform/app/DisplayDriver.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "world/interfaces/ITurnEngine.h"
#include "world/Map.h"
#include "world/rules/WorldRules.h"
#include "worldgen/TGenerateMap.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Random.h"
#include "platform/core/SQLConnection.h"
#include "platform/core/SQLTransaction.h"
#include "shell/mainRoot.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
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

// A world every step of the generator has written: the grail and the map fragments are
// the last step's.
Status wholeWorld(const fs::path& file) {
    SQLConnection db;
    if (SQLStatus s = db.open(file, SQLConnection::Mode::ReadOnly); !s)
        return Status::failure(file.filename().string() + ": " + s.error);
    if (db.scalar("select count(*) from Map_Treasures where ObjectID is null").asInt() != 1 ||
        db.scalar("select count(*) from City_Objects where ObjectID between 126 and 131").asInt() == 0)
        return Status::failure(file.filename().string() + " is a half-made world");
    return {};
}

// The hidden files a killed game may leave in Saves/ (temporaries, their journals,
// staged loads); none may outlast the reading of the save list.
Status nothingHiddenLeft(const fs::path& saves) {
    for (const auto& entry : fs::directory_iterator(saves))
        if (const std::string name = entry.path().filename().string(); name.starts_with("."))
            return Status::failure("left in the saves: " + name);
    return {};
}

// What the child tells the parent it starts next (one byte each); Ready once it runs.
enum Step : char { Ready = 'r', Turn = 't', Autosave = 'a', Save = 's', Generate = 'g', Made = 'm' };

void tell(int fd, Step step) {
    if (::write(fd, &step, 1) != 1) _exit(11);
}

bool isNewGameFile(const std::string& name) {
    return SaveFiles::isSaveFile(name) && !SaveFiles::isWorkingCopy(name) && SaveFiles::baseName(name) == "NewGame";
}

// The bytes of the save files (working copies aside) of the folder that pass `which`.
std::map<std::string, std::string> saveBytes(const fs::path& saves, const std::function<bool(const std::string&)>& which) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::directory_iterator(saves)) {
        const std::string name = entry.path().filename().string();
        if (SaveFiles::isSaveFile(name) && !SaveFiles::isWorkingCopy(name) && which(name))
            out[name] = bytesOf(entry.path());
    }
    return out;
}

} // namespace

Status CrashSafety::prepare(std::uint64_t seed) {
    auto saved = generateSavedGame(seed, "Keep");
    if (!saved) return Status::failure(saved.error);
    working_ = saved.value;
    FileSystem& files = FileSystem::instance();
    const fs::path saves = files.storage("Saves");
    if (work_ == Work::NewGame) {
        // An earlier new game never saved under a name: its start and a day save.
        auto earlier = generateNewGame(seed + 1);
        mainRoot::DBConnection.close();
        if (!earlier) return Status::failure(earlier.error);
        if (Status s = files.copy(earlier.value, saves / "NewGame_2.sav"); !s) return s;
        newGame_ = saveBytes(saves, isNewGameFile);
    }
    kept_ = saveBytes(saves, [this](const std::string& name) { return work_ != Work::NewGame || !isNewGameFile(name); });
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

namespace {

// Forks a child that runs `body` with the writing end of a pipe and never returns; the
// reading end comes back, -1 when there is no child.
template <typename Body> int spawn(pid_t& pid, Body&& body) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        ::close(fds[0]);
        body(fds[1]);
        _exit(0);
    }
    ::close(fds[1]);
    return fds[0];
}

// The game in the child as main() starts it, headless, up to its main menu.
std::unique_ptr<Application> startGame(const fs::path& storage, std::optional<std::uint64_t> seed) {
    Log::setQuiet(true);
    installGame(seed);
    CommandLine options;
    options.headless = true;
    options.dataDir = FileSystem::instance().applicationDirectory().string();
    options.storageDir = storage.string();
    auto app = std::make_unique<Application>(options);
    app->stage().addChild(std::make_shared<mainRoot>());
    for (int i = 0; i < 600 && !app->stage().getChildByName("newGameButton"); ++i) app->driver().frames(1);
    return app;
}

} // namespace

void CrashSafety::childGame(std::uint64_t seed, int progressFd) {
    auto started = startGame(storage_, std::nullopt);
    Application& app = *started;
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

void CrashSafety::childNewGame(std::uint64_t seed, int progressFd, bool once) {
    auto started = startGame(storage_, seed);
    Application& app = *started;
    DisplayDriver& driver = app.driver();
    auto waitFor = [&](const std::string& name) {
        for (int i = 0; i < 1200 && !driver.resolve(name); ++i) driver.frames(1);
        return driver.resolve(name).has_value();
    };
    auto click = [&](const std::string& name) {
        if (!waitFor(name)) _exit(20);
        driver.click(*driver.resolve(name));
        driver.frames(1);
    };
    if (!waitFor("newGameButton")) _exit(10);
    std::mt19937_64 draw(seed);
    tell(progressFd, Ready);
    for (;;) {
        // New Game as a player starts it, agreeing to replace the earlier unsaved game.
        click("newGameButton");
        click("MapSize");
        click("MapSize1");
        click("Difficult");
        click("Difficult" + std::to_string(1 + draw() % 4));
        click("startButton");
        if (auto box = app.stage().getChildByName<MessageBox>("MesConfirmReplace")) {
            driver.click(*driver.centreOf(*box->SaveButton));
            driver.frames(1);
        }
        tell(progressFd, Generate);
        for (int i = 0; i < 6000 && !(mainRoot::map && mainRoot::map->loaded()); ++i) {
            if (app.stage().getChildByName("Alert")) _exit(18);
            driver.frames(1);
        }
        if (!mainRoot::map || !mainRoot::map->loaded()) _exit(19);
        tell(progressFd, Made);
        if (once) {
            ::close(progressFd);
            _exit(0);
        }
        // Home, as the in-game menu goes there.
        mainRoot::map->free();
        mainRoot::map.reset();
        if (auto root = app.stage().getChildByName<mainRoot>("root1")) root->createMainWindow();
    }
}

Status CrashSafety::killOnce(std::uint64_t seed, int maxDelayMs) {
    pid_t pid = 0;
    const int progressFd = spawn(pid, [&](int fd) {
        if (work_ == Work::NewGame) childNewGame(seed, fd, false);
        if (work_ == Work::Game) childGame(seed, fd);
        childLoop(seed, fd);
    });
    if (progressFd < 0) return Status::failure("the game cannot be started");
    std::string progress;
    // The delay counts from the moment the child runs; a new game's from its first start.
    const char awaited = work_ == Work::NewGame ? Generate : Ready;
    for (char c = 0; (progress.empty() || c != awaited) && ::read(progressFd, &c, 1) == 1;) progress += c;
    std::mt19937_64 draw(seed * 7919 + 1);
    std::this_thread::sleep_for(std::chrono::microseconds(1000 + draw() % (std::uint64_t(maxDelayMs) * 1000)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    char buffer[4096];
    for (ssize_t n; (n = ::read(progressFd, buffer, sizeof buffer)) > 0;) progress.append(buffer, size_t(n));
    ::close(progressFd);
    ++runs_;
    if (WIFEXITED(status)) return Status::failure(fmt::format("the game stopped on its own with {}", WEXITSTATUS(status)));
    const char last = progress.empty() ? '-' : progress.back();
    const std::map<char, std::string> what = {{Ready, "start"}, {Turn, "turn"}, {Autosave, "autosave"}, {Save, "save"},
                                              {Generate, "generation"}, {Made, "made world"}};
    if (!what.contains(last) || (last == Ready && work_ == Work::NewGame))
        return Status::failure("the game never got going");
    killedDuring_[what.at(last)]++;
    worldsMade_ += int(std::count(progress.begin(), progress.end(), Made));

    if (work_ == Work::NewGame) return checkNewGames();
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

Status CrashSafety::newGameToTheEnd(std::uint64_t seed) {
    pid_t pid = 0;
    const int progressFd = spawn(pid, [&](int fd) { childNewGame(seed, fd, true); });
    if (progressFd < 0) return Status::failure("the game cannot be started");
    std::string progress;
    std::chrono::steady_clock::time_point started;
    for (char c; ::read(progressFd, &c, 1) == 1;) {
        progress += c;
        if (c == Generate) started = std::chrono::steady_clock::now();
        if (c == Made) generationMs_ = int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
    }
    ::close(progressFd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || progress.find(Made) == std::string::npos)
        return Status::failure(fmt::format("the new game did not reach its map (exit {}, progress \"{}\")",
                                           WIFEXITED(status) ? WEXITSTATUS(status) : -1, progress));
    const std::string before = newGame_["NewGame_Start.sav"];
    if (Status s = checkNewGames(); !s) return s;
    if (newGame_["NewGame_Start.sav"] == before) return Status::failure("the new world did not replace the earlier one");
    return {};
}

// After a kill the player starts the game again and opens the load window.
Status CrashSafety::checkNewGames() {
    const fs::path saves = FileSystem::instance().storage("Saves");
    for (const auto& entry : fs::directory_iterator(saves)) {
        const std::string name = entry.path().filename().string();
        if (FileSystem::isTemporary(name)) ++leftBehind_["a temporary"];
        else if (name.starts_with(".") && name.ends_with("-journal")) ++leftBehind_["its journal"];
    }
    auto listed = SaveFiles::list(true);
    if (!listed) return Status::failure(listed.error);
    for (const SaveEntry& e : listed.value) {
        if (Status s = validGame(e.path); !s) return s;
        if (Status s = wholeWorld(e.path); !s) return s;
    }
    if (Status s = nothingHiddenLeft(saves); !s) return s;
    for (const auto& [name, bytes] : kept_) {
        if (!fs::exists(saves / name)) return Status::failure("the named save " + name + " is gone");
        if (bytesOf(saves / name) != bytes) return Status::failure("the named save " + name + " changed");
    }
    // The earlier unsaved game is whole as it was, or a whole new world replaced its
    // start; of its day saves none is changed (a kill may come before they go).
    const auto now = saveBytes(saves, isNewGameFile);
    const auto start = now.find("NewGame_Start.sav");
    if (start == now.end()) return Status::failure("the unsaved game's NewGame_Start.sav is gone");
    const bool replaced = start->second != newGame_.at("NewGame_Start.sav");
    for (const auto& [name, bytes] : newGame_) {
        if (name == start->first) continue;
        if (!now.contains(name) && !replaced) return Status::failure("the unsaved game's " + name + " is gone");
        if (now.contains(name) && now.at(name) != bytes) return Status::failure("the unsaved game's " + name + " changed");
    }
    for (const auto& [name, bytes] : now)
        if (!newGame_.contains(name)) return Status::failure("a new game's file appeared: " + name);
    newGame_ = now;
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
        if (const std::string name = entry.path().filename().string(); name.starts_with(".") && name.find(".tmp-") != std::string::npos)
            return Status::failure("a temporary is left: " + name);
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
