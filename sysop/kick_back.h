#pragma once

#include "common/door.h"

namespace craps {

// The sysop's F10: tells the caller and sends them back to the BBS at once. Never returns.
[[noreturn]] void KickBackToBbs(Door& door);

}  // namespace craps
