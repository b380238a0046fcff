// The built door played as callers play it, on a pty: a call that ends in the middle of a
// play never pays, one player is in the door on one node at a time, a held lock never
// keeps a node its caller has left, and the keys a terminal sends as sequences stay keys.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/numbers.h"
#include "game/player_file.h"
#include "startup/entry.h"
#include "tests/support/door_fixture.h"
#include "tests/support/door_process.h"
#include "tests/support/shell.h"
#include "tests/support/visit_prompts.h"

namespace craps::testing {
namespace {

using Clock = std::chrono::steady_clock;

const std::vector<std::string> kLosses = {
    "Aaaaahh, too bad, you lost, better luck next time.",
    "I guess the magic just wasn't there for that roll, you lose.",
    "Heheheheh. Guess the dice weren't rolling for you on that one!",
    "Luck ran out on this roll, you've lost.",
    "Hand over the chips, boy, you lost this roll.",
};
constexpr const char* kRefusedToday = "Hey guy! You've already had your plays today! Come back tomorrow!";

void SetMinutes(const TempDir& dir, const std::string& minutes) {
    std::string drop = dir.Read("DOOR.SYS");
    drop.replace(drop.find("\r\n30\r\n"), 6, "\r\n" + minutes + "\r\n");
    dir.Write("DOOR.SYS", drop);
}

// The number after a label in the text, from its last occurrence.
float NumberAfter(const std::string& text, const std::string& label) {
    std::size_t at = text.rfind(label);
    return at == std::string::npos ? -1 : NumberValue(text.substr(at + label.size()));
}

// A plain caller who plays bets of 10, covers no side bet, and stops where the case asks.
class Player {
public:
    explicit Player(DoorProcess& door) : door_(door) {}

    bool ReachesTheMenu() {
        return Await(kAnsiQuestion) && Type("n\r") && Await(kPressEnter) && Type("\r") && Await(kMenu);
    }

    // Plays until the bet of 10 just lost is on the screen (its result's pause).
    bool LosesABet() { return PlayUntil([this](std::size_t, const std::string& since) { return Lost(since); }); }
    // Plays until a come-out throw has set a point, at its press-ENTER prompt.
    bool HasAPointStanding() {
        return PlayUntil([this](std::size_t prompt, const std::string& since) {
            if (prompt != kPressEnter || since.find("YOUR TOTAL = ") == std::string::npos) return false;
            if (since.find("YOUR POINT IS: ") != std::string::npos) return false;
            int total = static_cast<int>(NumberAfter(since, "YOUR TOTAL = "));
            return total != 7 && total != 11 && total != 2 && total != 3 && total != 12;
        });
    }
    // The bank on the last bet screen.
    float Bank() const { return bank_; }

private:
    bool Await(Prompt prompt) { return door_.CallerAwaits({kPrompts[prompt]}, kStepSeconds) == 0u; }
    bool Type(const std::string& bytes) {
        door_.CallerTypes(bytes);
        return true;
    }
    bool Lost(const std::string& since) const {
        for (const std::string& line : kLosses)
            if (since.find(line) != std::string::npos) return true;
        return false;
    }
    bool PlayUntil(const std::function<bool(std::size_t, const std::string&)>& there) {
        door_.CallerTypes("p\r");
        std::vector<std::string> marks = kPrompts;
        marks.insert(marks.end(), kLosses.begin(), kLosses.end());
        for (int steps = 0; steps < 400; ++steps) {
            std::optional<std::size_t> seen = door_.CallerAwaits(marks, kStepSeconds);
            if (!seen) return false;
            const std::string& since = door_.CallerSince();
            if (there(*seen, since)) return true;
            if (*seen == kBet) {
                bank_ = NumberAfter(since, "You currently have $");
                door_.CallerTypes("10\r");
            } else if (*seen == kPressEnter) {
                door_.CallerTypes("\r");
            } else if (*seen == kCover) {
                door_.CallerTypes("n\r");
            } else if (*seen == kMenu || *seen == kAnsiQuestion) {
                return false;
            }
        }
        return false;
    }

