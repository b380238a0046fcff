// A caller who hangs up in the waits that the scripted line shows best: the modem holding
// clear-to-send low, and the pauses of seconds after a result.
#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <string>

#include "game/craps.h"
#include "game/player_file.h"
#include "terminal/input.h"
#include "terminal/time_limit.h"
#include "tests/support/door_fixture.h"
#include "tests/support/game_fixture.h"

namespace craps {
namespace {

// On a pty the line is always clear to send, so the wait for a modem that holds CTS low
// is shown on the scripted line: the caller hangs up while a prompt waits to be sent.
class HangUpWhileCtsIsLow : public testing::DoorTest {};

TEST_F(HangUpWhileCtsIsLow, EndsTheWaitAndTheVisitAtOnceWithNothingSent) {
    StartRemoteVisit(/*ansi=*/false);
    platform.line.status = modem::kCarrierDetect;  // no handshake line up
    platform.HangUpAfter(30);
    double started = platform.clock.Seconds();
    auto ended = RunToEnd([&] {
        ReadInput(door, kLongestAnswer, "Enter Choice: ");
    });
    EXPECT_EQ(ended, ExitStatus::kCarrierLost);
    double waited = platform.clock.Seconds() - started;
    std::cout << "hang-up while CTS is low: ended " << (waited - 30) * 1000 << " ms (scripted clock) after it\n";
    EXPECT_GE(waited, 30);
    EXPECT_LT(waited, 30.1);
    EXPECT_EQ(TakeSent(), "") << "the prompt never went out";
    EXPECT_FALSE(dir.Exists(kPlayerFile));
    EXPECT_FALSE(dir.Exists("door.ERR"));
}

// The pauses of seconds after a result, on the scripted platform: a hang-up in one ends the
// visit at once, and the play is saved as it stood: hanging up on the bad news does not
// keep the lost bank, nor on the good news lose the won one.
class HangUpInAPause : public testing::GameTest {};

TEST_F(HangUpInAPause, EndsAtOnceAndKeepsWhatThePlayHadSettled) {
    const struct {
        const char* what;
        const char* bank;   // at the start
        int bets;           // of 10 each, every one a 7; the last is the whole bank when broke
        bool broke;
        double hangUpAt;    // inside the pause after the last result
        const char* saved;  // the bank in the file afterwards
    } cases[] = {
        {"after a won bet", " 250", 1, false, 1.0, " 260"},
        {"after going broke", " 100", 1, true, 1.0, "0"},
        {"after the last of the rolls", " 250", 25, false, 25 * 1.75 + 1.0, " 740"},
    };
    for (const auto& c : cases) {
        testing::TempDir fresh;
        FakePlatform node(fresh.Path());
        Door visit(node);
        node.clock.Set(1991, 3, 15, 10, 0, 0);
        visit.session.callerName = "Jane Caller";
        visit.session.isLocal = false;
        visit.session.playsPerDay = "3";
        visit.session.minutesLeft = "60";
        node.line.Open("COM1:2400,N,8,1,CS,DS,CD");
        visit.portOpen = true;
        fresh.Write(kPlayerFile, EncodeRecord({PlayerKey("Jane Caller"), "03-15-1991", 0, c.bank}));
        StartTimeLimit(visit);
        FindOrCreatePlayer(visit);
        ApplyDailyLimit(visit);
        std::string keys;
        for (int bet = 1; bet <= c.bets; ++bet) {
            // The last of 25 bets must be at least half the bank.
            keys += c.broke ? "100\r\r" : bet == 25 ? "250\r\r" : "10\r\r";
            node.random.QueueDie(c.broke ? 1 : 3);
            node.random.QueueDie(c.broke ? 1 : 4);
            node.random.Queue({0.1f});
        }
        node.CallerTypes(keys);
        node.HangUpAfter(c.hangUpAt);
        double started = node.clock.Seconds();
        std::optional<ExitStatus> ended;
        try {
            PlayCraps(visit);
        } catch (const VisitEnded& end) {
            ended = end.status;
        }
        EXPECT_EQ(ended, ExitStatus::kCarrierLost) << c.what;
        double took = node.clock.Seconds() - started - c.hangUpAt;
        EXPECT_GE(took, 0) << c.what;
        EXPECT_LT(took, 0.01) << c.what << ": ended " << took << " s after the hang-up";
        EXPECT_EQ(DecodeRecord(fresh.Read(kPlayerFile)).bank, FitField(c.saved, kBankWidth)) << c.what;
    }
}

}  // namespace
}  // namespace craps
