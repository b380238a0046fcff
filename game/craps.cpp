#include "game/craps.h"

#include <algorithm>

#include "common/numbers.h"
#include "game/dice.h"
#include "game/instructions.h"
#include "game/player_file.h"
#include "game/scoreboard.h"
#include "game/side_bets.h"
#include "terminal/colour.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "terminal/plain_screens.h"

namespace craps {

namespace {

constexpr float kLastRoll = 24;

// At the last roll a bet must be at least half the bank; above $50,000 that would be more
// than the largest bet, and no bet could stand, so there the largest bet is enough.
float LeastLastBet(float bank) { return std::min(bank / 2, kLargestBet); }

// A label and its value, each in its colour, as one line.
void WriteTwo(Door& door, const std::string& label, int labelColour, const std::string& value, int valueColour) {
    WriteColoured(door, {{label, labelColour}, {value, valueColour}});
    SendLine(door);
}

// The bet screen as lines of words, the prompt last.
void SayBetScreen(Door& door) {
    const PlayState& play = door.play;
    WriteTwo(door, "Rolls left: ", 10, PlainNumber(kRollsPerPlay - play.rollsUsed) + ".", 14);
    WriteTwo(door, "Max bet: ", 12, "$25000.", 15);
    WriteTwo(door, "You currently have ", 10, "$" + PlainNumber(play.bank) + ".", 15);
    if (play.rollsUsed == kLastRoll)
        ColouredLine(door, play.bank / 2 <= kLargestBet ? "You must bet at least half of your account."
                                                        : "You must bet at least $25000.", 12);
    // Room for a bet of up to six figures after the question.
    PlainPrompt(door, "How much do you bet? Or I for Instructions, S for Scores, Q to Quit? ", 14, 12, 6);
}

// Shows the bet screen and returns the answer in capitals.
std::string AskForBet(Door& door) {
    const PlayState& play = door.play;
    ClearScreen(door);
    if (PlainLayout(door)) {
        SayBetScreen(door);
        return ReadInputUpper(door, kLongestAnswer);
    }
    SendLine(door);
    WriteTwo(door, "Rolls: ", 10, NumberText(kRollsPerPlay - play.rollsUsed), 14);
    WriteTwo(door, "Max Bet =", 12, " $25000", 15);
    WriteTwo(door, "You currently have $", 10, NumberText(play.bank), 15);
    if (play.rollsUsed == kLastRoll) {
        if (play.bank / 2 <= kLargestBet)
            ColouredLine(door, "You must bet at least half of your account. ", 12);
        else
            ColouredLine(door, "You must bet at least $25000.", 12);
    }
    WriteColoured(door, {{"ENTER BET,", 12}, {" <", 15}, {"I", 12}, {">", 15}, {" for Instructions, ", 14},
                         {"<", 15},          {"S", 12},  {">", 15}, {" for Scores or ", 14},     {"<", 15},
                         {"Q", 12},          {">", 15},  {" to Quit > ", 14}, {"", 12}});
    return ReadInputUpper(door, kLongestAnswer);
}

// Takes answers at the bet screen until a bet stands. False: the bet was too large (or
// below nothing) and the play starts again at its head.
bool TakeBet(Door& door) {
    PlayState& play = door.play;
    for (;;) {
        std::string answer = AskForBet(door);
        if (answer.empty()) continue;
        if (answer == "I") {
            ShowInstructions(door);
            continue;
        }
        if (answer == "S") {
            ShowScoreboard(door);
            continue;
        }
        if (answer == "Q") {
            SavePlayer(door);
            CloseVisit(door);
        }
        float value = NumberValue(answer);
        // A bet below 0 would turn a loss into a gain: it is refused like one too large.
        if (value > kLargestBet || value > play.bank || value < 0) return false;
        play.bet = value;
        if (play.rollsUsed == kLastRoll && play.bet < LeastLastBet(play.bank)) continue;
        return true;
    }
}

// The bet settled in memory, before anything is shown of it: a visit that ends while the
// outcome is on its way keeps what the dice decided.
void SettleWon(PlayState& play) {
    play.bank = play.bank + play.bet + play.sideWinnings;
    play.standing = BetStanding::kNone;
}

void SettleLost(PlayState& play) {
    play.bank = play.bank - play.bet - play.coverCost;
    play.standing = BetStanding::kNone;
}

void Won(Door& door) {
    PlayState& play = door.play;
    door.visit.betsPlayed += 1;
    SettleWon(play);
    play.rollsUsed += 1;
    ShowOutcome(door, true);
    SendLine(door);
    IdleSteps(door, kShortPause);
}

void Lost(Door& door) {
    PlayState& play = door.play;
    door.visit.betsPlayed += 1;
    SettleLost(play);
    ShowOutcome(door, false);
    if (play.bank == 0) {
        ColouredLine(door, "I'm sorry, you are broke. Come again soon!", 12);
        // Saved before the pause: a caller who hangs up on seeing the message (or the
        // sysop's F10 in it) must not keep the bank that was lost.
        SavePlayer(door);
        IdleSteps(door, kLongPause);
        CloseVisit(door);
    }
    play.rollsUsed += 1;
    SendLine(door);
    IdleSteps(door, kShortPause);
}

void SettleBet(Door& door) {
    PlayState& play = door.play;
    play.point = 0;
    play.coverCost = 0;
    play.sideWinnings = 0;
    play.standing = BetStanding::kOpen;
    int total = ThrowDice(door);
    BetResult result = ComeOut(total);
    if (result == BetResult::kOpen) {
        play.point = static_cast<float>(total);
        OfferSideBets(door);
        do result = ForThePoint(ThrowDice(door), total);
        while (result == BetResult::kOpen);
    }
    if (result == BetResult::kWon)
        Won(door);
    else
        Lost(door);
}

// The play of a visit that ends before the game saved it. A bet the dice have decided is
// settled as they fell; one whose point still stands is lost as a seven would lose it,
// covered side bets with it, so that ending the call never pays. The record then takes
// the bank and the play counted as the game's own ends store them.
void SavePlayOnTheWayOut(Door& door) {
    PlayState& play = door.play;
    if (play.standing != BetStanding::kNone) {
        door.visit.betsPlayed += 1;
        if (play.standing == BetStanding::kWon)
            SettleWon(play);
        else
            SettleLost(play);
        play.rollsUsed += 1;
    }
    SavePlayerOnTheWayOut(door);
}

}  // namespace

BetResult ComeOut(int total) {
    if (total == 7 || total == 11) return BetResult::kWon;
    if (total == 2 || total == 3 || total == 12) return BetResult::kLost;
    return BetResult::kOpen;
}

BetResult ForThePoint(int total, int point) {
    if (total == point) return BetResult::kWon;
    if (total == 7) return BetResult::kLost;
    return BetResult::kOpen;
}

int DrawDie(Random& random) { return RandomChoice(random, 6) + 1; }

// The throw decides the bet now, whether or not the caller stays to press ENTER.
static void DecideStanding(PlayState& play, int total) {
    if (play.standing == BetStanding::kNone) return;
    BetResult result = play.point == 0 ? ComeOut(total) : ForThePoint(total, static_cast<int>(play.point));
    if (result == BetResult::kWon) play.standing = BetStanding::kWon;
    if (result == BetResult::kLost) play.standing = BetStanding::kLost;
}

// A throw in words: "You rolled 3 and 4: seven."
static int SayThrow(Door& door) {
    PlayState& play = door.play;
    if (play.point != 0) WriteTwo(door, "Your point is ", 12, PlainNumber(play.point) + ".", 14);
    int first = DrawDie(door.platform.TheRandom());
    int second = DrawDie(door.platform.TheRandom());
    int total = first + second;
    DecideStanding(play, total);
    WriteColoured(door, "You rolled " + std::to_string(first) + " and " + std::to_string(second) + ": ", 15);
    ColouredLine(door, TotalInWords(total) + ".", 11);
    PressEnter(door);
    return total;
}

int ThrowDice(Door& door) {
    PlayState& play = door.play;
    ClearScreen(door);
    if (PlainLayout(door)) return SayThrow(door);
    WriteColoured(door, "", 11);
    if (play.point != 0) WriteTwo(door, "YOUR POINT IS: ", 12, NumberText(play.point), 14);
    SendLine(door);
    int first = DrawDie(door.platform.TheRandom());
    ShowDie(door, first);
    int second = DrawDie(door.platform.TheRandom());
    ShowDie(door, second);
    int total = first + second;
    DecideStanding(play, total);
    SendLine(door);
    WriteTwo(door, "YOUR TOTAL = ", 10, NumberText(static_cast<float>(total)), 11);
    PressEnter(door);
    return total;
}

void PlayCraps(Door& door) {
    PlayState& play = door.play;
    if (play.bank == 0) play.bank = kNewBank;
    // From here on the visit counts as a play, however it ends.
    door.playUnderWay = SavePlayOnTheWayOut;
    for (;;) {
        if (play.rollsUsed == kRollsPerPlay) {
            ColouredLine(door, "I'm sorry, you've used up all your rolls! Try again later.", 14);
            // Saved before the pause, so that a hang-up in it keeps the play's winnings.
            SavePlayer(door);
            IdleSteps(door, kLongPause);
            CloseVisit(door);
        }
        if (TakeBet(door)) SettleBet(door);
    }
}

}  // namespace craps
