#pragma once

#include <string>

#include "common/door.h"

namespace craps {

// Reads the sysop's configuration file into the session, or refuses the start.
void ReadConfiguration(Door& door, const std::string& path);
// The values of a local test visit (the argument LOCAL): no files, no port.
void SetLocalVisit(Door& door);

}  // namespace craps
