// Two copies of the game on one storage folder: the second one says the game is
// already running, in the player's language, and leaves the first one's files alone.
#include "GameFiles.h"
#include "GameRun.h"

#include "platform/core/StorageLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace vaelgrim;
using namespace vaelgrim::e2e;
namespace fs = std::filesystem;

namespace {

// The game binary, headless, on `storage`; its stderr goes to `errFile`.
pid_t startGame(const fs::path& storage, const fs::path& errFile) {
    const std::string binary = VAELGRIM_GAME_BINARY, data = dataDir().string(), store = storage.string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {binary.c_str(), "--headless", "--data-dir", data.c_str(), "--storage-dir", store.c_str(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit status, or -1 when the process did not end within `seconds`.
int waitFor(pid_t pid, int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

std::string textOf(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST(SecondCopy, SaysTheGameIsAlreadyRunningAndLeavesTheFirstOnesFiles) {
    Folder storage;
    fs::create_directories(storage.path() / "Saves");
    const fs::path working = storage.path() / "Saves" / "mine_Current.sav";
    writeBytes(working, "the running game's working copy");
    auto speak = [&](const char* language) {
        std::ofstream(storage.path() / "Settings.xml")
            << "<Settings><mainRoot.mainSettings><Language>" << language << "</Language></mainRoot.mainSettings></Settings>";
    };
    // Written before the first copy starts, which would otherwise write its own defaults
    // over the language a case asks for.
    speak("English");

    const pid_t first = startGame(storage.path(), storage.path() / "first.txt");
    ASSERT_GT(first, 0);
    // The first copy opens its log once it holds the lock.
    for (int i = 0; i < 600 && textOf(storage.path() / "vaelgrim.log").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        StorageLock probe;
        ASSERT_EQ(probe.acquire(storage.path()), StorageLock::State::HeldElsewhere) << textOf(storage.path() / "first.txt");
    }

    struct Case {
        const char* language;
        const char* words;
    };
    for (const Case& c : {Case{"English", "already running"}, Case{"Russian", "уже запущен"}}) {
        speak(c.language);
        const fs::path err = storage.path() / (std::string("second-") + c.language + ".txt");
        const pid_t second = startGame(storage.path(), err);
        ASSERT_GT(second, 0);
        EXPECT_EQ(waitFor(second, 60), 0) << c.language << ": the second copy ends cleanly\n" << textOf(err);
        EXPECT_NE(textOf(err).find(c.words), std::string::npos) << textOf(err);
    }
    EXPECT_EQ(::waitpid(first, nullptr, WNOHANG), 0) << "the first copy plays on";
    EXPECT_EQ(bytesOf(working), "the running game's working copy");

    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    StorageLock after;
    EXPECT_EQ(after.acquire(storage.path()), StorageLock::State::Held) << "a killed game blocks no later start";
}
