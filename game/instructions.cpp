/*
 * Builds two pages of rules as rows of text, each with a colour, and shows them in turn, waiting
 * for ENTER after each. The pages are data only; one display routine either sends their rows as
 * they stand or joins them into paragraphs. An empty row therefore has two uses: a blank line in
 * the one layout, the end of a paragraph in the other.
 */
#include "game/instructions.h"

#include <string>
#include <vector>

#include "platform/ascii_text.h"
#include "terminal/colour.h"
#include "terminal/output.h"
#include "terminal/plain_screens.h"

namespace craps {

namespace {

// A row of a page and its colour; an empty row ends a paragraph.
struct Row {
    std::string text;
    int colour;
};

// Takes the door because one row has the session's plays per day joined into it as text; the other
// rows are fixed.
std::vector<Row> FirstPage(const Door& door) {
    return {
        {"", 0},
        {"                         Vormistade Craps Instructions", 14},
        {"", 0},
        {"          You stumble into a lightly lit room where several men are crowded", 11},
        {"    around a table.  You recognize the game they are playing as craps.", 11},
        {"    Feeling lucky today you quickly join the game.", 11},
        {"", 0},
        {"          The rules are simple, if you roll a 2, 3, or 12 on the first", 10},
        {"    roll, you lose. If you roll a 7 or an 11, you win. If you roll any", 10},
        {"    other number, that number is said to be your point. You continue", 10},
        {"    rolling until you roll your point, in which case you win, or you roll", 10},
        {"    7, in which case you lose.", 10},
        {"", 0},
        {"          You have " + door.session.playsPerDay + " play(s) per day, up to 25 rolls per play. If you go", 11},
        {"    bankrupt, you exit back to the BBS.  You may Re-enter the Door but you", 11},
        {"    start all over with $250. If you do not go bankrupt your score will", 11},
        {"    be carried over except for the first of the month.  Scores reset on", 11},
        {"    a monthly basis to give everyone a fair chance, and so that one person", 11},
        {"    won't always be King of the Hill.", 11},
        {"", 0},
    };
}

std::vector<Row> SecondPage() {
    return {
        {"", 0},
        {"     When you set your point, a gambler or two may choose to put a sidebet", 10},
        {"  on whether or not you make your point. You have the option of `covering'", 10},
        {"  the bets, which means you put part of the money you currently have toward", 10},
        {"  the sidebets. If you win you get your bet plus the money from the sidebets.", 10},
        {"  If you lose, you not only lose your bet but also the money you paid to cover ", 10},
        {"  the sidebets. You must bet at least half of your account on the last roll.", 10},
        {"", 0},
    };
}

// A page as the PC drew it, row by row; or, on the screens of words, each paragraph's
// rows as one text that breaks where the caller's screen ends.
void ShowPage(Door& door, const std::vector<Row>& page) {
    ClearScreen(door);
    if (!PlainLayout(door)) {
        for (const Row& row : page) {
            if (row.text.empty())
                SendLine(door);
            else
                ColouredLine(door, row.text, row.colour);
        }
    } else {
        // Rows gather here until an empty row sends them, so a page must end with an empty row or
        // its last paragraph is never shown. Empty rows at the top or in succession send nothing.
        std::string paragraph;
        int colour = 0;
        for (const Row& row : page) {
            if (!row.text.empty()) {
                // Each row loses its indent and gets one blank before it unless it opens the
                // paragraph, so the words of neighbouring rows do not run together.
                paragraph += (paragraph.empty() ? "" : " ") + Trimmed(row.text);
                // The last row's colour goes for the whole paragraph, so its rows should share
                // one.
                colour = row.colour;
            } else if (!paragraph.empty()) {
                ColouredLine(door, paragraph, colour);
                paragraph.clear();
            }
        }
    }
    // Holds the page for the caller, since the next one begins by clearing the screen.
    PressEnter(door);
}

}  // namespace

void ShowInstructions(Door& door) {
    ShowPage(door, FirstPage(door));
    ShowPage(door, SecondPage());
}

}  // namespace craps
