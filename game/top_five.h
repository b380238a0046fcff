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

}  // namespace craps
