// The Linux platform's waits: how long each sleeps for the line as it stands, and the
// real platform on a pty in a process of its own (it takes the signals, and a cut-off
// caller ends the process).
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/linux/linux_platform.h"

namespace craps {
namespace {

using Watch = Platform::LineWatch;

TEST(LinuxPlatform, AWaitSleepsAsLongAsNothingItActsOnCanHappen) {
    const struct {
        const char* what;
        int asked;
        Watch watch;
        LineAtAWait line;
        std::optional<int> sleeps;
    } cases[] = {
        {"a local pause", 2500, Watch::kNothing, {}, 2500},
        {"a local prompt, on a serial port", -1, Watch::kNothing, {false, false, false, true}, -1},
        {"a prompt on a pty", -1, Watch::kInput, {true, false, false, false}, -1},
        {"a pause on a pty", 1750, Watch::kHangUp, {true, false, false, false}, 1750},
        {"a prompt with the caller's bytes read already", -1, Watch::kInput, {true, false, true, false}, std::nullopt},
        {"a timed prompt with bytes read already", 300000, Watch::kInput, {true, false, true, true}, std::nullopt},
        // A pause leaves the caller's bytes for the next prompt: it sleeps.
        {"a pause with bytes read already", 200, Watch::kHangUp, {true, false, true, false}, 200},
        {"a pause on a line that hung up", 2500, Watch::kHangUp, {true, true, false, false}, std::nullopt},
        {"a prompt on a line that hung up", -1, Watch::kInput, {true, true, false, true}, std::nullopt},
        {"a prompt on a serial port", -1, Watch::kInput, {true, false, false, true}, 1000},
        {"an idle limit on a serial port", 300000, Watch::kInput, {true, false, false, true}, 1000},
        {"a pause on a serial port", 2500, Watch::kHangUp, {true, false, false, true}, 1000},
        {"a short pause on a serial port", 200, Watch::kHangUp, {true, false, false, true}, 200},
        {"a look without a sleep", 0, Watch::kInput, {true, false, false, true}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SleepOfAWait(c.asked, c.watch, c.line), c.sleeps) << c.what;
}

// The platform with the caller's line on a pty, the keys kept off standard input: what
// a test child runs.
class PtyCaller {
public:
    PtyCaller() {
        char name[128];
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
        ::setenv("CRAPS_COM2", name, 1);
        ::unsetenv("CRAPS_CONSOLE");
        platform_.KeepKeysOffStandardInput();
        open_ = platform_.Line().Open("COM2:2400,N,8,1,CS,DS,CD") == error::kNone;
    }
    bool Open() const { return open_; }
    LinuxPlatform& Machine() { return platform_; }
    void Types(const std::string& bytes) { (void)!::write(master_, bytes.data(), bytes.size()); }

private:
    int master_ = -1, slave_ = -1;
    bool open_ = false;
    LinuxPlatform platform_;
};

// Of two bytes the caller typed, the door takes one; the other is read already, and a
// wait for a key returns at once instead of sleeping until a third comes. (A sleeping
// wait is ended by the alarm, which kills the child.)
TEST(LinuxPlatform, AWaitForAKeyReturnsAtOnceWhenTheCallersBytesAreReadAlready) {
    EXPECT_EXIT(
        {
            PtyCaller caller;
            if (!caller.Open()) ::_exit(10);
            SerialLine& line = caller.Machine().Line();
            caller.Types("ab");
            unsigned char byte = 0;
            for (int waits = 0; waits < 100 && !line.CharWaiting(); ++waits) caller.Machine().Wait(20, Watch::kInput);
            if (line.ReadChar(byte) != error::kNone || byte != 'a') ::_exit(11);
            ::alarm(3);
            caller.Machine().Wait(-1, Watch::kInput);
            if (!line.CharWaiting() || line.ReadChar(byte) != error::kNone || byte != 'b') ::_exit(12);
            ::_exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// After the BBS's SIGHUP a wait that does not look at the carrier (a pause, the sysop's
// chat) returns at once, and within half a second the platform ends the run itself:
// the BBS gets its node back whatever the door was doing.
TEST(LinuxPlatform, ACutOffCallersNodeIsFreedWithinASecondByAWaitThatIgnoresTheCarrier) {
    EXPECT_EXIT(
        {
            PtyCaller caller;
            if (!caller.Open()) ::_exit(10);
            ::raise(SIGHUP);
            auto started = std::chrono::steady_clock::now();
            while (std::chrono::steady_clock::now() - started < std::chrono::seconds(3))
                caller.Machine().Wait(200, Watch::kNothing);
            ::_exit(99);  // still running after three seconds
        },
        ::testing::ExitedWithCode(static_cast<int>(ExitStatus::kCarrierLost)), "");
}

}  // namespace
}  // namespace craps
