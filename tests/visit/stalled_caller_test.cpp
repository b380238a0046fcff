// A caller whose program stops reading (a stalled client, a full socket): no write waits
// for them without bound. The sysop's keys, the time limit and the idle limit end the
// visit as they do at a prompt.
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "sysop/arm_keys.h"
#include "terminal/output.h"
#include "tests/support/door_fixture.h"

namespace craps::testing {
namespace {

struct StallCase {
    const char* what;
    const char* minutes;
    double f10At;  // seconds after the caller stopped reading; 0: never
    ExitStatus status;
    double endsAfter;  // seconds on the visit's clock
};

void PrintTo(const StallCase& c, std::ostream* out) { *out << c.what; }

class StalledCaller : public DoorTest, public ::testing::WithParamInterface<StallCase> {};

TEST_P(StalledCaller, EndsTheVisitByTheRulesOfAnyWait) {
    const StallCase& c = GetParam();
    StartRemoteVisit(false, c.minutes);
    ArmSysopKeys(door);
    platform.line.callerReads = false;
    if (c.f10At > 0) platform.PressLocal(SpecialKey(scan::kF10), c.f10At);
    double start = platform.clock.Seconds();
    std::optional<ExitStatus> status = RunToEnd([&] {
        for (int line = 0; line < 1000; ++line) SendLine(door, "A line the caller never takes");
    });
    EXPECT_EQ(status, c.status);
    EXPECT_NEAR(platform.clock.Seconds() - start, c.endsAfter, 1.5);
    EXPECT_EQ(platform.line.sent, "");
}

INSTANTIATE_TEST_SUITE_P(Waits, StalledCaller,
                         ::testing::Values(StallCase{"Idle", "30", 0, ExitStatus::kIdle, 300},
                                           StallCase{"TimeUp", "3", 0, ExitStatus::kTimeUp, 120},
                                           StallCase{"SysopKick", "30", 10, ExitStatus::kSysopKick, 10}),
                         [](const ::testing::TestParamInfo<StallCase>& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace craps::testing
