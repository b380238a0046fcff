#pragma once

#include "common/door.h"

namespace craps {

// The menu of instructions, play, high scores and quit, asked again until the caller
// plays or quits. Never returns: the visit ends inside it or in the game it leads to.
[[noreturn]] void MainMenu(Door& door);

}  // namespace craps
