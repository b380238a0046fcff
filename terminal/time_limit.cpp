#include "terminal/time_limit.h"

#include "common/numbers.h"
#include "sysop/status_line.h"
#include "terminal/exits.h"
#include "terminal/output.h"

namespace craps {

long MinutesLeft(Door& door) { return FloorDiv60(door.clock.visitDeadline - VisitSeconds(door)); }

void StartTimeLimit(Door& door) {
    double now = VisitSeconds(door);
    door.clock.visitDeadline = now + static_cast<double>(NumberValue(door.session.minutesLeft)) * 60 - 60;
    door.clock.warningArmed = true;
    door.visitStarted = true;
    DrawStatusLine(door);
}

void CheckTimeLimit(Door& door) {
    if (VisitSeconds(door) > door.clock.visitDeadline) {
        SendNotice(door, "TIME LIMIT EXCEEDED!");
        ExitDoor(door, ExitStatus::kTimeUp);
    }
}

void WarnTimeLeft(Door& door) {
    double now = VisitSeconds(door);
    if (now > door.clock.visitDeadline - 180 && door.clock.warningArmed) {
        std::string notice = "** YOU HAVE" + NumberText(static_cast<float>(MinutesLeft(door))) +
                             " MINUTES REMAINING!! **";
        SendToCaller(door, "\x07\r");
        SendNotice(door, notice);
        door.clock.warningArmed = false;
    }
}

}  // namespace craps
