#pragma once

#include "common/door.h"

namespace craps {

void StartTimeLimit(Door& door);
void CheckTimeLimit(Door& door);
void WarnTimeLeft(Door& door);
// The whole minutes left, as the status line shows them.
long MinutesLeft(Door& door);

}  // namespace craps
