#pragma once

#include "common/door.h"

namespace craps {

// Runs the action of a sysop key pressed since the last poll. Called between the steps
// of the door's work and on every pass of every wait.
void PollSysopKeys(Door& door);

}  // namespace craps
