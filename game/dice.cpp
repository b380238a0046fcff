/*
 * Draws the dice and the closing line of a bet as text, and turns the door's random draws into
 * choices. A face becomes five ready-made rows, which are then sent one by one. The line for a won
 * or lost bet is picked from two fixed tables by the same generator that throws the dice, so each
 * outcome shown uses up one draw between throws.
 */
#include "game/dice.h"

#include <algorithm>
#include <cmath>

#include "terminal/colour.h"
#include "terminal/output.h"
#include "terminal/plain_screens.h"

namespace craps {

namespace {

// Must stay above kTop and kBottom, which are built from it at start-up in the order written here.
const std::string kIndent(34, ' ');
const std::string kRule(9, '\xC4');
const std::string kTop = kIndent + "\xDA" + kRule + "\xBF";
const std::string kBottom = kIndent + "\xC0" + kRule + "\xD9";

// The inside must be 9 characters, as wide as kRule, or the right edge breaks: 34 + 1 + 9 + 1 =
// 45.
std::string Middle(const char* inside) { return kIndent + "\xB3" + inside + "\xB3"; }

struct OutcomeLine {
    const char* text;
    int colour;
};

constexpr OutcomeLine kWinLines[5] = {
    {"You won, you lucky dog! How about that!", 11},
    {"Oh boy, you've won again!", 12},
    {"Hey sucker! You won again, how about giving the bones a break!", 10},
    {"Okay so you won, wait'll next time! Then we'll see...", 14},
    {"Congratulations, you have just won again....", 13},
};

constexpr OutcomeLine kLossLines[5] = {
    {"Aaaaahh, too bad, you lost, better luck next time.", 11},
    {"I guess the magic just wasn't there for that roll, you lose.", 10},
    {"Heheheheh. Guess the dice weren't rolling for you on that one!", 12},
    {"Luck ran out on this roll, you've lost.", 14},
    {"Hand over the chips, boy, you lost this roll.", 13},
};

}  // namespace

std::vector<std::string> OutcomeTexts() {
    std::vector<std::string> texts;
    for (const OutcomeLine& line : kWinLines) texts.emplace_back(line.text);
    for (const OutcomeLine& line : kLossLines) texts.emplace_back(line.text);
    return texts;
}

int RandomChoice(Door& door, int cases) { return RandomChoice(door.platform.TheRandom(), cases); }

int RandomChoice(Random& random, int cases) {
    // With 6 cases a draw of 0.5 gives 3, which DrawDie makes a 4. There must be at least 1 case,
    // or the clamp's upper bound falls below 0.
    double draw = random.Draw();
    // A draw is below 1, but its product with n is kept below n as well.
    return std::clamp(static_cast<int>(std::floor(draw * cases)), 0, cases - 1);
}

std::array<std::string, 5> DieRows(int face) {
    const std::string empty = Middle("         ");
    const std::string centre = Middle("    *    ");
    const std::string left = Middle(" *       ");
    const std::string right = Middle("       * ");
    const std::string pair = Middle(" *     * ");
    const std::string three = Middle(" *  *  * ");
    switch (face) {
    case 1: return {kTop, empty, centre, empty, kBottom};
    case 2: return {kTop, left, empty, right, kBottom};
    case 3: return {kTop, left, centre, right, kBottom};
    case 4: return {kTop, pair, empty, pair, kBottom};
    case 5: return {kTop, pair, centre, pair, kBottom};
    // Takes 6, and also any number outside 1 to 6.
    default: return {kTop, three, empty, three, kBottom};
    }
}

void ShowDie(Door& door, int face) {
    // The empty text only sets the colour, since the rows are sent without one.
    WriteColoured(door, "", 15);
    for (const std::string& row : DieRows(face)) SendLine(door, row);
}

void ShowOutcome(Door& door, bool won) {
    ClearScreen(door);
    if (!PlainLayout(door)) {
        SendLine(door);
        SendLine(door);
    }
    // The 5 must match the length of both tables, which share one type so that either can be
    // chosen here.
    const OutcomeLine& line = (won ? kWinLines : kLossLines)[RandomChoice(door, 5)];
    ColouredLine(door, line.text, line.colour);
}

}  // namespace craps
