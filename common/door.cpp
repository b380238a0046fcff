#include "common/door.h"

namespace craps {

Door::Door(Platform& p) : platform(p) { clock.startDay = p.TheClock().Now().dayNumber; }

}  // namespace craps
