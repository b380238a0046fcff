#pragma once

#include "common/door.h"

namespace craps {

// The sysop's F7: the sysop and the caller type at each other until either presses ESC.
// The caller's time stands still meanwhile; the interrupted work then goes on.
void SysopChat(Door& door);

}  // namespace craps
