/*
 * Checks that CommandLine::parse fills its fields from a full set of options and returns an empty
 * string on success, or a message when a value is missing, malformed or empty or the option is
 * unknown.
 */
#include "platform/core/CommandLine.h"

#include <gtest/gtest.h>

using vaelgrim::CommandLine;

TEST(CommandLine, ParsesEveryOption) {
    CommandLine c;
    ASSERT_EQ(c.parse({"--data-dir", "/d", "--storage-dir", "/s", "--window", "1280x720", "--headless", "--seed",
                       "42", "--script", "a.txt", "--verbose"}),
              "");
    EXPECT_EQ(c.dataDir, "/d");
    EXPECT_EQ(c.storageDir, "/s");
    // Giving a window size also turns windowed mode on; there is no separate option for it in the
    // list.
    EXPECT_TRUE(c.windowed);
    EXPECT_EQ(c.windowWidth, 1280);
    EXPECT_EQ(c.windowHeight, 720);
    EXPECT_TRUE(c.headless);
    EXPECT_EQ(c.seed, 42u);
    EXPECT_EQ(c.script, "a.txt");
    EXPECT_TRUE(c.verbose);
    EXPECT_FALSE(CommandLine{}.verbose);
}

TEST(CommandLine, RejectsBadValues) {
    // The window sizes fail for different reasons: no separator, a zero width, a missing height.
    for (auto args : std::vector<std::vector<std::string>>{
             {"--window", "1280"}, {"--window", "0x5"}, {"--window", "12x"}, {"--seed", "x1"}, {"--seed"}, {"--bogus"},
             // An empty directory would silently stand for the default one.
             {"--storage-dir", ""}, {"--data-dir", ""}, {"--script", ""}}) {
        // A fresh object per row, so nothing from an earlier failure carries over.
        CommandLine c;
        EXPECT_NE(c.parse(args), "") << args[0];
    }
}
