#pragma once

#include "common/door.h"

namespace craps {

// Clears the whole local screen and draws the sysop's status rows 24 and 25: the caller,
// the title and version, the connection, the minutes left and the key legend.
void DrawStatusLine(Door& door);

}  // namespace craps
