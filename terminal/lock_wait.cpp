#include "terminal/lock_wait.h"

#include <algorithm>

#include "terminal/exits.h"
#include "terminal/hot_keys.h"
#include "terminal/input.h"
#include "terminal/time_limit.h"

namespace craps {

namespace {

// The sleeps between the tries grow from a millisecond: most locks are held for less.
constexpr int kLongestStepMilliseconds = 50;

int WaitForLock(Door& door, const std::string& name, int attempt) {
    double now = door.platform.TheClock().Steady();
    if (attempt == 0) {
        door.lockWaitSince = now;
        door.lockGivenUp = false;
    }
    double waited = now - door.lockWaitSince;
    int step = std::min(1 << std::min(attempt, 6), kLongestStepMilliseconds);
    if (door.ending || door.handlingError) {
        // On the way out (the record saved, the logs written) nothing may end the visit a
        // second time: the wait is short, and what it gives up is told by its caller.
        if (waited > kLockWaitOnTheWayOutSeconds) {
            door.lockGivenUp = true;
            return error::kPermissionDenied;
        }
        door.platform.Wait(step, Platform::LineWatch::kNothing);
        return error::kNone;
    }
    CheckCarrier(door);
    PollSysopKeys(door);
    if (door.visitStarted) CheckTimeLimit(door);
    if (waited > kLongestLockWaitSeconds)
        HandleError(door, error::kPermissionDenied, 0,
                    "file " + name + " has been locked by another program for five minutes");
    Platform::LineWatch watch =
        door.remote() && door.portOpen ? Platform::LineWatch::kHangUp : Platform::LineWatch::kNothing;
    door.platform.Wait(step, watch);
    return error::kNone;
}

}  // namespace

void WatchLockWaits(Door& door) {
    door.watchingLockWaits = true;
    door.files().SetLockWait([&door](const std::string& name, int attempt) { return WaitForLock(door, name, attempt); });
}

}  // namespace craps
