#pragma once

#include <string>

#include "common/door.h"

namespace craps {

void EnableAnsi(Door& door);
void DisableAnsi(Door& door);
// Writes pendingLine without line end in colour 10-15 on both sides, and empties it.
void WriteColoured(Door& door, int colour);
// Clears the local text window and the caller's screen, writes any pending text and
// draws the status line again.
void ClearScreen(Door& door);
// The common step of WriteColoured and ClearScreen.
void ApplyColour(Door& door);

// What the screens are drawn with: a piece of text in a colour without line end, a line
// end on both sides, and a whole line in one colour.
void WriteText(Door& door, const std::string& text, int colour);
void EndLine(Door& door);
void ColouredLine(Door& door, const std::string& text, int colour);

}  // namespace craps
