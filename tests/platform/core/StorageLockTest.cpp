/*
 * Tests that one StorageLock at a time can hold a folder, and that a failed acquire puts the path
 * in its error text.
 */
#include "platform/core/StorageLock.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vaelgrim;

TEST(StorageLock, OneHolderAtATimeUntilItLetsGo) {
    test::TempDir dir;
    StorageLock first, second;
    ASSERT_EQ(first.acquire(dir.path()), StorageLock::State::Held);
    EXPECT_TRUE(first.held());
    // Both locks belong to the same process here, so being refused must not depend on a second
    // process.
    EXPECT_EQ(second.acquire(dir.path()), StorageLock::State::HeldElsewhere);
    EXPECT_FALSE(second.held());
    first.release();
    EXPECT_EQ(second.acquire(dir.path()), StorageLock::State::Held);
}

TEST(StorageLock, AFolderThatCannotHoldTheFileIsNamed) {
    test::TempDir dir;
    StorageLock lock;
    EXPECT_EQ(lock.acquire(dir.path() / "missing"), StorageLock::State::Unavailable);
    EXPECT_NE(lock.error().find("missing"), std::string::npos) << lock.error();
}
