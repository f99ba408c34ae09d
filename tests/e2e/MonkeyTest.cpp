#include "Monkey.h"

#include <fstream>
#include <sys/wait.h>

using namespace vaelgrim;
using namespace vaelgrim::e2e;

namespace {

// Seeds as "5", "3,9,12" or "1-40" (ranges and lists mixed).
std::vector<std::uint64_t> seedsFrom(const std::string& text) {
    std::vector<std::uint64_t> out;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        if (part.empty()) continue;
        const auto dash = part.find('-');
        const std::uint64_t first = std::stoull(part.substr(0, dash));
        const std::uint64_t last = dash == std::string::npos ? first : std::stoull(part.substr(dash + 1));
        for (std::uint64_t s = first; s <= last; ++s) out.push_back(s);
    }
    return out;
}

int actionsFrom(const char* text, int fallback) { return text ? std::max(1, std::atoi(text)) : fallback; }

class MonkeyPlay : public Monkey, public ::testing::WithParamInterface<std::uint64_t> {};
class MonkeyLong : public Monkey {};

} // namespace

// A few hundred random actions of a seed in the real game; each seed is its own test
// so that they run side by side. Seeds 5 and 21 (Russian) and 8 fight a battle, 22
// loads a save from the main menu.
TEST_P(MonkeyPlay, RandomInputKeepsTheGameSound) { runMonkey(GetParam(), 300); }

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyPlay, ::testing::Values(5, 8, 21, 22),
                         [](const auto& p) { return "Seed" + std::to_string(p.param); });

// `make monkey`: the seeds of VAELGRIM_MONKEY_SEEDS, VAELGRIM_MONKEY_ACTIONS actions each.
// One seed plays here; more are played by copies of this program, one seed each and
// VAELGRIM_MONKEY_JOBS at a time, so that a crash of one seed stops none of the others
// and prints its own trail.
TEST_F(MonkeyLong, SeedsOfTheEnvironment) {
    const char* seeds = std::getenv("VAELGRIM_MONKEY_SEEDS");
    if (!seeds) GTEST_SKIP() << "set VAELGRIM_MONKEY_SEEDS (and VAELGRIM_MONKEY_ACTIONS) for the long run";
    const int actions = actionsFrom(std::getenv("VAELGRIM_MONKEY_ACTIONS"), 2000);
    const auto list = seedsFrom(seeds);
    ASSERT_FALSE(list.empty()) << seeds;
    if (list.size() == 1) {
        runMonkey(list[0], actions);
        return;
    }
    const int jobs = actionsFrom(std::getenv("VAELGRIM_MONKEY_JOBS"), 4);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::map<pid_t, std::uint64_t> running;
    std::vector<std::uint64_t> failed;
    auto outputOf = [&](std::uint64_t s) { return storage.path() / ("seed-" + std::to_string(s) + ".txt"); };
    auto reap = [&] {
        int status = 0;
        const pid_t pid = ::wait(&status);
        if (pid <= 0) return;
        const std::uint64_t s = running[pid];
        running.erase(pid);
        const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::ifstream in(outputOf(s));
        std::string line, summary, text;
        while (std::getline(in, line)) {
            if (line.rfind("monkey seed ", 0) == 0) summary = line;
            text += line + "\n";
        }
        if (ok) std::printf("%s\n", summary.c_str());
        else {
            failed.push_back(s);
            std::printf("monkey seed %llu FAILED:\n%s\n", (unsigned long long)s,
                        text.substr(text.size() > 30000 ? text.size() - 30000 : 0).c_str());
        }
        std::fflush(stdout);
    };
    for (const std::uint64_t s : list) {
        while (int(running.size()) >= jobs) reap();
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const std::string out = outputOf(s).string();
            std::freopen(out.c_str(), "w", stdout);
            ::dup2(::fileno(stdout), 2);
            ::setenv("VAELGRIM_MONKEY_SEEDS", std::to_string(s).c_str(), 1);
            ::execl(self.c_str(), self.c_str(), "--gtest_filter=MonkeyLong.SeedsOfTheEnvironment", nullptr);
            ::_exit(127);
        }
        running[pid] = s;
    }
    while (!running.empty()) reap();
    EXPECT_TRUE(failed.empty()) << failed.size() << " of " << list.size() << " seeds failed (see above)";
}
