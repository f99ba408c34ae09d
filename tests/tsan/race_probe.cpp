// Two threads bump one counter without a lock. Run under ThreadSanitizer with
// tests/tsan.supp, the race must be reported: the suppressions cover the system
// libraries' own threads, never the game's.
#include <cstdio>
#include <thread>

namespace {
int counter = 0;
void bump() {
    for (int i = 0; i < 1000; ++i) ++counter;
}
} // namespace

int main() {
    std::thread a(bump), b(bump);
    a.join();
    b.join();
    std::printf("%d\n", counter);
    return 0;
}
