/*
 * Compares Log's two outputs: the file, read back once closed, and stderr, captured to see which
 * lines reach the console. Log's settings are shared by the whole process, so each switch turned
 * on here is turned off again before other tests run.
 */
#include "platform/core/Log.h"

#include "platform/core/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace vaelgrim;

TEST(Log, TheFileGetsEveryLineTheConsoleOnlyWarningsAndErrorsUnlessVerbose) {
    test::TempDir dir;
    const std::string file = (dir / "vaelgrim.log").string();
    ASSERT_TRUE(Log::openFile(file));
    testing::internal::CaptureStderr();
    Log::trace("onCellClick: ID {} ({}, {})", 17, 3, 4);
    Log::line("The database was opened successfully");
    Log::warning("Picture skipped: {}", "a.gif");
    Log::error("Error: {}", "disk full");
    Log::setVerbose(true);
    Log::line("Daemon Power: 250");
    Log::setVerbose(false);
    Log::setQuiet(true);
    Log::error("Error: quiet");
    Log::setQuiet(false);
    // Three of the six lines appear: the plain ones stay out until verbose is on, and quiet mutes
    // even an error.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Picture skipped: a.gif\nError: disk full\nDaemon Power: 250\n");
    Log::closeFile();
    Log::setQuiet(true);
    Log::line("after close");
    Log::setQuiet(false);

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "onCellClick: ID 17 (3, 4)\nThe database was opened successfully\nPicture skipped: a.gif\n"
                          "Error: disk full\nDaemon Power: 250\nError: quiet\n");

    testing::internal::CaptureStderr();
    EXPECT_FALSE(Log::openFile((dir / "no/such/dir/x.log").string()));
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}
