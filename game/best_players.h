#pragma once

// The best players of a player file (or of a month's archive) by bank, for every board
// that shows them: the scoreboards' top five, the web page's board and its past
// champions, the standings the league sends. One pass in bounded memory, whatever the
// file's size, with its filter: the many players of a large file who cannot place cost a
// glance at their bank's bytes, and a player tied with a full board's last a glance at
// the name's, not a reading of either.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/door.h"
#include "platform/platform.h"

namespace craps {

// Whether a text is a plain name of at most width bytes, as the league's files carry
// names (players, BBSes, the league's own): 1 to width bytes, none below a blank (a tab
// neither), no DEL, no 255, and no blank at either end.
bool IsPlainName(std::string_view text, std::size_t width);
// Whether a bank's text is a plain number as the door writes banks ("250", "1234.5",
// "1.5E+12"), of at most 15 bytes.
bool IsBankText(std::string_view text);

// How a board takes the players of a file.
struct BoardRule {
    std::size_t keep = 0;  // the rows it keeps at most
    // Of equal banks, the lower name first (the league: every BBS ranks a tie alike);
    // else the one filed first (the scoreboards).
    bool tiesByName = false;
    // The league's players: a name made printable and trimmed must be a plain name, a bank
    // a plain number as the door writes banks, and a bank of 0 or less may place. Else the
    // scoreboards': a name made printable and cut to the name's width, and nobody places
    // with 0 or less, as on the top five where "Computer" holds 0.
    bool league = false;
    // When not empty: a file whose first record is of another month has nobody (a month no
    // visit has handed over yet).
    std::string month;
};

struct BoardPlayer {
    PlayerRecord record;  // its name as the rule takes it, its bank as the file holds it
    float bank = 0;       // the bank's value
};

// The best, best first, and how many were left out at the bank of the last one kept, so
// that a board can count a tie it does not show whole.
struct BestOfFile {
    std::vector<BoardPlayer> players;
    std::size_t tiedPast = 0;
    std::string firstDate;  // record 1's, as the file holds it; empty when it has none
};

// Scans an open player file (or a month's archive) into best.
int ScanBestPlayers(RecordFile& file, const BoardRule& rule, BestOfFile& best);
// The same of the player file in the door's folder, under its shared lock; no player file
// yet is nobody, and none is made (a command run as root would leave it root's).
int ScanPlayerFileBest(Files& files, const BoardRule& rule, BestOfFile& best);

}  // namespace craps
