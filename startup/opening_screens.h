#pragma once

#include "common/door.h"

namespace craps {

// Asks the caller whether the terminal shows ANSI colour, until the answer is Y or N,
// and switches the colour sequences to match for the rest of the visit.
void AskAnsi(Door& door);
// The title screen, shown until ENTER is pressed.
void ShowTitle(Door& door);

}  // namespace craps
