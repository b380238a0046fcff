/*
 * Plays whole games of craps from scripted keys and scripted dice, then checks the text sent to
 * the caller and the record left in the player file. A test first files and admits a caller, then
 * queues the caller's keys and the random draws in the order the game will take them, and only
 * then runs the play to its end. Keys and draws are queued apart but must agree: a missing ENTER
 * or a surplus draw shows up as a wrong ending or as draws left over. The last test needs no
 * caller and checks the come-out and point rules directly for every total of two dice.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/numbers.h"
#include "game/craps.h"
#include "terminal/output.h"
#include "terminal/time_limit.h"
#include "tests/support/game_fixture.h"

namespace craps {

namespace testing {
namespace {

const std::string kPrompt = "ENTER BET, <I> for Instructions, <S> for Scores or <Q> to Quit > ";
const std::string kHalfBank = "You must bet at least half of your account. ";
const std::string kLargestBetIsEnough = "You must bet at least $25000.";
// Appears once for each throw, so counting it in the sent text counts the throws.
const std::string kTotal = "YOUR TOTAL = ";

// The search resumes one character past the start of the last match, so overlapping matches would
// count separately.
std::size_t Count(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

class CrapsTest : public GameTest {
protected:
    // A player with this bank in the file, found and admitted.
    void Begin(const std::string& bank = " 250") {
        StartCaller();
        FilePlayer("Jane Caller", bank);
        EnterGame();
    }
    // Keys from the caller: answers, each ended by ENTER; ENTER alone answers a throw.
    void Answers(const std::string& keys) { platform.CallerTypes(keys); }
    // The throws of one bet: the dice, no side bets offered on a point, the outcome line.
    void Throws(const std::vector<std::pair<int, int>>& throws) {
        // Queues the draws in the order the game takes them. For 2+2 then 3+1 that is two dice,
        // the number of offers (none), two dice, and the pick of the outcome line. Only the first
        // throw can set a point, so the offers are queued there alone; a come-out of 7 goes
        // straight to the pick.
        for (std::size_t i = 0; i < throws.size(); ++i) {
            Dice(throws[i].first, throws[i].second);
            int total = throws[i].first + throws[i].second;
            if (i == 0 && ComeOut(total) == BetResult::kOpen) Offers(0);
        }
        Pick();
    }
    // Plays to the end and expects an orderly one, with every scripted draw used.
    std::string PlayToEnd() {
        EXPECT_EQ(Play(), ExitStatus::kReturned);
        EXPECT_EQ(platform.random.Left(), 0u) << "every scripted draw is used, and no other";
        return TakeSent();
    }
    // Compares by value, where a test that cares about the stored text compares the padded field
    // instead. The caller's record is number 1.
    float SavedBank() { return NumberValue(Stored(1).bank); }
};

TEST_F(CrapsTest, BetScreenOfAFreshPlay) {
    Begin();
    Answers("q\r\r");
    std::string sent = PlayToEnd();
    // After the blank row the status line's redraw leaves with the caller.
    EXPECT_EQ(sent.find(std::string(79, ' ') + "\r\n\r\nRolls:  25\r\nMax Bet = $25000\r\nYou currently have $ 250\r\n" +
                        kPrompt + "q\r\n"),
              0u)
        << sent;
    // The demand for half the bank belongs to the last roll; with 25 left it must not appear.
    EXPECT_EQ(sent.find(kHalfBank), std::string::npos);
    // Quitting saves the record with the visit counted.
    EXPECT_EQ(Stored(1).plays, 1);
    EXPECT_EQ(Stored(1).bank, FitField(" 250", kBankWidth));
}

// The first pair of dice is the come-out and the others are thrown for the point. A win leaves 350
// and a loss 150.
struct BetCase {
    const char* name;
    std::vector<std::pair<int, int>> throws;
    float bank;  // after a bet of 100 from 250
};

class Bets : public CrapsTest, public ::testing::WithParamInterface<BetCase> {};

TEST_P(Bets, SettleByTheRulesOfCraps) {
    const BetCase& c = GetParam();
    Begin();
    // One ENTER for each throw: a bet settled in four throws needs four before the q, or the q
    // would be taken while the bet is still running.
    Answers("100\r" + std::string(c.throws.size(), '\r') + "q\r\r");
    Throws(c.throws);
    std::string sent = PlayToEnd();
    EXPECT_EQ(SavedBank(), c.bank);
    EXPECT_EQ(Count(sent, kTotal), c.throws.size());
    // The point line stands over every throw after the come-out.
    EXPECT_EQ(Count(sent, "YOUR POINT IS: "), c.throws.size() - 1);
    EXPECT_EQ(sent.find("sidebet"), std::string::npos);
    EXPECT_NE(sent.find("You currently have $" + NumberText(c.bank)), std::string::npos);
    // A bet uses one roll however many throws it takes, so 25 becomes 24 even after four throws.
    EXPECT_NE(sent.find("Rolls:  24"), std::string::npos);
}

// Once a point stands, totals that would settle a come-out decide nothing: PointMade throws 4,
// then 3, then 11, then 4 again, and wins 250 + 100. A point is made by its total and not by its
// faces, as 4+5 followed by 6+3 shows.
INSTANTIATE_TEST_SUITE_P(Craps, Bets,
                         ::testing::Values(BetCase{"Seven", {{3, 4}}, 350}, BetCase{"Eleven", {{5, 6}}, 350},
                                           BetCase{"Two", {{1, 1}}, 150}, BetCase{"Three", {{2, 1}}, 150},
                                           BetCase{"Twelve", {{6, 6}}, 150},
                                           BetCase{"PointMade", {{2, 2}, {1, 2}, {5, 6}, {3, 1}}, 350},
                                           BetCase{"SevenOut", {{3, 3}, {4, 4}, {4, 3}}, 150},
                                           BetCase{"PointSevenThenPoint", {{4, 5}, {6, 3}}, 350}),
                         [](const auto& param) { return std::string(param.param.name); });

// With rollsUsed at 24 the next bet is the last of the 25, where the lower limit applies as well
// as the upper ones.
struct LimitCase {
    const char* name;
    const char* bank;
    float rollsUsed;
    const char* answer;
    bool accepted;
    float bankAfter;  // the throw, when there is one, is a winning 7
};

class BetLimits : public CrapsTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(BetLimits, AreTestedBeforeTheDiceRoll) {
    const LimitCase& c = GetParam();
    Begin(c.bank);
    door.play.rollsUsed = c.rollsUsed;
    // An accepted bet needs one more ENTER for its throw. A refused one goes straight back to the
    // bet prompt, which then reads the q.
    Answers(std::string(c.answer) + "\r" + (c.accepted ? "\r" : "") + "q\r\r");
    // A refused bet must draw nothing, so no dice are queued for it; queued ones would be left
    // over and fail the check in PlayToEnd.
    if (c.accepted) Throws({{3, 4}});
    std::string sent = PlayToEnd();
    EXPECT_EQ(Count(sent, kTotal), c.accepted ? 1u : 0u);
    EXPECT_EQ(SavedBank(), c.bankAfter);
    if (c.rollsUsed == 24) {
        EXPECT_NE(sent.find("Rolls:  1\r\n"), std::string::npos);
        // Above $50,000 half the bank is more than the largest bet: the largest is enough.
        bool rich = NumberValue(c.bank) > 50000;
        EXPECT_EQ(sent.find(kHalfBank) != std::string::npos, !rich) << c.name;
        EXPECT_EQ(sent.find(kLargestBetIsEnough + "\r\n") != std::string::npos, rich) << c.name;
    }
    // A refused bet shows the bet screen again; an accepted last bet ends the play.
    bool lastRollPlayed = c.accepted && c.rollsUsed == 24;
    EXPECT_EQ(Count(sent, kPrompt), lastRollPlayed ? 1u : 2u);
    EXPECT_EQ(sent.find("used up all your rolls") != std::string::npos, lastRollPlayed);
}

// The last-roll minimum is half the bank or $25000, whichever is less: 150 of 300 passes and 149
// does not, while 60000 needs 25000 and not 30000. The word "quit" is taken as a bet of nothing,
// so its winning 7 leaves 250 as it was; on the last roll a 0 is refused, being under half of 250.
INSTANTIATE_TEST_SUITE_P(
    Craps, BetLimits,
    ::testing::Values(LimitCase{"LargestBet", " 25000", 0, "25000", true, 50000},
                      LimitCase{"OverTheLargest", " 30000", 0, "25001", false, 30000},
                      LimitCase{"WholeBank", " 300", 0, "300", true, 600},
                      LimitCase{"OverTheBank", " 300", 0, "301", false, 300},
                      LimitCase{"LastRollUnderHalf", " 300", 24, "149", false, 300},
                      LimitCase{"LastRollHalf", " 300", 24, "150", true, 450},
                      LimitCase{"LastRollHalfOf50000", " 50000", 24, "25000", true, 75000},
                      LimitCase{"LastRollRichUnderTheLargest", " 60000", 24, "24999", false, 60000},
                      LimitCase{"LastRollRichTheLargest", " 60000", 24, "25000", true, 85000},
                      LimitCase{"Fraction", " 250", 0, "12.5", true, 262.5f},
                      LimitCase{"WordIsNoCommand", " 250", 0, "quit", true, 250},
                      LimitCase{"ZeroOnTheLastRoll", " 250", 24, "0", false, 250},
                      LimitCase{"Negative", " 250", 0, "-50", false, 250}),
    [](const auto& param) { return std::string(param.param.name); });

// Half a dollar on the points 5, 6, 8 and 9 makes stakes of $0 once rounded down: the
// gamblers who would offer them stay away, though the draw for how many there are is
// still made. On a 4 the stake is a whole $1 and is offered.
TEST_F(CrapsTest, NoSideBetOfNothingIsOffered) {
    Begin();
    std::string answers;
    for (int point : {5, 6, 8, 9, 4}) {
        // Splits the point into two dice, 5 into 2 and 3, 9 into 4 and 5. The same dice come again
        // after the offers, so every one of the five bets is won.
        Dice(point / 2, point - point / 2);
        Offers(2);
        Dice(point / 2, point - point / 2);
        Pick();
        answers += ".5\r\r\r";
    }
    // The last bet is the one on the 4. Its two closing ENTERs are cut off so that the answers to
    // its side-bet offers can come before the throw for the point.
    Answers(answers.substr(0, answers.size() - 2) + "n\rn\r\r\rq\r\r");
    std::string sent = PlayToEnd();
    EXPECT_EQ(Count(sent, "sidebet of $"), 2u) << sent;
    EXPECT_EQ(Count(sent, "sidebet of $ 1."), 2u);
    // Five won bets of .5 on 250; the refused side bets add nothing.
    EXPECT_EQ(SavedBank(), 252.5f);
}

TEST_F(CrapsTest, FractionIsKeptInTheSavedBank) {
    Begin();
    Answers("12.5\r\rq\r\r");
    Throws({{6, 1}});
    PlayToEnd();
    EXPECT_EQ(Stored(1).bank, FitField(" 262.5", kBankWidth));
}

class QuitLetters : public CrapsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(QuitLetters, QuitAndSave) {
    Begin(" 80");
    Answers(std::string(GetParam()) + "\r\r");
    std::string sent = PlayToEnd();
    EXPECT_EQ(Stored(1).bank, FitField(" 80", kBankWidth));
    EXPECT_EQ(Stored(1).plays, 1) << "the save happened";
    EXPECT_NE(sent.find("YOU HAVE $ 80"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Craps, QuitLetters, ::testing::Values("q", "Q"));

TEST_F(CrapsTest, InstructionsScoresAndEmptyAnswersComeBackToTheBetScreen) {
    Begin();
    // Two ENTERs for the two pages of the instructions.
    Answers("\ri\r\r\rs\r\rq\r\r");
    std::string sent = PlayToEnd();
    EXPECT_NE(sent.find("Vormistade Craps Instructions"), std::string::npos);
    EXPECT_NE(sent.find("the sidebets. You must bet at least half"), std::string::npos);
    // The prompt stands at the start and again after the empty answer, the instructions and the
    // scores, which makes four.
    EXPECT_GE(Count(sent, kPrompt), 4u);
    // Quitting prints this line too, so the first match is the one from the scores, and a prompt
    // must still follow it.
    std::size_t scores = sent.find("YOU HAVE $ 250");
    ASSERT_NE(scores, std::string::npos);
    EXPECT_NE(sent.find(kPrompt, scores), std::string::npos) << "the bet screen is drawn after the scores";
    EXPECT_EQ(Count(sent, kTotal), 0u);
}

TEST_F(CrapsTest, LossToExactlyNothingIsBroke) {
    Begin(" 100");
    Answers("100\r\r\r");
    Throws({{1, 1}});
    double before = platform.clock.Seconds();
    std::string sent = PlayToEnd();
    EXPECT_NE(sent.find("Aaaaahh, too bad, you lost, better luck next time.\r\n"
                        "I'm sorry, you are broke. Come again soon!\r\n"),
              std::string::npos);
    EXPECT_EQ(Stored(1).bank, FitField("0", kBankWidth));
    // One bet was thrown, yet going broke leaves the count of used rolls at 0, unlike a play that
    // runs out of rolls.
    EXPECT_EQ(door.play.rollsUsed, 0);
    EXPECT_GT(platform.clock.Seconds() - before, 2.4) << "the long pause";

    // The next visit's play starts with $250.
    FakePlatform later(dir.Path());
    // A second door on the same directory, so the bank of 0 reaches it through the player file and
    // not from the first door's play.
    Door next(later);
    // A day later, so the play already counted does not stand in this visit's way.
    later.clock.Set(1991, 3, 16, 10, 0, 0);
    next.session = door.session;
    next.session.callerName = "Jane Caller";
    later.line.Open("COM1:2400,N,8,1,CS,DS,CD");
    next.portOpen = true;
    StartTimeLimit(next);
    FindOrCreatePlayer(next);
    ApplyDailyLimit(next);
    // Lookup and admission leave the bank at 0; the new $250 appears only once PlayCraps runs.
    EXPECT_EQ(next.play.bank, 0);
    later.CallerTypes("q\r\r");
    EXPECT_EQ(RunToEnd([&] { PlayCraps(next); }), ExitStatus::kReturned);
    EXPECT_NE(later.line.sent.find("You currently have $ 250\r\n"), std::string::npos);
    EXPECT_EQ(NumberValue(Stored(1).bank), 250);
}

TEST_F(CrapsTest, TwentyFiveBetsUseUpThePlay) {
    Begin();
    std::string keys;
    // Twenty-four won bets of 1 take the bank from 250 to 274.
    for (int bet = 0; bet < 24; ++bet) {
        keys += "1\r\r";
        Throws({{4, 3}});
    }
    // Half of 274 is 137, so the 1 is refused without using the roll and the 200 is accepted,
    // ending at 474. The bet screen is drawn twice on this last roll, hence two demands for half
    // the bank.
    keys += "1\r200\r\r\r";  // the last bet must be at least half the bank
    Throws({{4, 3}});
    Answers(keys);
    std::string sent = PlayToEnd();
    EXPECT_EQ(Count(sent, kTotal), 25u);
    EXPECT_EQ(Count(sent, kHalfBank), 2u);
    EXPECT_NE(sent.find("You won, you lucky dog! How about that!\r\n\r\n"
                        "I'm sorry, you've used up all your rolls! Try again later.\r\n"),
              std::string::npos);
    EXPECT_EQ(Stored(1).bank, FitField(" 474", kBankWidth));
    EXPECT_EQ(door.play.rollsUsed, 25);
}

TEST(CrapsRules, ComeOutAndPointThrows) {
    for (int total = 2; total <= 12; ++total) {
        BetResult expected = total == 7 || total == 11                 ? BetResult::kWon
                             : total == 2 || total == 3 || total == 12 ? BetResult::kLost
                                                                       : BetResult::kOpen;
        EXPECT_EQ(ComeOut(total), expected) << total;
        for (int point : {4, 5, 6, 8, 9, 10}) {
            // The totals 2, 3, 11 and 12 settle only a come-out: for a point of 4 an 11 leaves the
            // bet open, a 4 wins it and a 7 loses it.
            BetResult next = total == point ? BetResult::kWon : total == 7 ? BetResult::kLost : BetResult::kOpen;
            EXPECT_EQ(ForThePoint(total, point), next) << total << " for " << point;
        }
    }
}

}  // namespace
}  // namespace testing
}  // namespace craps
