// A caller who hangs up at any kind of wait of the door: the built program on a pty ends
// within a second, saves a play under way as the dice left it (and nothing else), gives
// the sysop's terminal back and leaves the files whole.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/numbers.h"
#include "game/player_file.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "terminal/time_limit.h"
#include "tests/support/door_fixture.h"
#include "tests/support/door_process.h"
#include "tests/support/game_fixture.h"

namespace craps {
namespace {

using testing::DoorProcess;
using testing::TempDir;
using Clock = std::chrono::steady_clock;

const std::vector<std::string> kOutcomes = {
    "You won, you lucky dog! How about that!",
    "Oh boy, you've won again!",
    "Hey sucker! You won again, how about giving the bones a break!",
    "Okay so you won, wait'll next time! Then we'll see...",
    "Congratulations, you have just won again....",
    "Aaaaahh, too bad, you lost, better luck next time.",
    "I guess the magic just wasn't there for that roll, you lose.",
    "Heheheheh. Guess the dice weren't rolling for you on that one!",
    "Luck ran out on this roll, you've lost.",
    "Hand over the chips, boy, you lost this roll.",
};

constexpr const char* kBetPrompt = "to Quit > ";
constexpr const char* kPressEnter = "to continue <--";
constexpr const char* kCover = "Do you cover? (y/N): ";

// The caller's side of a visit, reading what the door sends in order.
class Caller {
public:
    explicit Caller(DoorProcess& door) : door_(door) {}

    // Waits for the first of the texts that comes after what was read so far, and reads
    // past it; nullopt when none comes in time.
    std::optional<std::string> Next(const std::vector<std::string>& texts, double seconds = 10) {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            const std::string& received = door_.CallerReceived();
            std::size_t best = std::string::npos;
            const std::string* first = nullptr;
            for (const std::string& text : texts) {
                std::size_t at = received.find(text, read_);
                if (at < best) {
                    best = at;
                    first = &text;
                }
            }
            if (first != nullptr) {
                read_ = best + first->size();
                return *first;
            }
            if (Clock::now() > deadline) return std::nullopt;
            door_.CallerSees("\x01 nothing the door sends", 0.02);  // takes in what has come
        }
    }
    bool Sees(const std::string& text) { return Next({text}).has_value(); }
    void Types(const std::string& bytes) { door_.CallerTypes(bytes); }

    // Through the ANSI question and the title to the main menu, the player looked up.
    bool ReachesTheMenu() {
        if (!Sees("Do you wish to use ANSI graphics? (Y/N): ")) return false;
        Types("n\r");
        if (!Sees(kPressEnter)) return false;
        Types("\r");
        return Sees("Enter Choice: ");
    }

