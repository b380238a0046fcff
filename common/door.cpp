#include "common/door.h"

namespace craps {

Door::Door(Platform& p) : platform(p) {
    LocalTime now = p.TheClock().Now();
    clock.startDay = now.dayNumber;
    visit.start = now;
}

// What records the end of this visit must not outlive it.
Door::~Door() {
    platform.SetEndingHook(nullptr);
    if (watchingLockWaits) platform.TheFiles().SetLockWait(nullptr);
}

}  // namespace craps
