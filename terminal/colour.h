#pragma once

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

}  // namespace craps