    DoorProcess& door_;
    float bank_ = -1;
};

struct EndCase {
    const char* what;
    const char* minutes;
    bool atAPoint;  // else right after a lost bet
    // Ends the call; returns the exit status the door should give.
    std::function<int(DoorProcess&)> end;
    std::vector<std::string> settings = {};  // the door's environment
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.what; }

const EndCase kEnds[] = {
    {"HangUpAfterALostBet", "30", false,
     [](DoorProcess& door) {
         door.HangUp();
         return 3;
     }},
    {"HangUpAtAStandingPoint", "30", true,
     [](DoorProcess& door) {
         door.HangUp();
         return 3;
     }},
    {"SigtermAtAStandingPoint", "30", true,
     [](DoorProcess& door) {
         door.SignalDoor(SIGTERM);
         return 3;
     }},
    // Ctrl+C at the sysop's terminal ends the run at the next wait, past the door's exits.
    {"SysopsCtrlCAtAStandingPoint", "30", true,
     [](DoorProcess& door) {
         door.SysopPresses("C-c");
         return 130;
     }},
    // Two minutes allowed, one held back: the next line after the minute ends the visit.
    {"TimeLimitAtAStandingPoint", "2", true,
     [](DoorProcess& door) {
         std::this_thread::sleep_for(std::chrono::seconds(62));
         door.CallerTypes("\r");
         return 5;
     }},
    // The sysop's shortest idle limit: the caller leaves the dice on the screen.
    {"IdleLimitAtAStandingPoint", "30", true,
     [](DoorProcess& door) {
         EXPECT_TRUE(door.CallerSees("No input in 2 minutes! You will now be returned to the BBS.", 150));
         return 4;
     },
     {"CRAPS_IDLE=2"}},
};

class EndOfACall : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndOfACall, SavesThePlayAsTheDiceLeftItAndTheDailyLimitHolds) {
    const EndCase& c = GetParam();
    TempDir dir;
    WriteRemoteVisitFiles(dir, "NG");  // one play a day
    SetMinutes(dir, c.minutes);
    float expected = 0;
    {
        DoorProcess door(dir.Path(), "craps.cfg", true, 80, 25, c.settings);
        Player player(door);
        ASSERT_TRUE(player.ReachesTheMenu()) << door.CallerReceived();
        if (c.atAPoint) {
            ASSERT_TRUE(player.HasAPointStanding()) << door.CallerReceived();
            expected = player.Bank() - 10;  // lost as a seven would lose it
        } else {
            ASSERT_TRUE(player.LosesABet()) << door.CallerReceived();
            expected = player.Bank() - 10;
        }
        int status = c.end(door);
        EXPECT_EQ(door.WaitForExit(10), status);
    }
    PlayerRecord record = DecodeRecord(dir.Read(kPlayerFile));
    EXPECT_EQ(NumberValue(record.bank), expected);
    EXPECT_EQ(record.plays, 1);

