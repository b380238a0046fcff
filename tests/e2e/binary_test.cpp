// The built program, run as a newcomer or a BBS would run it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

struct BinaryOutput {
    int status = -1;
    std::string output;  // standard output and standard error together
};

BinaryOutput RunDoorBinaryForOutput(const std::string& directory, const std::string& arguments) {
    std::string command = "cd '" + directory + "' && '" CRAPS_BINARY "' " + arguments + " </dev/null 2>&1";
    BinaryOutput run;
    FILE* output = ::popen(command.c_str(), "r");
    char block[512];
    while (std::size_t n = std::fread(block, 1, sizeof block, output)) run.output.append(block, n);
    int status = ::pclose(output);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// What a newcomer types first, in whatever folder they are in: each answers at once and
// leaves the folder as it was, with no configuration read and no visit logged.
TEST(DoorBinary, HelpVersionAndNoArgumentAnswerWithoutTouchingTheFolder) {
    struct Case {
        const char* arguments;
        int status;
        std::string first;  // what the output begins with
        bool oneLine;
    } cases[] = {
        {"", 1, "NO CONFIGURATION FILE GIVEN\n", true},
        {"--help", 0, "usage: craps CONFIGURATION-FILE", false},
        {"--version", 0, "craps (VORMISTADE CRAPS) ", true},
    };
    for (const Case& c : cases) {
        testing::TempDir dir;
        BinaryOutput run = RunDoorBinaryForOutput(dir.Path(), c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.output.rfind(c.first, 0), 0u) << c.arguments << ": " << run.output;
        if (c.oneLine) {
            EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << c.arguments;
        }
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << c.arguments << " left a file";
    }
    // The help names the manual page and the other ways to start the door.
    std::string help = RunDoorBinaryForOutput(testing::TempDir().Path(), "--help").output;
    for (const char* part : {"craps LOCAL", "craps league [-q] send|merge|receive|status | forget ADDRESS", "craps(6)"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

// Anything else is the configuration file's name, "--help" glued to more included.
TEST(DoorBinary, AnyOtherArgumentIsTakenAsTheConfigurationFile) {
    testing::TempDir dir;
    BinaryRun run = RunDoorBinary(dir.Path(), {"--helpme"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("Invalid Configuration File!"), std::string::npos) << run.errors;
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
