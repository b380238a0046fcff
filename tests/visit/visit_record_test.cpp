// How each visit ended: the sysop's line on standard error and the visit log's line, for
// every way out, and the log shared by many nodes at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/craps.h"
#include "terminal/exits.h"
#include "terminal/visit_record.h"
#include "tests/support/game_fixture.h"

namespace craps::testing {
namespace {

// A tab at the end of the line leaves an empty last field that getline alone would drop. For "a",
// tab, tab the loop gives "a" and one empty field, and the check after it adds the third.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    if (!line.empty() && line.back() == '\t') fields.emplace_back();
    return fields;
}

TEST(EndOfVisit, SaysInPlainWordsHowTheVisitEnded) {
    TempDir dir;
    FakePlatform platform(dir.Path());
    Door door(platform);
    door.session.callerName = "Jane Caller";
    // The two highest statuses are 128 plus the signal's number: SIGINT is 2, so 130, and SIGQUIT
    // is 3, so 131. The table holds for a remote caller while failureLogged is still false.
    const struct {
        int status;
        const char* line;
    } cases[] = {
        {0, "Jane Caller went back to the BBS: exit status 0"},
        {1, "The door refused to start: exit status 1"},
        {2, "The visit ended on a failure, which door.ERR could not take: exit status 2"},
        {3, "Jane Caller hung up (carrier lost): exit status 3"},
        {4, "Jane Caller typed nothing for five minutes: exit status 4"},
        {5, "Jane Caller's time ran out: exit status 5"},
        {6, "The sysop sent Jane Caller back to the BBS (F10): exit status 6"},
        {130, "The sysop ended the visit with Ctrl+C: exit status 130"},
        {131, "The visit was ended by SIGQUIT: exit status 131"},
    };
    for (const auto& c : cases) EXPECT_EQ(EndOfVisitLine(door, c.status), c.line);
    // Logged is said only once door.ERR took the entry.
    door.visit.failureLogged = true;
    EXPECT_EQ(EndOfVisitLine(door, 2), "The visit ended on a failure, logged in door.ERR: exit status 2");
    // A local visit has no carrier to lose, so status 3 is put down to a signal, and 0 and 6 no
    // longer name the caller.
    door.session.isLocal = true;
    EXPECT_EQ(EndOfVisitLine(door, 3), "The visit was stopped by SIGHUP or SIGTERM: exit status 3");
    EXPECT_EQ(EndOfVisitLine(door, 0), "The local test visit ended: exit status 0");
    EXPECT_EQ(EndOfVisitLine(door, 6), "The sysop ended the local test visit (F10): exit status 6");
    // With no name known the sentence begins with "The caller" instead of a blank.
    door.session.isLocal = false;
    door.session.callerName.clear();
    EXPECT_EQ(EndOfVisitLine(door, 0), "The caller went back to the BBS: exit status 0");
}

// The derived fixture keeps GameTest's set-up under a suite name of its own. The test that forks
// uses another suite name, because GoogleTest refuses TEST and TEST_F in one suite.
class VisitLog : public GameTest {};

TEST_F(VisitLog, OneLineForAVisitThroughTheGame) {
    StartCaller();
    door.visit.start = platform.clock.Now();
    // This comes before the player is filed and the game entered, yet the line checked below holds
    // banks, bets and the way out, so those are taken when the visit ends.
    RecordVisitEnd(door);
    FilePlayer("Jane Caller", " 250");
    EnterGame();
    // Two bets of 100: a win, then a loss on a seven-out; then Q saves and closes.
    platform.CallerTypes("100\r\r100\r\r\rq\r\r");
    // The first 7 wins and takes the bank from 250 to 350. Then 2 and 2 make 4 the point, and the
    // 7 that follows loses, which brings it back to 250.
    Dice(3, 4);
    Pick();
    Dice(2, 2);
    Offers(0);
    Dice(3, 4);
    Pick();
    EXPECT_EQ(Play(), ExitStatus::kReturned);

    std::string log = dir.Read(kVisitLog);
    ASSERT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    // The newline is cut off first: Fields splits at tabs only, so it would stay on the last field
    // and "0" would not match.
    std::vector<std::string> fields = Fields(log.substr(0, log.size() - 1));
    ASSERT_EQ(fields.size(), 9u) << log;
    EXPECT_EQ(fields[0], "1991-03-15T10:00:00+00:00");
    EXPECT_EQ(fields[1].substr(0, 14), "1991-03-15T10:");
    EXPECT_EQ(fields[2], "Jane Caller");
    EXPECT_EQ(fields[3], "COM1 2400");
    EXPECT_EQ(fields[4], "250");
    EXPECT_EQ(fields[5], "250");  // won 100, lost 100
    EXPECT_EQ(fields[6], "2");
    EXPECT_EQ(fields[7], "returned");
    EXPECT_EQ(fields[8], "0");
    EXPECT_EQ(platform.warnings.back(), "Jane Caller went back to the BBS: exit status 0");
}

TEST_F(VisitLog, AVisitThatEndsBeforeThePlayerIsFoundHasNoBanks) {
    // No player is filed here, so both bank fields are empty but keep their places, and the way
    // out and the status are still fields 7 and 8.
    StartCaller();
    RecordVisitEnd(door);
    EXPECT_EQ(RunToEnd([&] { ExitDoor(door, ExitStatus::kSysopKick); }), ExitStatus::kSysopKick);
    std::string log = dir.Read(kVisitLog);
    std::vector<std::string> fields = Fields(log.substr(0, log.find('\n')));
    ASSERT_EQ(fields.size(), 9u) << log;
    EXPECT_EQ(fields[4], "");
    EXPECT_EQ(fields[5], "");
    EXPECT_EQ(fields[7], "sysop-kick");
    EXPECT_EQ(fields[8], "6");
}

TEST_F(VisitLog, ALogThatCannotBeWrittenNeverStopsTheVisitAndIsToldOnce) {
    StartCaller();
    // A directory under the log's name cannot be opened for writing even by root, whom file
    // permissions would not stop.
    std::filesystem::create_directory(dir.File(kVisitLog));
    RecordVisitEnd(door);
    EXPECT_EQ(RunToEnd([&] { ExitDoor(door, ExitStatus::kIdle); }), ExitStatus::kIdle);
    ASSERT_EQ(platform.warnings.size(), 2u);
    // Searching back from position 0 makes this a test of how the text starts; the reason in the
    // brackets is left open.
    EXPECT_EQ(platform.warnings[0].rfind("The visit log CRAPS.LOG could not be written (", 0), 0u)
        << platform.warnings[0];
    EXPECT_EQ(platform.warnings[1], "Jane Caller typed nothing for five minutes: exit status 4");
}

// Eight nodes end visits at the same moment, over and over, with names long enough that a
// line takes several writes of the disk's: every line comes whole, and one per visit.
TEST(VisitLogNodes, EightAtOnceNeverTearOrLoseALine) {
    TempDir dir;
    constexpr int kNodes = 8, kVisits = 40;
    std::vector<pid_t> nodes;
    for (int node = 0; node < kNodes; ++node) {
        // Nodes are separate processes that share only the folder. A child leaves through _exit,
        // so it neither runs the parent's destructors nor carries on with the remaining tests.
        pid_t child = ::fork();
        if (child == 0) {
            for (int visit = 0; visit < kVisits; ++visit) {
                FakePlatform platform(dir.Path());
                Door door(platform);
                door.session.callerName = "Node " + std::to_string(node) + " " + std::string(6000, static_cast<char>('a' + node));
                door.session.portName = "COM1";
                door.session.baudText = "2400";
                RecordVisitEnd(door);
                // ExitDoor leaves by throwing VisitEnded; catching it here lets the same process
                // go on to its next visit.
                try {
                    ExitDoor(door, ExitStatus::kCarrierLost);
                } catch (const VisitEnded&) {
                }
            }
            ::_exit(0);
        }
        nodes.push_back(child);
    }
    // Every child must have ended before the log is read, or lines still being written would be
    // counted as lost.
    for (pid_t child : nodes) {
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::string log = dir.Read(kVisitLog);
    std::stringstream lines(log);
    std::vector<int> perNode(kNodes);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        std::vector<std::string> fields = Fields(line);
        ASSERT_EQ(fields.size(), 9u) << "a torn line";
        // Character 5 is the digit after "Node ", a single one because kNodes is below 10. Node 3
        // must then show 6000 times "d", so a piece of another node's line is noticed.
        int node = fields[2][5] - '0';
        ASSERT_TRUE(node >= 0 && node < kNodes);
        EXPECT_EQ(fields[2], "Node " + std::to_string(node) + " " + std::string(6000, static_cast<char>('a' + node)));
        EXPECT_EQ(fields[7], "hung-up");
        ++perNode[static_cast<std::size_t>(node)];
    }
    // 8 nodes with 40 visits make 320 lines. The count per node also catches a line lost by one
    // node and doubled by another, which the total would hide.
    EXPECT_EQ(count, kNodes * kVisits);
    for (int node = 0; node < kNodes; ++node) EXPECT_EQ(perNode[static_cast<std::size_t>(node)], kVisits) << node;
}

}  // namespace
}  // namespace craps::testing
