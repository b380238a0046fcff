#include <gtest/gtest.h>

#include "terminal/colour.h"
#include "terminal/output.h"
#include "tests/support/door_fixture.h"

namespace craps {
namespace {

using testing::DoorTest;

class OutputTest : public DoorTest {};

TEST_F(OutputTest, TheFirstColouredTextOfAVisitIsNormalThenBoldFollows) {
    StartRemoteVisit(/*ansi=*/true);
    // Start a fresh visit's colours: the status line drew in colour already.
    door.terminal.brightOn = false;
    WriteColoured(door, "Hello", 10);
    EXPECT_EQ(TakeSent(), "\x1b[0m\x1b[32;40mHello\x1b[1m");
    EXPECT_EQ(door.terminal.foreground, 10);
    EXPECT_TRUE(door.terminal.brightOn);
    EXPECT_EQ(screen().At(1, 1).colour & 0x0F, 2);

    WriteColoured(door, "Hello", 10);
    EXPECT_EQ(TakeSent(), "\x1b[32;40mHello");
    EXPECT_EQ(screen().At(1, 6).colour & 0x0F, 10);
}

TEST_F(OutputTest, WithAnsiOffTheCallerGetsTheTextOnly) {
    StartRemoteVisit(/*ansi=*/false);
    door.terminal.brightOn = false;
    for (int time = 0; time < 2; ++time) {
        WriteColoured(door, "Hello", 12);
        EXPECT_EQ(TakeSent(), "Hello");
    }
    WriteColoured(door, "", 15);  // an empty text only switches the colour
    EXPECT_EQ(TakeSent(), "");
}

TEST_F(OutputTest, LineEndsOfLinesAndNotices) {
    StartRemoteVisit(/*ansi=*/false);
    SendLine(door, "one");
    EXPECT_EQ(TakeSent(), "one\r\n");
    SendLine(door);
    EXPECT_EQ(TakeSent(), "\r\n");
    SendText(door, "prompt: ");
    EXPECT_EQ(TakeSent(), "prompt: ");
    SendLine(door, "again");
    EXPECT_EQ(TakeSent(), "again\r\n");
    SendNotice(door, "notice");
    EXPECT_EQ(TakeSent(), "notice\r");
    EXPECT_EQ(screen().RowText(screen().Row() - 1, 1, 6), "notice");
}

TEST_F(OutputTest, TheMinutesFigureIsRedrawnOnlyWhenItsTextChanges) {
    platform.clock.Set(1991, 3, 15, 10, 0, 0);
    StartRemoteVisit(/*ansi=*/false, "28.5");  // 27 minutes 30 seconds left
    EXPECT_EQ(screen().RowText(24, 76, 79), " 27 ");
    // Mark the figure so that a redraw would show.
    screen().MoveTo(24, 76);
    screen().Write("XXXX");
    screen().MoveTo(5, 1);
    platform.clock.Advance(29);  // 27:01 left: still 27
    SendLine(door);
    EXPECT_EQ(screen().RowText(24, 76, 79), "XXXX");
    platform.clock.Advance(2);  // 26:59 left
    screen().SetColour(14, 0);
    SendLine(door);
    EXPECT_EQ(screen().RowText(24, 76, 79), " 26 ");
    EXPECT_EQ(screen().At(24, 76).colour, 0x1F);
    // The text window and cursor are as they were, and local text is now bright cyan.
    EXPECT_EQ(screen().WindowBottom(), 23);
    EXPECT_EQ(screen().Row(), 7);
    SendLine(door, "cyan");
    EXPECT_EQ(screen().At(7, 1).colour, 0x0B);
}

TEST_F(OutputTest, ALocalVisitNeverTouchesThePort) {
    StartLocalVisit();
    EnableAnsi(door);
    WriteColoured(door, "local", 11);
    SendLine(door);
    SendNotice(door, "notice");
    ClearScreen(door);
    EXPECT_EQ(platform.line.sent, "");
    EXPECT_EQ(platform.line.statusReads, 0);
}

TEST_F(OutputTest, ClearScreenWithAnsiOffSendsNothingButRedrawsTheStatusLine) {
    StartRemoteVisit(/*ansi=*/false);
    SendLine(door, "left over");
    TakeSent();
    screen().MoveTo(24, 2);
    screen().Write("garbage");
    ClearScreen(door);
    // The status line's row of blanks and its line end are all the caller gets.
    EXPECT_EQ(TakeSent(), std::string(79, ' ') + "\r\n");
    EXPECT_EQ(screen().RowText(1, 1, 9), std::string(9, ' '));
    EXPECT_EQ(screen().RowText(24, 2, 12), "Jane Caller");
}

TEST_F(OutputTest, PressEnterWaitsForEnterAndShowsNothingTyped) {
    StartRemoteVisit(/*ansi=*/true);
    platform.CallerTypes("ab\x08 x\r");
    PressEnter(door);
    const std::string sent = TakeSent();
    EXPECT_EQ(sent,
              "\x1b[33;40m                       --> Press \x1b[37;40m[\x1b[31;40mENTER"
              "\x1b[37;40m]\x1b[33;40m to continue <--\r\n\r\n");
    EXPECT_EQ(screen().RowText(1, 24, 56), "--> Press [ENTER] to continue <--");
    EXPECT_TRUE(platform.line.incoming.empty());
}

// A pause is one sleep for its whole length, woken early only by what it acts on (a key
// of the sysop's keyboard, a hang-up): a few waits a pause, none a millisecond. The
// caller's keys typed meanwhile stay for the next prompt and wake nothing.
TEST_F(OutputTest, APauseSleepsOnceForItsWholeLength) {
    const struct {
        const char* what;
        bool remote;
        int steps;
        double callerTypesAt;  // seconds into the pause; < 0: not at all
        double localKeyAt;
        int waits;
    } cases[] = {
        {"a local visit's long pause", false, 2500, -1, -1, 1},
        {"a remote visit's short pause", true, 1750, -1, -1, 1},
        {"a caller typing ahead in it", true, 1750, 0.5, -1, 1},
        {"a key on the local keyboard in it", true, 1750, -1, 1.0, 2},
        {"the pause of a chat's end", true, 200, -1, -1, 1},
    };
    StartRemoteVisit(/*ansi=*/false);
    for (const auto& c : cases) {
        door.session.isLocal = !c.remote;
        platform.line.incoming.clear();
        if (c.callerTypesAt >= 0) platform.CallerTypes("5\r", c.callerTypesAt);
        if (c.localKeyAt >= 0) platform.TypeLocal("x", c.localKeyAt);
        platform.waits = 0;
        double start = platform.clock.Seconds();
        IdleSteps(door, c.steps);
        EXPECT_NEAR(platform.clock.Seconds() - start, c.steps / 1000.0, 1e-6) << c.what;
        EXPECT_EQ(platform.waits, c.waits) << c.what;
        EXPECT_EQ(platform.line.incoming.size(), c.callerTypesAt >= 0 ? 2u : 0u) << c.what;
        while (door.console().ReadKey()) {
        }
    }
}

}  // namespace
}  // namespace craps
