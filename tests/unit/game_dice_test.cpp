/*
 * Checks the pictures of the dice, the throw screen, the lines that announce a win or a loss, and
 * the way a random fraction becomes a choice. Throws, picks and keys are queued before the call
 * that uses them, so each result is fixed in advance. What is drawn is compared twice, once on the
 * local screen with its colours and once in the bytes sent to the caller.
 */
#include <gtest/gtest.h>

#include "game/craps.h"
#include "game/dice.h"
#include "tests/support/game_fixture.h"

namespace craps::testing {
namespace {

const std::string kIndent(34, ' ');
const std::string kTop = kIndent + "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF";
const std::string kBottom = kIndent + "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9";
// A row is 34 blanks, a border, nine characters and a border: 45 in all, the same width as the top
// and bottom edges.
std::string Row(const char* inside) { return kIndent + "\xB3" + inside + "\xB3"; }

TEST(DieRows, FacesAsTheyArePictured) {
    const struct {
        int face;
        const char* middle[3];
    } cases[] = {
        {1, {"         ", "    *    ", "         "}}, {2, {" *       ", "         ", "       * "}},
        {3, {" *       ", "    *    ", "       * "}}, {4, {" *     * ", "         ", " *     * "}},
        {5, {" *     * ", "    *    ", " *     * "}}, {6, {" *  *  * ", "         ", " *  *  * "}},
    };
    for (const auto& c : cases) {
        auto rows = DieRows(c.face);
        EXPECT_EQ(rows[0], kTop) << c.face;
        // The three inner rows lie between the edges, so middle[0] is compared with rows[1], which
        // the message calls row 2.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(rows[i + 1], Row(c.middle[i])) << c.face << " row " << i + 2;
        EXPECT_EQ(rows[4], kBottom) << c.face;
        for (const std::string& row : rows) {
            EXPECT_EQ(row.size(), 45u);
            EXPECT_EQ(row.find_first_not_of(' '), 34u) << "the box starts in column 35";
        }
    }
}

TEST_F(GameTest, ThrowScreenShowsThePointTheDiceAndTheTotal) {
    StartCaller();
    door.play.point = 4;
    Dice(6, 6);
    // Typed ahead, because nothing can press a key once ThrowDice is running.
    platform.CallerTypes("\r");
    EXPECT_EQ(ThrowDice(door), 12);
    EXPECT_EQ(screen().RowText(1, 1, 17), "YOUR POINT IS:  4");
    EXPECT_EQ(screen().At(1, 1).colour, 12);
    // Column 17 holds the point itself, which has another colour than its label.
    EXPECT_EQ(screen().At(1, 17).colour, 14);
    EXPECT_EQ(screen().RowText(2), std::string(80, ' '));
    auto six = DieRows(6);
    // The first die fills rows 3 to 7 and the second rows 8 to 12, with no blank row between them;
    // rows 2 and 13 set them off from the text.
    for (int i = 0; i < 5; ++i) {
        // Two identical pictures, one below the other, in bright white.
        EXPECT_EQ(screen().RowText(3 + i, 1, 45), six[i]);
        EXPECT_EQ(screen().RowText(8 + i, 1, 45), six[i]);
        EXPECT_EQ(screen().At(3 + i, 35).colour, 15);
    }
    EXPECT_EQ(screen().RowText(13), std::string(80, ' '));
    EXPECT_EQ(screen().RowText(14, 1, 16), "YOUR TOTAL =  12");
    EXPECT_EQ(screen().At(14, 16).colour, 11);
    std::string sent = TakeSent();
    EXPECT_NE(sent.find("YOUR POINT IS:  4\r\n\r\n" + six[0] + "\r\n" + six[1] + "\r\n"), std::string::npos);
    EXPECT_NE(sent.find(six[4] + "\r\n\r\nYOUR TOTAL =  12\r\n"), std::string::npos);
}

TEST_F(GameTest, OutcomeLinesInTheirColours) {
    const struct {
        bool won;
        int pick;
        const char* text;
        int colour;
    } cases[] = {
        {true, 1, "You won, you lucky dog! How about that!", 11},
        {true, 2, "Oh boy, you've won again!", 12},
        {true, 3, "Hey sucker! You won again, how about giving the bones a break!", 10},
        {true, 4, "Okay so you won, wait'll next time! Then we'll see...", 14},
        {true, 5, "Congratulations, you have just won again....", 13},
        {false, 1, "Aaaaahh, too bad, you lost, better luck next time.", 11},
        {false, 2, "I guess the magic just wasn't there for that roll, you lose.", 10},
        {false, 3, "Heheheheh. Guess the dice weren't rolling for you on that one!", 12},
        {false, 4, "Luck ran out on this roll, you've lost.", 14},
        {false, 5, "Hand over the chips, boy, you lost this roll.", 13},
    };
    StartCaller();
    for (const auto& c : cases) {
        // Row 10 is well below the outcome line in row 3, so this text can vanish only if the
        // screen is cleared.
        screen().MoveTo(10, 1);
        screen().Write("left from before");
        Pick(c.pick);
        ShowOutcome(door, c.won);
        std::string text = c.text;
        EXPECT_EQ(screen().RowText(3, 1, static_cast<int>(text.size())), text);
        EXPECT_EQ(screen().At(3, 1).colour, c.colour) << text;
        EXPECT_EQ(screen().RowText(10, 1, 16), std::string(16, ' ')) << "the screen was cleared first";
        // The first 79 bytes sent are not compared here. After them must come exactly three line
        // ends and the text; substr throws if fewer bytes were sent.
        EXPECT_EQ(TakeSent().substr(79), "\r\n\r\n\r\n" + text + "\r\n");
    }
}

TEST(RandomChoice, CoversEveryCaseAndNoMore) {
    ScriptedRandom random;
    // The fraction is multiplied by the number of choices and cut down: 0.19999 * 5 is just under
    // 1 and gives 0, while 0.2 * 5 gives 1. The largest float below 1 must still give 4 and never
    // 5. The last value serves the die: 0.5 * 6 is 3, plus one is 4.
    random.Queue({0.0f, 0.19999f, 0.2f, 0.99999994f, 0.5f});
    EXPECT_EQ(RandomChoice(random, 5), 0);
    EXPECT_EQ(RandomChoice(random, 5), 0);
    EXPECT_EQ(RandomChoice(random, 5), 1);
    EXPECT_EQ(RandomChoice(random, 5), 4);
    EXPECT_EQ(DrawDie(random), 4);
}

}  // namespace
}  // namespace craps::testing
