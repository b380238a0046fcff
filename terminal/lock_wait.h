#pragma once

// The waits for a file's lock that another program holds: the door watches there what it
// watches at a prompt (the caller's line, the sysop's keys, the signals, the time limit),
// so that a holder who never lets go cannot keep a node that its caller has left.

#include "common/door.h"

namespace craps {

// How long a lock may be held by another program before the visit gives up on it with
// the error handler, and how long the way out waits for one.
inline constexpr double kLongestLockWaitSeconds = 5 * 60;
inline constexpr double kLockWaitOnTheWayOutSeconds = 1;

// From here on every wait for a lock watches the visit, until the door is gone.
void WatchLockWaits(Door& door);

}  // namespace craps