    // Plays bets of 1 until the door stands at the wait asked for: a result just shown
    // (the pause after it), or the side-bet question. False when it did not come in
    // 25 bets.
    bool PlaysUntil(const std::string& wait) {
        Types("p\r");
        std::vector<std::string> marks = kOutcomes;
        marks.insert(marks.end(), {kBetPrompt, kPressEnter, kCover});
        for (int bets = 0; bets < 25;) {
            std::optional<std::string> seen = Next(marks);
            if (!seen) return false;
            if (*seen == wait) return true;
            if (*seen == kBetPrompt) {
                Types("1\r");
                ++bets;
            } else if (*seen == kPressEnter) {
                Types("\r");
            } else if (*seen == kCover) {
                Types("n\r");
            } else if (wait == "result") {
                // The result's line, then an empty line, and the pause begins.
                return Sees("\r\n\r\n");
            }
        }
        return false;
    }

private:
    DoorProcess& door_;
    std::size_t read_ = 0;
};

struct HangUpCase {
    const char* wait;
    bool inPlay;  // the caller chose Play: the play is saved and counted
    // Brings the visit to the wait; false when it could not.
    std::function<bool(DoorProcess&, Caller&)> reach;
    // What happens between the hang-up and the moment timed (the sysop leaving the shell).
    std::function<void(DoorProcess&)> afterHangUp;
};

void PrintTo(const HangUpCase& c, std::ostream* out) { *out << c.wait; }

void Nothing(DoorProcess&) {}

const HangUpCase kCases[] = {
    {"the main menu prompt", false, [](DoorProcess&, Caller& caller) { return caller.ReachesTheMenu(); }, Nothing},
    {"the bet prompt", true,
     [](DoorProcess&, Caller& caller) {
         if (!caller.ReachesTheMenu()) return false;
         caller.Types("p\r");
         return caller.Sees(kBetPrompt);
     },
     Nothing},
    {"the press-ENTER prompt after a throw", true,
     [](DoorProcess&, Caller& caller) {
         if (!caller.ReachesTheMenu()) return false;
         caller.Types("p\r");
         if (!caller.Sees(kBetPrompt)) return false;
         caller.Types("1\r");
         return caller.Sees("YOUR TOTAL = ") && caller.Sees(kPressEnter);
     },
     Nothing},
    {"the pause after a result", true,
     [](DoorProcess&, Caller& caller) { return caller.ReachesTheMenu() && caller.PlaysUntil("result"); }, Nothing},
    {"the side-bet question", true,
     [](DoorProcess&, Caller& caller) { return caller.ReachesTheMenu() && caller.PlaysUntil(kCover); }, Nothing},
    {"a chat with the sysop", false,
     [](DoorProcess& door, Caller& caller) {
         if (!caller.ReachesTheMenu()) return false;
         door.SysopPresses("F7");
         if (!caller.Sees("Hello JANE CALLER")) return false;
         caller.Types("hi");
         return caller.Sees("hi");
     },
     Nothing},
    {"the return from the sysop's shell", false,
     [](DoorProcess& door, Caller& caller) {
         if (!caller.ReachesTheMenu()) return false;
         door.SysopPresses("M-d");
         // The shell has the terminal once the door has left the alternate screen.
         if (!caller.Sees("Sysop has dropped to DOS.  Please wait a sec...")) return false;
         for (int tries = 0; tries < 100 && door.HoldsTerminal(); ++tries)
             std::this_thread::sleep_for(std::chrono::milliseconds(50));
         return !door.HoldsTerminal();
     },
     [](DoorProcess& door) {
         std::this_thread::sleep_for(std::chrono::milliseconds(200));
         door.SysopTypes("exit");
         door.SysopPresses("Enter");
     }},
};

// The bank the play is saved with when the caller hangs up at the wait, from what the
// caller was shown: the last bet screen's bank, and the bet of 1 as it stood.
float BankSaved(const std::string& received, const std::string& wait) {
    std::size_t screen = received.rfind("You currently have $");
    if (screen == std::string::npos) return -1;
    float bank = NumberValue(received.substr(screen + 20));
    std::string after = received.substr(screen);
    if (wait == "the bet prompt") return bank;
    if (wait == "the pause after a result") {
        for (std::size_t line = 0; line < 5; ++line)
            if (after.find(kOutcomes[line]) != std::string::npos) return bank + 1;
        return bank - 1;
    }
    if (wait == "the press-ENTER prompt after a throw") {
        float total = NumberValue(after.substr(after.rfind("YOUR TOTAL = ") + 13));
        return total == 7 || total == 11 ? bank + 1 : bank - 1;
    }
    return bank - 1;  // the side-bet question: a point stands, nothing covered
}

class HangUp : public ::testing::TestWithParam<HangUpCase> {};

TEST_P(HangUp, EndsTheVisitAtOnceAndLeavesNoRecordButTheLookupsAndTheTerminalAsItWas) {
    const HangUpCase& c = GetParam();
    TempDir dir;
    WriteRemoteVisitFiles(dir, "NG");
    DoorProcess door(dir.Path(), "craps.cfg");
    Caller caller(door);
    ASSERT_TRUE(c.reach(door, caller)) << c.wait << ": the caller got " << door.CallerReceived();

    door.HangUp();
    c.afterHangUp(door);
    auto started = Clock::now();
    std::optional<int> status = door.WaitForExit(5);
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    std::cout << "hang-up at " << c.wait << ": ended in " << took.count() << " ms\n";
    EXPECT_EQ(status, 3) << c.wait;
    EXPECT_LT(took, std::chrono::seconds(1)) << c.wait;
    EXPECT_FALSE(door.HoldsTerminal()) << c.wait;

    // Out of play, only the record the lookup filed: the new player with $250 and no
    // plays. In play, the play counted and the bank as the dice left it.
    std::string records = dir.Read(kPlayerFile);
    ASSERT_EQ(records.size(), kRecordLength) << c.wait;
    PlayerRecord record = DecodeRecord(records);
    std::string bank = c.inPlay ? NumberText(BankSaved(door.CallerReceived(), c.wait)) : " 250";
    EXPECT_EQ(EncodeRecord(record), EncodeRecord({PlayerKey("Jane Caller"), record.date, c.inPlay ? 1.0f : 0.0f, bank}))
        << c.wait;
    EXPECT_FALSE(dir.Exists("door.ERR")) << c.wait;
    EXPECT_FALSE(dir.Exists("SCORES.TXT")) << c.wait;
}

INSTANTIATE_TEST_SUITE_P(AtEveryWait, HangUp, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HangUpCase>& param) {
                             std::string name;
                             for (const char* c = param.param.wait; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
}  // namespace craps
