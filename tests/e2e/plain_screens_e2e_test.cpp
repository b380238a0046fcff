// The built door for a caller with a screen reader: the caller on a pty as COM1, the
// sysop's console in tmux, the door's own dice. The caller's bytes are read back as the
// lines the terminal shows, and the game is followed from them alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/door_fixture.h"
#include "tests/support/door_process.h"
#include "tests/support/screen_fixtures.h"
#include "tests/support/visit_prompts.h"

namespace craps {
namespace {

using testing::DoorProcess;
using testing::CallerLines;
using testing::NotPlainText;
using testing::TempDir;

// Each enumerator is the index of its text in kPlainPrompts, and the switch in the test compares
// what CallerAwaits returns against these values. The two lists must keep the same order: swap two
// strings and the test would answer the wrong question.
enum PlainPrompt : std::size_t { kFullQuestion, kPlainQuestion, kEnter, kMenu, kBet, kCover };
const std::vector<std::string> kPlainPrompts = {"(Y/N): ",       "plain text, P? ", "Ready? ",
                                                "I, P, V or Q? ", "Q to Quit? ",     "y or N? "};

void WriteFiles(const TempDir& dir, const std::string& graphics) {
    dir.Write("craps.cfg",
              "The Pit BBS\r\nJohn\r\nSysop\r\nDOOR.SYS\r\nDOOR.SYS\r\nSCORES.TXT\r\nSCORES.ANS\r\n3\r\nNO\r\n");
    std::string dropFile = "COM1:\r\n38400\r\n8\r\n";
    for (int line = 4; line <= 9; ++line) dropFile += "\r\n";
    dropFile += "Jane Caller\r\n";
    for (int line = 11; line <= 18; ++line) dropFile += "\r\n";
    dir.Write("DOOR.SYS", dropFile + "30\r\n" + graphics + "\r\n");
}

bool Starts(const std::string& line, const std::string& start) { return line.rfind(start, 0) == 0; }

// Empty means the line does not begin with the given words. When it does, strtod reads the number
// and ignores whatever follows it; if no number follows, the result is 0, not empty.
std::optional<double> AmountAfter(const std::string& line, const std::string& start) {
    if (!Starts(line, start)) return std::nullopt;
    return std::strtod(line.c_str() + start.size(), nullptr);
}

// Looked up with the whole line, so an outcome counts only when the text matches to the last
// character.
const std::set<std::string> kWinLines = {
    "You won, you lucky dog! How about that!", "Oh boy, you've won again!",
    "Hey sucker! You won again, how about giving the bones a break!",
    "Okay so you won, wait'll next time! Then we'll see...", "Congratulations, you have just won again...."};
const std::set<std::string> kLossLines = {
    "Aaaaahh, too bad, you lost, better luck next time.",
    "I guess the magic just wasn't there for that roll, you lose.",
    "Heheheheh. Guess the dice weren't rolling for you on that one!", "Luck ran out on this roll, you've lost.",
    "Hand over the chips, boy, you lost this roll."};

// Follows the game through the lines the caller read: every throw's words, the rules'
// decision, the outcome line, the side bets covered, and each bank the bet screen shows
// against the bank the rules give. Counts the bets and keeps the last bank shown.
void FollowTheGame(const std::vector<std::string>& lines, int& bets, double& lastBank) {
    static const char* const kWords[] = {"two", "three", "four",   "five",  "six", "seven",
                                         "eight", "nine", "ten", "eleven", "twelve"};
    // Empty until the first bet screen: that first bank is taken as the starting point, and later
    // ones are compared with the computed bank.
    std::optional<double> bank;
    // A covered side bet adds its stake to a win and one more bet to a loss. With a bet of 10 and
    // a stake of 15 covered, a win adds 25 and a loss takes 20.
    double bet = 0, sideWinnings = 0, coverCost = 0, stake = 0;
    // Zero means the come-out throw is still to come.
    int point = 0;
    enum { kNone, kWon, kLost } decided = kNone;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        if (std::optional<double> shown = AmountAfter(line, "You currently have $")) {
            if (bank) {
                EXPECT_EQ(*shown, *bank);
            }
            // Carries on from the shown bank even after a mismatch, so one wrong amount is not
            // reported again on each later screen.
            bank = *shown;
            lastBank = *shown;
        } else if (std::size_t prompt = line.find("Q to Quit? "); prompt != std::string::npos) {
            // The prompt can stand anywhere in its line, and the caller's echoed answer follows
            // its 11 characters. Only an answer made wholly of digits starts a new bet; "s" and
            // "q" leave the state alone.
            std::string answer = line.substr(prompt + 11);
            if (!answer.empty() && answer.find_first_not_of("0123456789") == std::string::npos) {
                bet = std::strtod(answer.c_str(), nullptr);
                point = 0, sideWinnings = 0, coverCost = 0, decided = kNone;
            }
        } else if (Starts(line, "You rolled ")) {
            int first = 0, second = 0;
            char word[16] = {};
            ASSERT_EQ(std::sscanf(line.c_str(), "You rolled %d and %d: %15[a-z].", &first, &second, word), 3);
            // Keeps the total within 2 to 12, which the index into kWords below relies on: 2 reads
            // entry 0 and 12 reads entry 10.
            ASSERT_TRUE(first >= 1 && first <= 6 && second >= 1 && second <= 6);
            int total = first + second;
            EXPECT_STREQ(word, kWords[total - 2]);
            ASSERT_EQ(decided, kNone) << "a throw after the bet was decided";
            // On the come-out throw 7 or 11 wins, 2, 3 or 12 loses, and any other total becomes
            // the point. After 4 and 2 the point is 6: a later 6 wins, a 7 loses, and other totals
            // decide nothing.
            if (point == 0) {
                if (total == 7 || total == 11) decided = kWon;
                else if (total == 2 || total == 3 || total == 12) decided = kLost;
                else point = total;
            } else if (total == point) {
                decided = kWon;
            } else if (total == 7) {
                decided = kLost;
            }
        } else if (std::optional<double> offered = AmountAfter(line, "Another gambler wants to place a sidebet of $")) {
            // A side bet may be offered only once a point stands. The stake is held here until the
            // answer line shows whether the caller covered it.
            EXPECT_NE(point, 0);
            stake = *offered;
        } else if (Starts(line, "Do you cover his bet, y or N? y")) {
            sideWinnings += stake, coverCost += bet;
        } else if (Starts(line, "Your point is ")) {
            EXPECT_EQ(std::atoi(line.c_str() + 14), point);
        } else if (kWinLines.count(line) || kLossLines.count(line)) {
            ASSERT_NE(decided, kNone) << "an outcome before the bet was decided";
            // The door's words must agree with the result worked out from the dice.
            EXPECT_EQ(kWinLines.count(line) == 1, decided == kWon);
            *bank += decided == kWon ? bet + sideWinnings : -(bet + coverCost);
            // Clearing the decision makes a second outcome line for the same bet fail the
            // assertion above.
            decided = kNone;
            ++bets;
        }
    }
}

TEST(PlainScreensDoor, AScreenReadersVisitIsPlainTextAndTheSameGameAndTheChoiceIsKept) {
    TempDir dir;
    WriteFiles(dir, "NG");
    // Declared outside the block because the file checks and the second visit need it after the
    // first DoorProcess is destroyed.
    double lastBank = 0;
    {
        DoorProcess door(dir.Path(), "craps.cfg");
        int betsAsked = 0;
        bool scoresAsked = false, quit = false, closed = false;
        // The limit of 200 prompts ends the loop if the door keeps asking without ever reaching
        // the closing scoreboard.
        for (int prompts = 0; prompts < 200 && !closed; ++prompts) {
            std::optional<std::size_t> prompt = door.CallerAwaits(kPlainPrompts, testing::kStepSeconds);
            ASSERT_TRUE(prompt) << door.CallerReceived();
            switch (*prompt) {
            case kFullQuestion: door.CallerTypes("p\r"); break;
            case kMenu: door.CallerTypes("p\r"); break;
            case kCover: door.CallerTypes("y\r"); break;
            case kBet:
                // The script at the bet screen: three bets of 10, then the scores once, then quit.
                if (betsAsked < 3) {
                    door.CallerTypes("10\r");
                    ++betsAsked;
                } else if (!scoresAsked) {
                    door.CallerTypes("s\r");
                    scoresAsked = true;
                } else {
                    door.CallerTypes("q\r");
                    quit = true;
                }
                break;
            case kEnter:
                // Enter prompts also come up during play, so only one that follows the "q" is
                // taken as the closing scoreboard.
                if (quit) {
                    // The closing scoreboard: the sysop's screen shows what the caller reads.
                    ASSERT_TRUE(door.ScreenShows("#1) Jane Caller,"));
                    std::string rows;
                    for (const std::string& row : door.Screen()) rows += row + "\n";
                    EXPECT_NE(rows.find("Press ENTER to continue. Ready?"), std::string::npos) << rows;
                    // No box-drawing characters may appear on the sysop's screen either.
                    EXPECT_EQ(rows.find("\u2500"), std::string::npos) << rows;
                    EXPECT_EQ(rows.find("\u250c"), std::string::npos) << rows;
                    closed = true;
                }
                door.CallerTypes("\r");
                break;
            default: FAIL() << "the plain question on a first visit:\n" << door.CallerReceived();
            }
        }
        EXPECT_EQ(door.WaitForExit(testing::kStepSeconds), 0);

        const std::string& sent = door.CallerReceived();
        EXPECT_EQ(NotPlainText(sent), "");
        std::vector<std::string> lines = CallerLines(sent);
        // Under 80 characters, a line fits an 80-column screen without wrapping.
        for (const std::string& line : lines) EXPECT_LT(line.size(), 80u) << line;
        int bets = 0;
        FollowTheGame(lines, bets, lastBank);
        // Also catches a game whose outcome lines were not recognised, which would otherwise pass
        // with nothing checked.
        EXPECT_EQ(bets, 3);
        std::string board;
        // The scoreboard is shown more than once, so the last match, from the closing screen, is
        // the one kept.
        for (const std::string& line : lines)
            if (Starts(line, "#1) ")) board = line;
        char expected[64];
        std::snprintf(expected, sizeof expected, "#1) Jane Caller, %g", lastBank);
        EXPECT_EQ(board, expected);
        EXPECT_NE(sent.find("Now Returning to BBS"), std::string::npos);
    }
    // The bank as the player file keeps it, and the caller's choice beside it.
    std::string record = dir.Read("CRAPSUSR.DAT");
    // One record exactly: 30 bytes of name, 10 of date, 4 of play count and 15 of bank, which puts
    // the bank at offset 44.
    ASSERT_EQ(record.size(), 59u);
    EXPECT_EQ(std::strtod(record.c_str() + 44, nullptr), lastBank);
    EXPECT_EQ(dir.Read("CRAPSPLN.DAT"), "Jane Caller\r\n");

    // The next visit, from a BBS that says the caller has ANSI: plain from the first byte.
    WriteFiles(dir, "GR");
    DoorProcess again(dir.Path(), "craps.cfg");
    // The first visit's switch fails on this prompt; here it is required, since the choice is now
    // on file.
    ASSERT_EQ(again.CallerAwaits(kPlainPrompts, testing::kStepSeconds), kPlainQuestion) << again.CallerReceived();
    again.CallerTypes("p\r");
    ASSERT_EQ(again.CallerAwaits(kPlainPrompts, testing::kStepSeconds), kEnter);
    again.CallerTypes("\r");
    ASSERT_EQ(again.CallerAwaits(kPlainPrompts, testing::kStepSeconds), kMenu);
    again.CallerTypes("v\r");
    ASSERT_EQ(again.CallerAwaits(kPlainPrompts, testing::kStepSeconds), kEnter);
    again.CallerTypes("\r");
    ASSERT_EQ(again.CallerAwaits(kPlainPrompts, testing::kStepSeconds), kMenu);
    again.CallerTypes("q\r");
    ASSERT_EQ(again.CallerAwaits(kPlainPrompts, testing::kStepSeconds), kEnter);
    again.CallerTypes("\r");
    EXPECT_EQ(again.WaitForExit(testing::kStepSeconds), 0);
    EXPECT_EQ(NotPlainText(again.CallerReceived()), "");
    char expected[64];
    // The line ends on both sides make this match a whole scoreboard line, so a longer number
    // beginning with the same digits does not pass.
    std::snprintf(expected, sizeof expected, "\r\n#1) Jane Caller, %g\r\n", lastBank);
    EXPECT_NE(again.CallerReceived().find(expected), std::string::npos) << again.CallerReceived();
}

}  // namespace
}  // namespace craps
