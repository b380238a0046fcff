#pragma once

#include <initializer_list>
#include <string_view>

#include "common/door.h"

namespace craps {

void EnableAnsi(Door& door);
void DisableAnsi(Door& door);

// A piece of text and the colour (10 to 15) it is written in.
struct ColouredText {
    std::string_view text;
    int colour;
};

// Writes the text without line end in colour 10-15 on both sides.
void WriteColoured(Door& door, std::string_view text, int colour);
// Pieces one after the other, each in its colour, without line end.
void WriteColoured(Door& door, std::initializer_list<ColouredText> pieces);
// A whole line in one colour: the text, then the line end.
void ColouredLine(Door& door, std::string_view text, int colour);
// Clears the local text window and the caller's screen and draws the status line again.
void ClearScreen(Door& door);

}  // namespace craps
