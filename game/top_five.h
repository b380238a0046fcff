#pragma once

// The month's five richest players, as the scoreboards show them.

#include <cstddef>
#include <string>
#include <vector>

#include "common/door.h"

namespace craps {

// The name of a place nobody has taken yet, and of the champion before there is one.
inline const std::string kComputer = "Computer";

// Five places of "Computer" with 0.
TopFive EmptyTopFive();
// Puts a player in the top five by the value of the bank; of equal banks the one placed
// first stays above.
void PlaceInTopFive(TopFive& top, const PlayerRecord& record);
// The month's top five from the player file.
TopFive ReadTopFive(Door& door);

// The best players of a player file for a board that shares tied places (a page outside
// the door): up to keep records with a bank above 0, best first, of equal banks the one
// filed first, as the top five ranks them; names made printable and cut to the name's
// width as the top five shows them. tiedPast counts the records left out at the bank of
// the last one kept, so that the board can count a tie it does not show whole.
struct BestRecords {
    std::vector<PlayerRecord> records;
    std::size_t tiedPast = 0;
};
// Scans an open player file (or a month's archive) into best.
int ScanBestRecords(RecordFile& file, std::size_t keep, BestRecords& best);

}  // namespace craps
