#include "sysop/hot_keys.h"

namespace craps {

void PollSysopKeys(Door& door) {
    // Taking the presses also hands the typed keys over from the keyboard, so that the
    // sysop's keys are noticed during pauses too.
    while (door.console().TakeHotKey()) {
        if (door.ending) continue;
        // The actions of the keys are bound when the sysop's services are armed.
    }
}

}  // namespace craps
