#pragma once

#include <string>

#include "common/door.h"

namespace craps {

// Runs the action armed for a sysop key pressed since the last poll. Called between the
// steps of the door's work and on every pass of every wait.
void PollSysopKeys(Door& door);
// For the action running now: the line its key interrupted on its way to the caller,
// which is then the action's to write; otherwise the line goes on when the action ends.
std::string TakeInterruptedLine(Door& door);

}  // namespace craps
