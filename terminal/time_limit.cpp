#include "terminal/time_limit.h"

#include <algorithm>

#include "common/numbers.h"
#include "terminal/exits.h"
#include "terminal/output.h"
#include "terminal/status_line.h"

namespace craps {

namespace {
constexpr float kLongestAllowance = 999;
}  // namespace

long MinutesLeft(Door& door) { return FloorDiv60(door.clock.visitDeadline - VisitSeconds(door)); }

void StartTimeLimit(Door& door) {
    double now = VisitSeconds(door);
    // A drop file may claim any number. The status figure has four columns (" 999"), a
    // local visit gets 999 minutes too, and more than that (over sixteen hours) is no
    // limit a caller can reach; a figure past the range of whole numbers could not even be
    // shown. None or fewer ends the visit at the first line, as 0 does.
    float minutes = std::clamp(NumberValue(door.session.minutesLeft), 0.0f, kLongestAllowance);
    door.clock.visitDeadline = now + static_cast<double>(minutes) * 60 - 60;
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
        if (!door.session.plainScreens) {
            SendToCaller(door, "\x07\r");
        } else if (door.terminal.lineColumn > 0) {
            // Words only, on a line of their own: a screen reader reads the notice whole.
            SendToCaller(door, door.session.sendLineFeed ? "\r\n" : "\r");
            door.screen().NewLine();
        }
        SendNotice(door, notice);
        door.clock.warningArmed = false;
    }
}

}  // namespace craps
