/*
 * Tests how door.cfg becomes the settings of a visit, from the splitting of its bytes into lines
 * up to the start of the whole door. The middle tests call ReadConfiguration or SetLocalVisit on
 * the fixture's door and look at its session. The last two run RunDoor to its end on a bad file,
 * and check the exit status, the local screen, the warnings, the line to the caller and the files
 * left in the folder. Those build a new folder, platform and door for each case, so that no log or
 * screen text passes from one to the next.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "platform/ascii_text.h"
#include "startup/configuration.h"
#include "startup/entry.h"
#include "tests/support/door_fixture.h"

namespace craps {
namespace {

using testing::DoorTest;
using testing::TempDir;

// Names without their path, folders included, and nothing from inside a subfolder. As a set it
// compares equal whatever order the directory is read in.
std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// Takes blanks off the end only, so a screen row of nothing but blanks compares equal to "" while
// a shift to the right still shows.
std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A run of CRs before an LF is one line end, not several: "four\r\r\nfive" gives "four" and "five"
// with no empty line between. An end at the very end of the bytes starts no further line, so
// "one\ntwo\n" is two lines, not three.
TEST(TextLines, EndsLinesAtCrLfLfOrCrAndNeverKeepsTheCarriageReturn) {
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
        {"LF only", "one\ntwo\n", {"one", "two"}},
        {"mixed", "one\r\ntwo\nthree\r\n", {"one", "two", "three"}},
        {"last line without its end", "one\r\ntwo", {"one", "two"}},
        {"last line ending in a lone CR", "one\ntwo\r", {"one", "two"}},
        {"empty lines count", "\r\n\n x \r\n", {"", "", " x "}},
        {"blanks are kept", "  The Pit  \r\n", {"  The Pit  "}},
        {"a lone CR ends a line", "a\rb\n", {"a", "b"}},
        {"CR only, as old Macintosh editors write", "one\rtwo\rthree\r", {"one", "two", "three"}},
        {"all three mixed", "one\rtwo\r\nthree\nfour\r\r\nfive", {"one", "two", "three", "four", "five"}},
        {"Ctrl+Z ends the text", "one\r\ntwo\r\n\x1a", {"one", "two"}},
        {"nothing after Ctrl+Z", "one\r\n\x1atwo\r\n", {"one"}},
        {"no bytes", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(TextLines(c.bytes), c.lines) << c.what;
}

class ConfigurationTest : public DoorTest {
protected:
    // Puts the end after the last line too, so nine lines give nine ends and whatever a case adds
    // starts a line of its own.
    static std::string Join(const std::vector<std::string>& lines, const std::string& end) {
        std::string bytes;
        for (const std::string& line : lines) bytes += line + end;
        return bytes;
    }
    // Line ends as an editor that was half converted leaves them, the last one missing.
    static std::string Mixed(const std::vector<std::string>& lines) {
        std::string bytes;
        // Even indexes end in CR LF and odd ones in LF: of nine lines, index 0 gets CR LF, index 7
        // gets LF and index 8 gets nothing.
        for (std::size_t i = 0; i < lines.size(); ++i)
            bytes += lines[i] + (i + 1 == lines.size() ? "" : i % 2 ? "\n" : "\r\n");
        return bytes;
    }
};

// The first line has blanks at both ends to show that a setting is not trimmed, and the fourth has
// backslashes and a drive letter to show that a path is kept as written.
TEST_F(ConfigurationTest, TakesTheNineLinesWholeByPosition) {
    const std::vector<std::string> nine = {" The Pit BBS ", "Jane", "Sysop", "C:\\BBS\\DOOR.SYS", "door.sys",
                                           "SCORES.TXT",    "SCORES.ANS", "3", "no"};
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"CR LF", Join(nine, "\r\n")},
        {"LF only", Join(nine, "\n")},
        {"mixed, last line without its end", Mixed(nine)},
        {"a tenth line and more", Join(nine, "\r\n") + "19200\r\nanything\r\n"},
        {"a DOS editor's Ctrl+Z", Join(nine, "\r\n") + "\x1a"},
    };
    for (const auto& c : cases) {
        // Without a new session, a setting that this case failed to read would still hold the
        // right value from the case before.
        door.session = DoorSession{};
        dir.Write("door.cfg", c.bytes);
        ReadConfiguration(door, "door.cfg");
        const DoorSession& s = door.session;
        EXPECT_EQ(s.bbsName, " The Pit BBS ") << c.what;
        EXPECT_EQ(s.sysopFirstName, "Jane") << c.what;
        EXPECT_EQ(s.sysopLastName, "Sysop") << c.what;
        EXPECT_EQ(s.dropFilePath, "C:\\BBS\\DOOR.SYS") << c.what;
        EXPECT_EQ(s.doorType, "door.sys") << c.what;
        EXPECT_EQ(s.plainScoreboardFile, "SCORES.TXT") << c.what;
        EXPECT_EQ(s.ansiScoreboardFile, "SCORES.ANS") << c.what;
        EXPECT_EQ(s.playsPerDay, "3") << c.what;
        // The session keeps the setting as text; the number is worked out from it when asked for.
        EXPECT_EQ(NumberValue(s.playsPerDay), 3) << c.what;
        EXPECT_EQ(s.portSpeedSetting, "no") << c.what;
        EXPECT_FALSE(s.isLocal) << c.what;
    }
    // The platform is shared by all the cases, so this one check covers them all: the lines after
    // the ninth are passed over without a warning.
    EXPECT_TRUE(platform.warnings.empty());
}

TEST_F(ConfigurationTest, EmptyLinesAreEmptySettings) {
    dir.Write("DOOR.CFG", "\r\n\r\n\r\nDORINFO1.DEF\r\nRBBS\r\n\r\n\r\n1\r\n\r\n");
    ReadConfiguration(door, "door.cfg");  // found whatever the letter case
    EXPECT_EQ(door.session.bbsName, "");
    EXPECT_EQ(door.session.dropFilePath, "DORINFO1.DEF");
    EXPECT_EQ(door.session.portSpeedSetting, "");
}

// No door.cfg is written here: the values come from SetLocalVisit alone, and the settings it has
// no value for must be empty.
TEST_F(ConfigurationTest, LocalVisitHasItsFixedValues) {
    SetLocalVisit(door);
    const DoorSession& s = door.session;
    EXPECT_TRUE(s.isLocal);
    EXPECT_EQ(s.callerName, "Sysop");
    EXPECT_EQ(s.baudText, "Local");
    EXPECT_EQ(s.minutesLeft, "999");
    EXPECT_EQ(s.bbsName, "DOS");
    EXPECT_EQ(s.playsPerDay, "1");
    for (const std::string* text : {&s.dropFilePath, &s.doorType, &s.plainScoreboardFile, &s.ansiScoreboardFile,
                                    &s.portName, &s.callerSpeed, &s.lineSettings, &s.portSpeedSetting})
        EXPECT_EQ(*text, "");
}

// The configuration refusals through the whole start-up: one line on the local screen and
// standard error, nothing sent, nothing created.
TEST_F(ConfigurationTest, MissingOrEmptyFileRefusesTheStart) {
    const struct {
        const char* what;
        bool write;
        std::string bytes;
    } cases[] = {
        {"missing", false, ""},
        {"empty", true, ""},
    };
    for (const auto& c : cases) {
        TempDir folder;
        FakePlatform fake(folder.Path());
        Door visit(fake);
        if (c.write) folder.Write("door.cfg", c.bytes);
        // Taken after the case's own file is written, so that door.cfg counts as there before the
        // run when the case has one.
        auto before = FilesIn(folder.Path());
        // A run that ends without an exit status leaves this empty, and an empty optional equals
        // no status, so the check below fails for it too.
        std::optional<ExitStatus> status = RunToEnd([&] { RunDoor(visit, "door.cfg"); });
        EXPECT_EQ(status, ExitStatus::kRefused) << c.what;
        EXPECT_EQ(Trimmed(visit.screen().RowText(1)), "Invalid Configuration File!") << c.what;
        for (int row = 2; row <= ScreenModel::kRows; ++row) EXPECT_EQ(Trimmed(visit.screen().RowText(row)), "");
        EXPECT_EQ(fake.warnings, (std::vector<std::string>{"Invalid Configuration File!",
                                                           "The door refused to start: exit status 1"}))
            << c.what;
        EXPECT_EQ(fake.line.sent, "") << c.what;
        EXPECT_FALSE(fake.line.open) << c.what;
        // Nothing is touched but the visit log, which keeps a line of the refusal.
        before.insert("CRAPS.LOG");
        // The log's name was added to the set, so this fails both when another file appears and
        // when the log is not written.
        EXPECT_EQ(FilesIn(folder.Path()), before) << c.what;
        EXPECT_NE(folder.Read("CRAPS.LOG").find("\trefused\t1\n"), std::string::npos) << c.what;
    }
}

TEST_F(ConfigurationTest, UnusableFileGoesToTheErrorHandler) {
    const struct {
        std::string bytes;  // a folder in place of the file when empty
        const char* detail;
        const char* logLine;
    } cases[] = {
        {"The Pit\r\nJane\r\nSysop\r\nDOOR.SYS\r\nDOOR.SYS\r\n",
         "configuration file door.cfg ends before line 6 (it needs 9 lines)", "VORMISTADE CRAPS ERROR 62 \r\n"},
        {"1\n2\n3\n4\n5\n6\n7\n8\n", "configuration file door.cfg ends before line 9 (it needs 9 lines)",
         "VORMISTADE CRAPS ERROR 62 \r\n"},
        {"\x1a", "configuration file door.cfg ends before line 1 (it needs 9 lines)",
         "VORMISTADE CRAPS ERROR 62 \r\n"},
        {"", "configuration file door.cfg (a directory, not a file) cannot be read: BAD FILE NAME OR NUMBER",
         "VORMISTADE CRAPS ERROR 52 \r\n"},
    };
    for (const auto& c : cases) {
        TempDir folder;
        FakePlatform fake(folder.Path());
        Door visit(fake);
        // Here empty bytes ask for a folder named door.cfg, which is there but cannot be read as a
        // file.
        if (c.bytes.empty())
            std::filesystem::create_directory(folder.File("door.cfg"));
        else
            folder.Write("door.cfg", c.bytes);
        std::optional<ExitStatus> status = RunToEnd([&] { RunDoor(visit, "door.cfg"); });
        EXPECT_EQ(status, ExitStatus::kFailure) << c.detail;
        // The row shows the first 80 characters at most: the folder's message has 93 and is cut
        // after "BAD FILE N", while the warnings and door.ERR have it whole.
        EXPECT_EQ(Trimmed(visit.screen().RowText(1)), std::string(c.detail).substr(0, 80));
        EXPECT_EQ(fake.warnings, (std::vector<std::string>{
                                     c.detail, "The visit ended on a failure, logged in door.ERR: exit status 2"}));
        EXPECT_EQ(fake.line.sent, "");
        std::string log = folder.Read("door.ERR");
        // The 2 takes in the CR LF itself. In a log without one, npos + 2 wraps round to 1, and
        // the single character left does not match.
        EXPECT_EQ(log.substr(0, log.find("\r\n") + 2), c.logLine) << c.detail;
        // The entry's three lines, then the line standard error showed.
        std::vector<std::string> lines = TextLines(log);
        // Stops the test here when the count is wrong, since lines[3] would read past the end of a
        // shorter log.
        ASSERT_EQ(lines.size(), 4u) << log;
        EXPECT_EQ(lines[3], std::string("VORMISTADE CRAPS: ") + c.detail);
        EXPECT_EQ(FilesIn(folder.Path()), (std::set<std::string>{"door.cfg", "door.ERR", "CRAPS.LOG"}));
    }
}

}  // namespace
}  // namespace craps
