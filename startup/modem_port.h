#pragma once

#include "common/door.h"

namespace craps {

// Works out the speed and the status line's speed text of a remote visit and opens the
// serial port to the caller.
void OpenModemPort(Door& door);

}  // namespace craps
