#include <gtest/gtest.h>

#include "terminal/output.h"
#include "terminal/time_limit.h"
#include "tests/support/door_fixture.h"

namespace craps {
namespace {

using testing::DoorTest;

class TimeLimitTest : public DoorTest {
protected:
    // Writes one line at the given time of day.
    std::optional<ExitStatus> LineAt(int hour, int minute, int second) {
        platform.clock.Set(1991, 3, 15, hour, minute, second);
        return RunToEnd([&] { SendLine(door, "line"); });
    }
};

TEST_F(TimeLimitTest, ThirtyMinutesFromTenOClock) {
    platform.clock.Set(1991, 3, 15, 10, 0, 0);
    StartRemoteVisit(/*ansi=*/false, "30");
    EXPECT_EQ(door.clock.visitDeadline, 37740);
    EXPECT_EQ(screen().RowText(24, 76, 79), " 29 ");

    EXPECT_EQ(LineAt(10, 26, 0), std::nullopt);
    EXPECT_EQ(TakeSent(), "line\r\n");
    EXPECT_EQ(LineAt(10, 26, 1), std::nullopt);
    EXPECT_EQ(TakeSent(), "line\r\n\a\r** YOU HAVE 2 MINUTES REMAINING!! **\r");
    EXPECT_EQ(LineAt(10, 27, 0), std::nullopt);
    EXPECT_EQ(TakeSent(), "line\r\n");  // the warning comes once
    EXPECT_EQ(LineAt(10, 29, 0), std::nullopt);
    EXPECT_EQ(TakeSent(), "line\r\n");
    EXPECT_EQ(LineAt(10, 29, 1), ExitStatus::kTimeUp);
    EXPECT_EQ(TakeSent(), "line\r\nTIME LIMIT EXCEEDED!\r");
}

// Whatever a drop file claims, the status line keeps its shape and the visit its limit.
TEST_F(TimeLimitTest, AnAllowanceOfMoreThan999MinutesIsHeldThere) {
    for (const char* minutes : {"1000", "1440", "99999", "1E+38", "3.5E+38"}) {
        platform.clock.Set(1991, 3, 15, 10, 0, 0);
        StartRemoteVisit(/*ansi=*/false, minutes);
        EXPECT_EQ(door.clock.visitDeadline, 36000 + 998 * 60) << minutes;
        EXPECT_EQ(screen().RowText(24, 76, 80), " 998 ") << minutes;
        EXPECT_NE(screen().RowText(24).find("VORMISTADE CRAPS 3.0"), std::string::npos) << minutes;
    }
    for (const char* minutes : {"-5", "-1E+38"}) {
        // The status line's own line end already finds the time up.
        EXPECT_EQ(RunToEnd([&] { StartRemoteVisit(/*ansi=*/false, minutes); }), ExitStatus::kTimeUp) << minutes;
    }
}

TEST_F(TimeLimitTest, AShortAllowanceWarnsAtTheFirstLine) {
    for (const char* minutes : {"2", "3"}) {
        door.clock.warningArmed = false;
        platform.clock.Set(1991, 3, 15, 10, 0, 0);
        StartRemoteVisit(/*ansi=*/false, minutes);
        EXPECT_FALSE(door.clock.warningArmed) << minutes;  // the status line's own line warned
    }
}

TEST_F(TimeLimitTest, ALocalTestVisitHas998MinutesShown) {
    platform.clock.Set(1991, 3, 15, 10, 0, 0);
    StartLocalVisit();
    EXPECT_EQ(door.clock.visitDeadline, 36000 + 59880);
    EXPECT_EQ(screen().RowText(24, 76, 79), " 998");
}

TEST_F(TimeLimitTest, AVisitCarriesOnOverMidnight) {
    platform.clock.Set(1991, 3, 15, 23, 50, 0);
    StartRemoteVisit(/*ansi=*/false, "30");
    EXPECT_EQ(LineAt(0, 0, 0), std::nullopt);  // not ended by the clock starting again at 0
    platform.clock.Set(1991, 3, 16, 0, 5, 0);
    SendLine(door, "after midnight");
    EXPECT_EQ(screen().RowText(24, 76, 79), " 14 ");
    platform.clock.Set(1991, 3, 16, 0, 19, 1);
    EXPECT_EQ(RunToEnd([&] { SendLine(door, "late"); }), ExitStatus::kTimeUp);
}

}  // namespace
}  // namespace craps
