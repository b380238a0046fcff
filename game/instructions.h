#pragma once

#include "common/door.h"

namespace craps {

// The two pages of instructions, each until ENTER, for the main menu and the bet screen.
// The caller redraws its own screen afterwards.
void ShowInstructions(Door& door);

}  // namespace craps
