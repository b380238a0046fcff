#pragma once

#include "common/door.h"

namespace craps {

// Works out the speed, the status line's speed text and the modem registers of a remote
// visit and opens the serial port to the caller.
void OpenModemPort(Door& door);
// Makes the sysop's keys live on the local keyboard for the rest of the run: Alt+D in its
// three forms and F10 always, F7 for remote visits only.
void ArmSysopKeys(Door& door);

}  // namespace craps
