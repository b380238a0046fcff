#pragma once

#include "common/door.h"

namespace craps {

// Makes the sysop's keys live on the local keyboard for the rest of the run: Alt+D in its
// three forms and F10 always, F7 for remote visits only; each key gets its action.
void ArmSysopKeys(Door& door);

}  // namespace craps
