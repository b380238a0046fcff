#pragma once

#include <string_view>

#include "common/door.h"
#include "terminal/caller_line.h"

namespace craps {

// Writes the text to both sides with a line end, keeps the status line's minutes
// current, checks the time limit and gives the sysop's keys their turn.
void SendLine(Door& door, std::string_view text = {});
// The same without the line end: a prompt, or a piece that the next write carries on.
void SendText(Door& door, std::string_view text = {});
// A notice as one line to both sides at once: no colour, no status refresh, no time
// check; the caller gets a carriage return only.
void SendNotice(Door& door, std::string_view text);
// "--> Press [ENTER] to continue <--", then waits for Enter from either side.
void PressEnter(Door& door);

// The two sides, for the operations of the terminal layer.
void WriteLocal(Door& door, std::string_view text);

// Seconds on the visit's time line: seconds since the midnight before the run started,
// counting on past midnight.
double VisitSeconds(Door& door);
// Milliseconds from now until the visit's time line reaches the second (at least 1): how
// long a wait may sleep before a check of that second is due.
int MillisecondsUntil(Door& door, double visitSecond);

// A pause of so many milliseconds (the door's idle steps), during which the sysop's keys
// act and a caller's hang-up ends the visit.
void IdleSteps(Door& door, int steps);

}  // namespace craps
