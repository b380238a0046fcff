#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/door.h"

namespace craps {

// One of n cases, 0 to n - 1, from one draw of a generator (the door's own, below).
int RandomChoice(Random& random, int cases);
int RandomChoice(Door& door, int cases);

// The five rows of a die's picture, face 1 to 6: each 45 characters, the box from column 35.
std::array<std::string, 5> DieRows(int face);
// Draws one die in bright white, row by row.
void ShowDie(Door& door, int face);

// Clears the screen and announces a won or lost bet with one of five lines.
void ShowOutcome(Door& door, bool won);
// Every line ShowOutcome may end a roll with, the wins first: for a program that reads a
// visit from outside and must know where a roll ended.
std::vector<std::string> OutcomeTexts();

}  // namespace craps