    // The same caller again the same day: the one play of the day is used.
    DoorProcess again(dir.Path(), "craps.cfg");
    Player player(again);
    ASSERT_TRUE(again.CallerAwaits({kPrompts[kAnsiQuestion]}, kStepSeconds));
    again.CallerTypes("n\r");
    ASSERT_TRUE(again.CallerAwaits({kPrompts[kPressEnter]}, kStepSeconds));
    again.CallerTypes("\r");
    EXPECT_TRUE(again.CallerSees(kRefusedToday, kStepSeconds)) << again.CallerReceived();
    again.CallerTypes("\r");
    EXPECT_EQ(again.WaitForExit(kStepSeconds), 0);
    EXPECT_EQ(NumberValue(DecodeRecord(dir.Read(kPlayerFile)).bank), expected);
}

INSTANTIATE_TEST_SUITE_P(Ways, EndOfACall, ::testing::ValuesIn(kEnds),
                         [](const ::testing::TestParamInfo<EndCase>& param) { return std::string(param.param.what); });

TEST(OneNode, ASecondNodeIsRefusedAndAKilledNodeLetsThePlayerIn) {
    TempDir dir;
    WriteRemoteVisitFiles(dir, "NG");
    {
        DoorProcess first(dir.Path(), "craps.cfg");
        Player player(first);
        ASSERT_TRUE(player.ReachesTheMenu()) << first.CallerReceived();
        {
            DoorProcess second(dir.Path(), "craps.cfg");
            ASSERT_TRUE(second.CallerAwaits({kPrompts[kAnsiQuestion]}, kStepSeconds));
            second.CallerTypes("n\r");
            ASSERT_TRUE(second.CallerAwaits({kPrompts[kPressEnter]}, kStepSeconds));
            second.CallerTypes("\r");
            EXPECT_TRUE(second.CallerSees(kInTheDoorElsewhere, kStepSeconds)) << second.CallerReceived();
            EXPECT_EQ(second.WaitForExit(kStepSeconds), 1);
            EXPECT_EQ(second.CallerReceived().find("Enter Choice"), std::string::npos);
        }
        // The first node plays on: a bet, then Q, and its result is what the file keeps.
        ASSERT_TRUE(player.LosesABet()) << first.CallerReceived();
        float bank = player.Bank() - 10;
        ASSERT_TRUE(first.CallerAwaits({kPrompts[kBet]}, kStepSeconds));
        first.CallerTypes("q\r");
        ASSERT_TRUE(first.CallerAwaits({kPrompts[kPressEnter]}, kStepSeconds));
        first.CallerTypes("\r");
        EXPECT_EQ(first.WaitForExit(kStepSeconds), 0);
        PlayerRecord record = DecodeRecord(dir.Read(kPlayerFile));
        EXPECT_EQ(NumberValue(record.bank), bank);
        EXPECT_EQ(record.plays, 1);
    }

    // A node killed outright holds nothing: the player's next visit starts.
    TempDir fresh;
    WriteRemoteVisitFiles(fresh, "NG");
    DoorProcess killed(fresh.Path(), "craps.cfg");
    Player victim(killed);
    ASSERT_TRUE(victim.ReachesTheMenu()) << killed.CallerReceived();
    killed.SignalDoor(SIGKILL);
    killed.WaitForExit(kStepSeconds);
    DoorProcess next(fresh.Path(), "craps.cfg");
    Player caller(next);
    EXPECT_TRUE(caller.ReachesTheMenu()) << next.CallerReceived();
}

TEST(HeldLock, AVisitWaitingForItEndsAtOnceOnAHangUpAndOnSigterm) {
    for (bool hangUp : {true, false}) {
        SCOPED_TRACE(hangUp ? "a hang-up" : "SIGTERM");
        TempDir dir;
        WriteRemoteVisitFiles(dir, "NG");
        // Another program holds the player file for 40 seconds.
        std::string holder = "cd " + Quote(dir.Path()) + " && (flock -x CRAPSUSR.DAT sleep 40 & echo $! > holder.pid)";
        ASSERT_EQ(std::system(holder.c_str()), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        DoorProcess door(dir.Path(), "craps.cfg");
        ASSERT_TRUE(door.CallerAwaits({kPrompts[kAnsiQuestion]}, kStepSeconds));
        door.CallerTypes("n\r");
        ASSERT_TRUE(door.CallerAwaits({kPrompts[kPressEnter]}, kStepSeconds));
        door.CallerTypes("\r");
        // The door now waits for the lock.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        EXPECT_FALSE(door.WaitForExit(0).has_value()) << "it waits";
        auto started = Clock::now();
        if (hangUp)
            door.HangUp();
        else
            door.SignalDoor(SIGTERM);
        std::optional<int> status = door.WaitForExit(20);
        auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
        std::cout << (hangUp ? "hang-up" : "SIGTERM") << " while waiting for a held lock: ended in " << took.count()
                  << " ms\n";
        EXPECT_EQ(status, 3);
        EXPECT_LT(took, std::chrono::seconds(5));
        // The holder and the sleep it started, by their ids.
        std::string kill = "pid=$(cat " + Quote(dir.File("holder.pid")) + "); kill $(pgrep -P $pid) $pid 2>/dev/null; true";
        (void)!std::system(kill.c_str());
    }
}

TEST(SequenceKeys, AtTheMenuAndTheBetPromptAreNeitherEchoedNorBet) {
    TempDir dir;
    WriteRemoteVisitFiles(dir, "NG");
    DoorProcess door(dir.Path(), "craps.cfg");
    Player player(door);
    ASSERT_TRUE(player.ReachesTheMenu());
    // F10, Alt+d and F7 at the menu, then ENTER: the menu again.
    door.CallerTypes("\x1b[21~\x1b" "d\x1b[18~\r");
    ASSERT_TRUE(door.CallerAwaits({kPrompts[kMenu]}, kStepSeconds));
    EXPECT_EQ(door.CallerSince().find("[21~"), std::string::npos) << door.CallerSince();
    door.CallerTypes("p\r");
    ASSERT_TRUE(door.CallerAwaits({kPrompts[kBet]}, kStepSeconds));
    // F10 and the arrows at the bet prompt, then ENTER: no bet, no roll.
    door.CallerTypes("\x1b[21~\x1b[A\x1bOB\x1b[1;5C\r");
    ASSERT_TRUE(door.CallerAwaits({kPrompts[kBet]}, kStepSeconds));
    const std::string since = door.CallerSince();
    EXPECT_EQ(since.find("~"), std::string::npos) << since;
    EXPECT_EQ(since.find("YOUR TOTAL"), std::string::npos) << since;
    EXPECT_NE(since.find("Rolls:  25"), std::string::npos) << since;
    door.HangUp();
    door.WaitForExit(kStepSeconds);
}

}  // namespace
}  // namespace craps::testing
