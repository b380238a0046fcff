#pragma once

#include "common/door.h"

namespace craps {

// The sysop's Alt+D: the caller is asked to wait while the sysop works in the shell on
// the local console; on the way back the screen is redrawn and the visit goes on.
void DropToDos(Door& door);

}  // namespace craps
