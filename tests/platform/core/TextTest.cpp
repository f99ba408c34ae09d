/*
 * Runs replaceAll over a table of texts and compares each edited string with the one expected.
 */
#include "platform/core/Text.h"

#include <gtest/gtest.h>

#include <string>

using vaelgrim::replaceAll;

TEST(Text, ReplaceAllReplacesEachPlaceOnceLeftToRight) {
    struct Case {
        const char *text, *what, *with, *expected;
    };
    const Case cases[] = {
        {"Found%nGold: 4%n", "%n", "\n", "Found\nGold: 4\n"},
        {"no marks", "%n", "\n", "no marks"},
        {"aa", "a", "aa", "aaaa"},        // what comes in is not searched again
        {"%Day and %Day", "%Day", "", " and "},
        {"text", "", "x", "text"},        // nothing to look for, nothing changes
        {"", "%n", "\n", ""},
    };
    for (const Case& c : cases) {
        // replaceAll edits its argument in place, so the row's literal goes into a string of its
        // own and stays intact for the failure message.
        std::string text = c.text;
        replaceAll(text, c.what, c.with);
        EXPECT_EQ(text, c.expected) << c.text << " / " << c.what;
    }
}
