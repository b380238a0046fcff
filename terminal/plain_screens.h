#pragma once

// The screens as lines of words, for a caller who reads them with a screen reader or a
// braille line, and for a screen smaller than the PC's: no boxes, no pictures, no clears
// or cursor moves, every line as long as the caller's screen is wide at most.

#include <string>
#include <string_view>
#include <vector>

#include "common/door.h"

namespace craps {

// Whether the screens are drawn as lines of words: the caller asked for plain text, or
// the caller's screen is known to be narrower than 80 columns or shorter than 24 rows.
bool PlainLayout(const Door& door);
// The most characters a line of those screens holds: one less than the screen's width
// (a terminal that wraps at its last column would otherwise add an empty row).
std::size_t PlainWidth(const Door& door);

// The text cut at its blanks into pieces that fit: the first after the column already
// written on, the others on lines of their own. A word longer than a line is cut. Always
// at least one piece, empty for an empty text.
std::vector<std::string> FittedPieces(std::string_view text, std::size_t column, std::size_t width);

// A prompt of the plain screens in its colour, the caller's typing in the answer's colour.
// A prompt that leaves less than answerRoom characters for the answer on its line ends
// the line first.
void PlainPrompt(Door& door, std::string_view text, int colour, int answerColour, std::size_t answerRoom = 2);

// A total of two dice in words: "two" to "twelve".
std::string TotalInWords(int total);
// A number as words read it: without the blank that stands in front of an amount.
std::string PlainNumber(float value);

// A board's plain text (the scoreboard, the league table) as lines of words: the rules
// and the empty lines left out, the box characters taken away, the columns' runs of
// blanks turned into a comma and a blank.
std::vector<std::string> BoardWords(const std::string& plainText);

}  // namespace craps
