/*
 * Runs the main menu: each pass shows it in the layout that suits the caller, reads one line and
 * calls the screen or game that the letter stands for. The boxed drawing and the worded one offer
 * the same four letters, so a new choice has to go into both of them and into the comparisons of
 * the loop.
 */
#include "startup/main_menu.h"

#include <string>

#include "game/craps.h"
#include "game/instructions.h"
#include "game/scoreboard.h"
#include "league/league_page.h"
#include "terminal/colour.h"
#include "terminal/exits.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "terminal/plain_screens.h"

namespace craps {

namespace {

// The boxed menu with its shadow, from a cleared screen down to the prompt.
void DrawMenu(Door& door) {
    // Each rest is 18 characters with its border, so a row comes to 3 + 1 + 18 = 22, the width of
    // the top edge (20 dashes and two corners). A reworded choice needs its blanks counted again,
    // or the right border shifts.
    static const struct {
        const char* key;
        int keyColour;
        const char* rest;
    } kChoices[] = {{"I", 15, ">nstructions     \xB3"},
                    {"P", 14, ">lay the Game    \xB3"},
                    {"V", 15, ">iew High Scores \xB3"},
                    {"Q", 14, ">uit to BBS      \xB3"}};
    const std::string indent(28, ' ');
    const std::string shadow = " \xDB";
    const std::string rule(20, '\xC4');

    ClearScreen(door);
    for (int row = 1; row <= 5; ++row) SendLine(door);
    ColouredLine(door, indent + "\xDA" + rule + "\xBF", 11);
    for (const auto& choice : kChoices) {
        WriteColoured(door, indent + "\xB3 <", 11);
        WriteColoured(door, choice.key, choice.keyColour);
        WriteColoured(door, choice.rest, 11);
        ColouredLine(door, shadow, 15);
    }
    WriteColoured(door, indent + "\xC0" + rule + "\xD9", 11);
    ColouredLine(door, shadow, 15);
    // The side shadow stands in column 28 + 22 + 2 = 52, and 29 blanks with 23 blocks end there
    // too.
    ColouredLine(door, std::string(29, ' ') + std::string(23, '\xDF'), 15);
    SendLine(door);
    WriteColoured(door, "Enter Choice: ", 10);
    WriteColoured(door, "", 15);
}

// The same choices as lines of words.
void SayMenu(Door& door) {
    ClearScreen(door);
    ColouredLine(door, "Main menu:", 11);
    ColouredLine(door, "I, instructions.", 11);
    ColouredLine(door, "P, play the game.", 11);
    ColouredLine(door, "V, view high scores.", 11);
    ColouredLine(door, "Q, quit to the BBS.", 11);
    PlainPrompt(door, "Enter your choice, I, P, V or Q? ", 10, 15);
}

}  // namespace

void MainMenu(Door& door) {
    for (;;) {
        if (PlainLayout(door))
            SayMenu(door);
        else
            DrawMenu(door);
        // The menu takes a whole line, so PLAY is taken whole and matches nothing.
        std::string answer = ReadInputUpper(door, kLongestAnswer);
        // An empty or unknown answer fails all four tests, and the menu is shown afresh.
        if (answer == "I") {
            ShowInstructions(door);
        } else if (answer == "P") {
            PlayCraps(door);
        } else if (answer == "V") {
            ShowScoreboard(door);
            ShowLeagueTable(door);
        } else if (answer == "Q") {
            CloseVisit(door);
        }
    }
}

}  // namespace craps
