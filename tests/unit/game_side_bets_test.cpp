/*
 * Checks the side bets offered to a player once a point stands: how many offers appear, what stake
 * they name and how a covered one changes the bank. The first two tests fill door.play by hand,
 * script the offers and the caller's keys, and call OfferSideBets directly. The last plays a whole
 * visit from a filed player to the stored record. The keys and random numbers must be scripted
 * before the call that uses them.
 */
#include <gtest/gtest.h>

#include "common/numbers.h"
#include "game/side_bets.h"
#include "tests/support/game_fixture.h"

namespace craps::testing {
namespace {

// Stops before the amount, so that Count finds an offer whatever its stake.
const std::string kOffer = "Another gambler wants to place a sidebet of $";

std::size_t Count(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

TEST_F(GameTest, SideBetOffersAreMadeWhileTheyCanBePaid) {
    const struct {
        float bank, bet, point;
        int offers;
        const char* answers;
        // Offers the caller sees, which can be fewer than those scripted: with 200 in the bank, a
        // bet of 100 and one cover of 100 leave 0, so the second is not shown.
        std::size_t shown;
        float coverCost, sideWinnings;
    } cases[] = {
        {100, 60, 6, 2, "", 0, 0, 0},             // 100 - 60 is less than 60
        {200, 100, 4, 2, "y\r", 1, 100, 200},     // covering the first leaves too little
        {200, 100, 4, 2, "n\ry\r", 2, 100, 200},  // declining it does not
        {200, 100, 4, 2, "n\rn\r", 2, 0, 0},
        {500, 100, 9, 2, "y\rY\r", 2, 200, 300},
        {500, 100, 8, 1, "y\r", 1, 100, 100},
        {500, 100, 8, 0, "", 0, 0, 0},
        {500, 100, 10, 1, "Y\r", 1, 100, 200},
        {500, 100, 10, 1, "yes\r", 1, 0, 0},
        {500, 100, 10, 1, "n\r", 1, 0, 0},
        {500, 100, 10, 1, "\r", 1, 0, 0},
        {500, 100, 10, 1, " y\r", 1, 0, 0},
    };
    StartCaller();
    for (const auto& c : cases) {
        // A fresh state for each row, or the cover cost and winnings of the row before would add
        // to this one's.
        door.play = PlayState{};
        door.play.bank = c.bank;
        door.play.bet = c.bet;
        door.play.point = c.point;
        Offers(c.offers);
        platform.CallerTypes(c.answers);
        OfferSideBets(door);
        std::string sent = TakeSent();
        std::string why = NumberText(c.bank) + NumberText(c.bet) + " on" + NumberText(c.point) + " answering " + c.answers;
        EXPECT_EQ(Count(sent, kOffer), c.shown) << why;
        EXPECT_EQ(door.play.coverCost, c.coverCost) << why;
        EXPECT_EQ(door.play.sideWinnings, c.sideWinnings) << why;
        // Holds for the rows with unseen offers too: their random numbers are used up all the
        // same.
        EXPECT_EQ(platform.random.Left(), 0u) << why;
    }
}

// The stake is 3 to 2 on 5 and 9, double on 4 and 10, even on 6 and 8. Fractions are cut, not
// rounded: 12.5 on a 5 gives 18.75, shown as 18.
TEST_F(GameTest, SideBetStakeDependsOnThePoint) {
    const struct {
        float point, bet;
        const char* stake;
    } cases[] = {{5, 25, " 37"}, {9, 25, " 37"}, {10, 25, " 50"}, {4, 25, " 50"},
                 {8, 25, " 25"}, {6, 25, " 25"}, {5, 12.5f, " 18"}, {4, 12.5f, " 25"}};
    StartCaller();
    for (const auto& c : cases) {
        door.play = PlayState{};
        door.play.bank = 1000;
        door.play.bet = c.bet;
        door.play.point = c.point;
        Offers(1);
        platform.CallerTypes("n\r");
        OfferSideBets(door);
        EXPECT_EQ(TakeSent(), kOffer + c.stake + ".\r\nIt will cost you $" + NumberText(c.bet) +
                                  " to cover his bet if you lose.\r\nDo you cover? (y/N): n\r\n")
            << c.point << " with " << c.bet;
    }
}

struct CoveredCase {
    const char* name;
    int pointFirst, pointSecond;
    // The bank stored at the end, from 250: a made point gives 250 + 100 + 200 = 550, a seven 250
    // - 100 - 100 = 50.
    float bank;
};

class CoveredSideBet : public GameTest, public ::testing::WithParamInterface<CoveredCase> {};

TEST_P(CoveredSideBet, IsSettledWithTheBet) {
    const CoveredCase& c = GetParam();
    StartCaller();
    FilePlayer("Jane Caller", " 250");
    EnterGame();
    // The come-out throw makes 4 the point; the offer and the deciding throw follow in the order
    // the game draws them.
    Dice(2, 2);
    Offers(1);
    Dice(c.pointFirst, c.pointSecond);
    Pick();
    platform.CallerTypes("100\r\ry\r\rq\r\r");
    EXPECT_EQ(Play(), ExitStatus::kReturned);
    EXPECT_EQ(platform.random.Left(), 0u);
    EXPECT_EQ(NumberValue(Stored(1).bank), c.bank);
    // The offer comes below the come-out throw, after its ENTER.
    std::string sent = TakeSent();
    std::size_t total = sent.find("YOUR TOTAL =  4\r\n");
    ASSERT_NE(total, std::string::npos);
    std::size_t enter = sent.find("continue <--", total);
    ASSERT_NE(enter, std::string::npos);
    EXPECT_LT(enter, sent.find(kOffer + " 200.", total));
}

// The lambda names each test after its case, so the names must differ and hold no blanks.
INSTANTIATE_TEST_SUITE_P(Point4, CoveredSideBet,
                         ::testing::Values(CoveredCase{"Made", 1, 3, 550}, CoveredCase{"SevenOut", 4, 3, 50}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace craps::testing
