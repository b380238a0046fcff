/*
 * Runs the door's error handler and its ways out against a fake platform, and checks what each
 * ending leaves behind: the text sent to the caller, the warnings to the sysop, the entry in
 * door.ERR and the exit status. An ending is an exception that carries the status, so the calls go
 * through RunToEnd, which hands that status back. The fixture's door, folder and clock are shared
 * by the steps of a test, so a second ending in the same test needs either a new Door or the first
 * one's flags reset.
 */
#include <gtest/gtest.h>

#include "platform/ascii_text.h"
#include "terminal/exits.h"
#include "terminal/output.h"
#include "terminal/visit_record.h"
#include "tests/support/door_fixture.h"
#include "tests/support/small_disk.h"

namespace craps {
namespace {

using testing::DoorTest;
using testing::SmallDisk;

class ExitsTest : public DoorTest {};

// Sent at the end of a remote visit, whether it failed or not; the tests put the expected error
// message in front of it.
constexpr const char* kClosingLines = "Closing VORMISTADE CRAPS\r\nNow Returning to BBS\r\n";

TEST_F(ExitsTest, NineLineErrorsAreBorneTheTenthEndsTheVisit) {
    StartRemoteVisit(/*ansi=*/false);
    // Errors one to nine on the line leave no trace at all, neither text nor log. The limit is
    // reached by the tenth call below, not passed by an eleventh.
    for (int error = 1; error <= 9; ++error) HandleError(door, error::kDeviceIo, kLineOperation);
    EXPECT_EQ(TakeSent(), "");
    EXPECT_FALSE(dir.Exists("door.ERR"));
    ASSERT_EQ(RunToEnd([&] { HandleError(door, error::kDeviceIo, kLineOperation); }), ExitStatus::kFailure);
    EXPECT_EQ(TakeSent(), std::string("Comm Port I/O Error\r\n\r\n") + kClosingLines);
    // The entry takes its line number from the operation passed to the handler and its date from
    // the fake clock, so the whole file can be compared exactly.
    EXPECT_EQ(dir.Read("door.ERR"), "VORMISTADE CRAPS ERROR 57 \r\nat line 64005 \r\non 03-15-1991 at 10:00:00\r\n");
}

TEST_F(ExitsTest, FailedWritesToTheLineCountTowardsTheTen) {
    StartRemoteVisit(/*ansi=*/false);
    platform.line.failWrites = 9;
    for (int i = 0; i < 5; ++i) {  // each line is two writes: text and CR, then LF
        SendLine(door, "lost");
    }
    // Five lines make ten writes, of which the first nine fail and the tenth succeeds. The count
    // still stands at 9 afterwards, so a write that succeeds does not set it back.
    EXPECT_EQ(door.retryCount, 9);
    // One more failure is the tenth, although a good write came between.
    platform.line.failWrites = 1;
    EXPECT_EQ(RunToEnd([&] { SendLine(door, "the tenth"); }), ExitStatus::kFailure);
    EXPECT_TRUE(dir.Exists("door.ERR"));
}

TEST_F(ExitsTest, EachCodeShowsItsMessageThenTheClosingLines) {
    const struct {
        int code;
        int operation;
        const char* shown;  // what the caller reads before the closing lines
    } cases[] = {
        {error::kFileNotFound, 0, "File not found\r\n\r\n"},
        {error::kPermissionDenied, 0, "Permission denied\r\n\r\n"},
        {error::kBadFileNameOrNumber, 0, "BAD FILE NAME OR NUMBER\r\n\r\n"},
        {error::kBadFileName, 0, "Bad file name specified\r\n\r\n"},
        {error::kDeviceIo, 0, "\r\n"},  // a device error elsewhere: no message
        {error::kPathAccess, 12, "\r\n"},
    };
    for (const auto& c : cases) {
        // Each case takes over the unused session of a new Door, so nothing of the previous
        // caller's session reaches the next case.
        Door visit(platform);
        std::swap(door.session, visit.session);
        StartRemoteVisit(false);
        Door& d = door;
        // The previous ending leaves its marks on the door, which is used again here; both flags
        // are cleared so that the handler treats the next error as a first one.
        d.handlingError = false;
        d.ending = false;
        ASSERT_EQ(RunToEnd([&] { HandleError(d, c.code, c.operation); }), ExitStatus::kFailure) << c.code;
        EXPECT_EQ(TakeSent(), std::string(c.shown) + kClosingLines) << c.code;
    }
    // The warnings pile up over the loop, one for each case, and the first therefore belongs to
    // error 53 with operation 0.
    EXPECT_EQ(platform.warnings.size(), std::size(cases));
    EXPECT_EQ(platform.warnings[0], "Please notify SYSOP: Pgm failure in VORMISTADE CRAPS - Error 53 IN LINE 0");
}

TEST_F(ExitsTest, TheLogKeepsEveryEntryOldestFirstAndIsWrittenWhenTheCallerIsGone) {
    StartRemoteVisit(false);
    ASSERT_EQ(RunToEnd([&] { HandleError(door, error::kFileNotFound, 0); }), ExitStatus::kFailure);

    Door second(platform);
    // The second door stands for a later visit: it has the first one's session and an open port,
    // but its own error state, so the handler runs afresh.
    second.session = door.session;
    second.portOpen = true;
    platform.clock.Set(1991, 3, 16, 21, 7, 44);
    platform.line.status = 0;  // the caller hung up: the log is still written
    ASSERT_EQ(RunToEnd([&] { HandleError(second, error::kPermissionDenied, 3); }), ExitStatus::kFailure);
    EXPECT_EQ(dir.Read("door.ERR"),
              "VORMISTADE CRAPS ERROR 53 \r\nat line 0 \r\non 03-15-1991 at 10:00:00\r\n"
              "VORMISTADE CRAPS ERROR 70 \r\nat line 3 \r\non 03-16-1991 at 21:07:44\r\n");
}

// StartRemoteVisit is not called here. The detail text then stands alone, on the local screen and
// in the warning, without the "Please notify SYSOP" wording, and nothing goes to the line.
TEST_F(ExitsTest, AFailureBeforeTheVisitStartsIsToldToTheSysopAndLogged) {
    ASSERT_EQ(RunToEnd([&] { HandleError(door, 62, 0, "configuration file door.cfg ends before line 9"); }),
              ExitStatus::kFailure);
    EXPECT_EQ(screen().RowText(1, 1, 46), "configuration file door.cfg ends before line 9");
    EXPECT_EQ(platform.warnings, std::vector<std::string>{"configuration file door.cfg ends before line 9"});
    EXPECT_EQ(platform.line.sent, "");
    EXPECT_TRUE(dir.Exists("door.ERR"));
}

TEST_F(ExitsTest, AnUnwritableLogDoesNotStopTheReturn) {
    StartRemoteVisit(false);
    door.platform.TheFiles().Write("door.ERR", "");
    std::filesystem::remove(dir.File("door.ERR"));
    // A folder of the same name makes the append fail whatever rights the tests run with.
    std::filesystem::create_directory(dir.File("door.ERR"));  // cannot be appended to
    ASSERT_EQ(RunToEnd([&] { HandleError(door, error::kFileNotFound, 0); }), ExitStatus::kFailure);
    EXPECT_NE(TakeSent().find(kClosingLines), std::string::npos);
    // The failed log is the first warning, so the log is tried before the failure itself is
    // reported.
    EXPECT_NE(platform.warnings.at(0).find("door.ERR could not be written"), std::string::npos);
}

TEST_F(ExitsTest, ExitDoorKeepsDataTerminalReadyUpOnARemoteVisitOnly) {
    StartRemoteVisit(false);
    platform.line.control = 0x02;
    EXPECT_EQ(RunToEnd([&] { ReturnToBbs(door); }), ExitStatus::kReturned);
    // Only the lowest bit is added: 0x02 becomes 0x03, and the bit that was already set stays.
    EXPECT_EQ(platform.line.control, 0x03);
    EXPECT_EQ(platform.line.closes, 1);

    Door local(platform);
    local.session.isLocal = true;
    // The remote exit above wrote to the control register, so the count starts again from zero
    // before the local exit.
    platform.line.controlWrites = 0;
    EXPECT_EQ(RunToEnd([&] { ExitDoor(local, ExitStatus::kReturned); }), ExitStatus::kReturned);
    EXPECT_EQ(platform.line.controlWrites, 0);
}

// A failed call of the files is told in the machine's words, on standard error and as
// the line after door.ERR's entry; and the door says the failure was logged only when
// door.ERR took it.
TEST_F(ExitsTest, AFilesFailureIsToldInWordsAndLoggedOnlyWhenItWas) {
    StartRemoteVisit(false);
    std::string bytes;
    // A missing file comes back as a failure code, not as an exception. HandleFileError turns that
    // code into both the error number 53 and the words of the reason.
    int failure = door.files().Read("gone/SCORES.TXT", bytes);
    ASSERT_EQ(RunToEnd([&] { HandleFileError(door, failure, 7, {"scoreboard file", "gone/SCORES.TXT"}); }),
              ExitStatus::kFailure);
    const std::string detail = "scoreboard file gone/SCORES.TXT: no such file or directory";
    EXPECT_EQ(platform.warnings.at(0), "Please notify SYSOP: Pgm failure in VORMISTADE CRAPS - Error 53 IN LINE 7: " + detail);
    std::vector<std::string> log = TextLines(dir.Read("door.ERR"));
    // Three lines for the entry and one for the detail; the check also keeps log[3] within bounds.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[3], "VORMISTADE CRAPS: " + detail);
    EXPECT_EQ(EndOfVisitLine(door, 2), "The visit ended on a failure, logged in door.ERR: exit status 2");
}

TEST(FullDisk, TheReasonIsToldAndNoLogIsSaidToBeWritten) {
    // A real file system of 64 KiB, so that the error comes from the machine. Where it cannot be
    // mounted the test is skipped.
    SmallDisk disk("64k");
    if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs of our own here: " << disk.Why();
    FakePlatform platform(disk.Dir().Path());
    Door door(platform);
    platform.clock.Set(1991, 3, 15, 10, 0, 0);
    // The result is ignored on purpose: 128 KiB cannot fit, and what matters is that no room is
    // left for the 8 KiB write after it.
    door.platform.TheFiles().Write("FILLER", std::string(128 * 1024, 'f'));  // fills it up
    int failure = door.keptFiles().Write("CRAPSUSR.DAT", std::string(8192, 'r'));
    ASSERT_NE(failure, error::kNone);
    // Stays empty if nothing is thrown, which makes the comparison with kFailure below fail.
    std::optional<ExitStatus> status;
    try {
        HandleFileError(door, failure, 21010, {"player file", "CRAPSUSR.DAT", true});
    } catch (const VisitEnded& ended) {
        status = ended.status;
    }
    EXPECT_EQ(status, ExitStatus::kFailure);
    EXPECT_EQ(platform.warnings,
              (std::vector<std::string>{"VORMISTADE CRAPS: the error log door.ERR could not be written: no space left on device",
                                        "player file CRAPSUSR.DAT: no space left on device"}));
    EXPECT_EQ(disk.Dir().Read("door.ERR"), "") << "nothing of the entry, not a part of it";
    EXPECT_EQ(EndOfVisitLine(door, 2), "The visit ended on a failure, which door.ERR could not take: exit status 2");
}

}  // namespace
}  // namespace craps
