#include "startup/main_menu.h"

#include <cctype>
#include <string>

#include "game/craps.h"
#include "game/scoreboard.h"
#include "terminal/colour.h"
#include "terminal/exits.h"
#include "terminal/input.h"
#include "terminal/output.h"

namespace craps {

namespace {

// The boxed menu with its shadow, from a cleared screen down to the prompt.
void DrawMenu(Door& door) {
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
    for (int row = 1; row <= 5; ++row) EndLine(door);
    ColouredLine(door, indent + "\xDA" + rule + "\xBF", 11);
    for (const auto& choice : kChoices) {
        WriteText(door, indent + "\xB3 <", 11);
        WriteText(door, choice.key, choice.keyColour);
        WriteText(door, choice.rest, 11);
        ColouredLine(door, shadow, 15);
    }
    WriteText(door, indent + "\xC0" + rule + "\xD9", 11);
    ColouredLine(door, shadow, 15);
    ColouredLine(door, std::string(29, ' ') + std::string(23, '\xDF'), 15);
    EndLine(door);
    WriteText(door, "Enter Choice: ", 10);
    WriteText(door, "", 15);
}

}  // namespace

void MainMenu(Door& door) {
    for (;;) {
        DrawMenu(door);
        // The menu answer has no limit of its own: it takes the 255 characters that every
        // finished answer leaves in force, so PLAY is taken whole and matches nothing.
        // Said here as well, so that the first key is never lost to a tighter limit.
        door.terminal.maxInputLength = 255;
        ReadInput(door);
        std::string answer = door.terminal.inputLine;
        for (char& c : answer) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (answer == "I") {
            ShowInstructions(door);
        } else if (answer == "P") {
            PlayCraps(door);
        } else if (answer == "V") {
            ShowScoreboard(door);
        } else if (answer == "Q") {
            CloseVisit(door);
        }
    }
}

void ShowInstructions(Door& door) {
    ClearScreen(door);
    EndLine(door);
    ColouredLine(door, "                         Vormistade Craps Instructions", 14);
    EndLine(door);
    ColouredLine(door, "          You stumble into a lightly lit room where several men are crowded", 11);
    ColouredLine(door, "    around a table.  You recognize the game they are playing as craps.", 11);
    ColouredLine(door, "    Feeling lucky today you quickly join the game.", 11);
    EndLine(door);
    ColouredLine(door, "          The rules are simple, if you roll a 2, 3, or 12 on the first", 10);
    ColouredLine(door, "    roll, you lose. If you roll a 7 or an 11, you win. If you roll any", 10);
    ColouredLine(door, "    other number, that number is said to be your point. You continue", 10);
    ColouredLine(door, "    rolling until you roll your point, in which case you win, or you roll", 10);
    ColouredLine(door, "    7, in which case you lose.", 10);
    EndLine(door);
    ColouredLine(door,
                 "          You have " + door.session.playsPerDay +
                     " play(s) per day, up to 25 rolls per play. If you go",
                 11);
    ColouredLine(door, "    bankrupt, you exit back to the BBS.  You may Re-enter the Door but you", 11);
    ColouredLine(door, "    start all over with $250. If you do not go bankrupt your score will", 11);
    ColouredLine(door, "    be carried over except for the first of the month.  Scores reset on", 11);
    ColouredLine(door, "    a monthly basis to give everyone a fair chance, and so that one person", 11);
    ColouredLine(door, "    won't always be King of the Hill.", 11);
    EndLine(door);
    PressEnter(door);

    ClearScreen(door);
    EndLine(door);
    ColouredLine(door, "     When you set your point, a gambler or two may choose to put a sidebet", 10);
    ColouredLine(door, "  on whether or not you make your point. You have the option of `covering'", 10);
    ColouredLine(door, "  the bets, which means you put part of the money you currently have toward", 10);
    ColouredLine(door, "  the sidebets. If you win you get your bet plus the money from the sidebets.", 10);
    ColouredLine(door, "  If you lose, you not only lose your bet but also the money you paid to cover ", 10);
    ColouredLine(door, "  the sidebets. You must bet at least half of your account on the last roll.", 10);
    EndLine(door);
    PressEnter(door);
}

}  // namespace craps
