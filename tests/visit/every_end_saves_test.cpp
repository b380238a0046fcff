// A play that ends any other way than through the game (a hang-up, the idle limit, the time
// limit, the sysop's F10, a failure) is saved on the way out as the game's own ends save
// it: the bank as settled, a bet whose point stands lost as a seven would lose it, and the
// play counted. A visit that never reached Play counts nothing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <optional>
#include <string>

#include "common/numbers.h"
#include "game/craps.h"
#include "game/player_file.h"
#include "startup/main_menu.h"
#include "sysop/arm_keys.h"
#include "terminal/lock_wait.h"
#include "terminal/output.h"
#include "tests/support/game_fixture.h"

namespace craps::testing {
namespace {

class EveryEnd;

struct EndCase {
    const char* what;
    const char* keys;                       // the caller's, all typed at the start
    std::function<void(EveryEnd&)> script;  // the draws, and what ends the visit
    ExitStatus ended;
    const char* bank;  // stored afterwards, from 250 and bets of 100
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.what; }

class EveryEnd : public GameTest, public ::testing::WithParamInterface<EndCase> {
public:
    void Dice(int first, int second) { GameTest::Dice(first, second); }
    void Offers(int count) { GameTest::Offers(count); }
    void Pick() { GameTest::Pick(); }
    FakePlatform& Platform() { return platform; }
    Door& TheDoor() { return door; }
};

// No side bets on a point, then the next throw's press-ENTER prompt.
void PointOf4(EveryEnd& t) {
    t.Dice(2, 2);
    t.Offers(0);
    t.Dice(2, 3);
}

const EndCase kCases[] = {
    {"a hang-up at the bet prompt", "",
     [](EveryEnd& t) { t.Platform().HangUpAfter(1); }, ExitStatus::kCarrierLost, " 250"},
    {"a hang-up in the pause after a lost bet", "100\r\r",
     [](EveryEnd& t) {
         t.Dice(1, 1);
         t.Pick();
         t.Platform().HangUpAfter(1);
     },
     ExitStatus::kCarrierLost, " 150"},
    {"a hang-up on seeing a seven come out", "100\r",
     [](EveryEnd& t) {
         t.Dice(3, 4);
         t.Platform().HangUpAfter(1);
     },
     ExitStatus::kCarrierLost, " 350"},
    {"a hang-up on seeing craps come out", "100\r",
     [](EveryEnd& t) {
         t.Dice(1, 2);
         t.Platform().HangUpAfter(1);
     },
     ExitStatus::kCarrierLost, " 150"},
    {"a hang-up at a standing point", "100\r\r",
     [](EveryEnd& t) {
         PointOf4(t);
         t.Platform().HangUpAfter(1);
     },
     ExitStatus::kCarrierLost, " 150"},
    // The covered side bet is lost with the bet: 250 - 100 - 100.
    {"a hang-up at a standing point with a side bet covered", "100\r\ry\r",
     [](EveryEnd& t) {
         t.Dice(2, 2);
         t.Offers(1);
         t.Dice(2, 3);
         t.Platform().HangUpAfter(1);
     },
     ExitStatus::kCarrierLost, " 50"},
    {"a hang-up on seeing the point made", "100\r\r",
     [](EveryEnd& t) {
         t.Dice(2, 2);
         t.Offers(0);
         t.Dice(1, 3);
         t.Platform().HangUpAfter(1);
     },
     ExitStatus::kCarrierLost, " 350"},
    {"the idle limit at a side-bet offer", "100\r\r",
     [](EveryEnd& t) {
         t.Dice(2, 2);
         t.Offers(1);
     },
     ExitStatus::kIdle, " 150"},
    {"the idle limit at a standing point", "100\r\r",
     PointOf4, ExitStatus::kIdle, " 150"},
    // ENTER after the deadline: the next throw's first line ends the visit.
    {"the time limit at a standing point", "100\r\r",
     [](EveryEnd& t) {
         PointOf4(t);
         t.TheDoor().clock.visitDeadline = 10 * 3600 + 60;
         t.Platform().CallerTypes("\r", 120);
     },
     ExitStatus::kTimeUp, " 150"},
    {"the sysop's F10 at a standing point", "100\r\r",
     [](EveryEnd& t) {
         PointOf4(t);
         ArmSysopKeys(t.TheDoor());
         t.Platform().PressLocal(SpecialKey(scan::kF10), 1);
     },
     ExitStatus::kSysopKick, " 150"},
    // The same throws read in words, on plain screens.
    {"a hang-up on seeing a seven come out, in words", "100\r",
     [](EveryEnd& t) {
         t.TheDoor().session.plainScreens = true;
         t.Dice(3, 4);
         t.Platform().HangUpAfter(1);
     },
     ExitStatus::kCarrierLost, " 350"},
    {"a hang-up on seeing the point made, in words", "100\r\r",
     [](EveryEnd& t) {
         t.TheDoor().session.plainScreens = true;
         t.Dice(2, 2);
         t.Offers(0);
         t.Dice(1, 3);
         t.Platform().HangUpAfter(1);
     },
     ExitStatus::kCarrierLost, " 350"},
    // Ten failed writes to the line: the error handler ends the visit.
    {"a failure of the line at a standing point", "100\r\r",
     [](EveryEnd& t) {
         PointOf4(t);
         t.Platform().At(1, [&t] { t.Platform().line.failWrites = 100; });
         t.Platform().CallerTypes("\r", 2);
     },
     ExitStatus::kFailure, " 150"},
};

TEST_P(EveryEnd, SavesTheBankAsSettledAndCountsThePlay) {
    const EndCase& c = GetParam();
    StartCaller(false, "1");
    FilePlayer("Jane Caller", " 250", "03-14-1991", 5);
    EnterGame();
    platform.CallerTypes(c.keys);
    c.script(*this);
    EXPECT_EQ(Play(), c.ended);
    EXPECT_EQ(platform.random.Left(), 0u) << "every scripted draw is used, and no other";
    PlayerRecord stored = Stored(1);
    EXPECT_EQ(stored.bank, FitField(c.bank, kBankWidth));
    EXPECT_EQ(stored.plays, 1);
    EXPECT_EQ(stored.date, "03-15-1991");
    EXPECT_EQ(door.visit.endBank, NumberValue(c.bank)) << "the visit log tells the stored bank";

    // Calling again the same day with one play a day: refused.
    Door again(platform);
    again.session = door.session;
    again.session.callerName = "Jane Caller";
    FindOrCreatePlayer(again);
    EXPECT_FALSE(ApplyDailyLimit(again));
}

INSTANTIATE_TEST_SUITE_P(OfAPlay, EveryEnd, ::testing::ValuesIn(kCases), [](const ::testing::TestParamInfo<EndCase>& param) {
    std::string name;
    for (const char* c = param.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
});

// Another program holds the player file as the line drops: the way out waits a second
// for it, then tells the sysop what the record should have held.
TEST_F(GameTest, APlayThatCannotBeSavedOnTheWayOutIsToldInTheErrorLog) {
    StartCaller(false, "1");
    FilePlayer("Jane Caller", " 250", "03-14-1991", 5);
    EnterGame();
    WatchLockWaits(door);
    platform.CallerTypes("100\r\r");
    Dice(2, 2);
    Offers(0);
    Dice(2, 3);
    int held = -1;
    platform.At(1, [&] {
        held = ::open(dir.File(kPlayerFile).c_str(), O_RDWR);
        ::flock(held, LOCK_EX);
        platform.line.status &= static_cast<std::uint8_t>(~modem::kCarrierDetect);
    });
    double start = platform.clock.Seconds();
    EXPECT_EQ(Play(), ExitStatus::kCarrierLost);
    double took = platform.clock.Seconds() - start;
    ::close(held);
    EXPECT_GT(took, 1 + kLockWaitOnTheWayOutSeconds);
    EXPECT_LT(took, 1 + kLockWaitOnTheWayOutSeconds + 0.5);
    EXPECT_EQ(Stored(1).plays, 5) << "the file as it was";
    const std::string said =
        "player file CRAPSUSR.DAT: locked by another program; the play of Jane Caller was not saved (bank 150, plays 1 on "
        "03-15-1991)";
    EXPECT_NE(dir.Read("door.ERR").find(said), std::string::npos) << dir.Read("door.ERR");
    ASSERT_FALSE(platform.warnings.empty());
    EXPECT_EQ(platform.warnings.back(), said);
}

TEST_F(GameTest, AVisitThatEndsBeforePlayCountsNothing) {
    StartCaller(false, "1");
    FilePlayer("Jane Caller", " 400", "03-15-1991", 0);
    EnterGame();
    // A look at the scores, then the line drops at the menu.
    platform.CallerTypes("v\r\r");
    platform.HangUpAfter(5);
    EXPECT_EQ(RunToEnd([this] { MainMenu(door); }), ExitStatus::kCarrierLost);
    PlayerRecord stored = Stored(1);
    EXPECT_EQ(stored.bank, FitField(" 400", kBankWidth));
    EXPECT_EQ(stored.plays, 0);
}

}  // namespace
}  // namespace craps::testing
