// The built program, run as a newcomer or a BBS would run it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/door_fixture.h"
#include "tests/support/door_process.h"

namespace craps {
namespace {

struct BinaryRun {
    int status = -1;
    std::string errors;
};

// Runs the door in a directory with no terminal and returns its exit status and stderr.
BinaryRun RunDoorBinary(const std::string& directory, const std::vector<std::string>& arguments) {
    std::string command = "cd '" + directory + "' && '" CRAPS_BINARY "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    command += " </dev/null 2>&1 >/dev/null";
    BinaryRun run;
    FILE* output = ::popen(command.c_str(), "r");
    char block[512];
    while (std::size_t n = std::fread(block, 1, sizeof block, output)) run.errors.append(block, n);
    int status = ::pclose(output);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(DoorBinary, NoArgumentIsRefusedWithItsLineAndTheVisitLogsOnly) {
    testing::TempDir dir;
    BinaryRun run = RunDoorBinary(dir.Path(), {});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "NO CONFIGURATION FILE GIVEN\nThe door refused to start: exit status 1\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    EXPECT_TRUE(dir.Exists("CRAPS.LOG"));
}

TEST(DoorBinary, ALocalVisitHoldsTheTerminalAndGivesItBack) {
    testing::TempDir dir;
    testing::DoorProcess door(dir.Path(), "LOCAL", /*withCaller=*/false);
    ASSERT_TRUE(door.ScreenShows("Do you wish to use ANSI graphics? (Y/N):"));
    EXPECT_TRUE(door.ScreenShows("[ALT-D]=Drop to DOS"));
    EXPECT_TRUE(door.HoldsTerminal());
    door.SysopTypes("n\r");
    ASSERT_TRUE(door.ScreenShows("VERSION 3.0"));
    EXPECT_TRUE(door.ScreenShows("┌┌─┐┐ ┬┬─┐┐"));  // the box characters drawn
    door.SysopTypes("\r");
    ASSERT_TRUE(door.ScreenShows("Enter Choice:"));
    door.SysopTypes("q\r");
    ASSERT_TRUE(door.ScreenShows("VORMISTADE CRAPS SCOREBOARD"));
    door.SysopTypes("\r");
    EXPECT_EQ(door.WaitForExit(), 0);
    EXPECT_FALSE(door.HoldsTerminal());
}

TEST(DoorBinary, ACallerWhoHangsUpAtAPromptEndsTheProcessAtOnce) {
    testing::TempDir dir;
    WriteRemoteVisitFiles(dir);
    testing::DoorProcess door(dir.Path(), "craps.cfg");
    ASSERT_TRUE(door.CallerSees("Do you wish to use ANSI graphics? (Y/N): "));
    EXPECT_TRUE(door.ScreenShows("Jane Caller"));
    EXPECT_TRUE(door.ScreenShows("(2400)"));
    door.HangUp();
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(door.WaitForExit(5), 3);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_FALSE(door.HoldsTerminal());
    EXPECT_FALSE(dir.Exists("CRAPSUSR.DAT"));
}

}  // namespace
}  // namespace craps
