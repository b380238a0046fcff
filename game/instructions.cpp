/*
 * Sends two fixed pages of text, each held by PressEnter before the next screen replaces it. Only
 * the plays per day come from the session; the other figures are plain text, so a change to the
 * rules in the game code has to be made here by hand.
 */
#include "game/instructions.h"

#include "terminal/colour.h"
#include "terminal/output.h"

namespace craps {

void ShowInstructions(Door& door) {
    ClearScreen(door);
    SendLine(door);
    ColouredLine(door, "                         Vormistade Craps Instructions", 14);
    SendLine(door);
    ColouredLine(door, "          You stumble into a lightly lit room where several men are crowded", 11);
    ColouredLine(door, "    around a table.  You recognize the game they are playing as craps.", 11);
    ColouredLine(door, "    Feeling lucky today you quickly join the game.", 11);
    SendLine(door);
    // As ComeOut and ForThePoint decide: a first 4 becomes the point, then another 4 wins, a 7
    // loses and an 11, no longer a win, throws again.
    ColouredLine(door, "          The rules are simple, if you roll a 2, 3, or 12 on the first", 10);
    ColouredLine(door, "    roll, you lose. If you roll a 7 or an 11, you win. If you roll any", 10);
    ColouredLine(door, "    other number, that number is said to be your point. You continue", 10);
    ColouredLine(door, "    rolling until you roll your point, in which case you win, or you roll", 10);
    ColouredLine(door, "    7, in which case you lose.", 10);
    SendLine(door);
    ColouredLine(door,
                 "          You have " + door.session.playsPerDay +
                     " play(s) per day, up to 25 rolls per play. If you go",
                 11);
    ColouredLine(door, "    bankrupt, you exit back to the BBS.  You may Re-enter the Door but you", 11);
    ColouredLine(door, "    start all over with $250. If you do not go bankrupt your score will", 11);
    // MonthlyHandOver does this at the first start in a new month, whichever day that is.
    ColouredLine(door, "    be carried over except for the first of the month.  Scores reset on", 11);
    ColouredLine(door, "    a monthly basis to give everyone a fair chance, and so that one person", 11);
    ColouredLine(door, "    won't always be King of the Hill.", 11);
    SendLine(door);
    PressEnter(door);

    ClearScreen(door);
    SendLine(door);
    ColouredLine(door, "     When you set your point, a gambler or two may choose to put a sidebet", 10);
    ColouredLine(door, "  on whether or not you make your point. You have the option of `covering'", 10);
    ColouredLine(door, "  the bets, which means you put part of the money you currently have toward", 10);
    // Won adds bet and sideWinnings to the bank; Lost takes off bet and coverCost, so 1000 with a
    // bet of 100 and 50 of cover falls to 850.
    ColouredLine(door, "  the sidebets. If you win you get your bet plus the money from the sidebets.", 10);
    ColouredLine(door, "  If you lose, you not only lose your bet but also the money you paid to cover ", 10);
    // TakeBet caps this at kLargestBet: with 60000 in the bank, 25000 is enough.
    ColouredLine(door, "  the sidebets. You must bet at least half of your account on the last roll.", 10);
    SendLine(door);
    PressEnter(door);
}

}  // namespace craps
