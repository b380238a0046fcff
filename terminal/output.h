#pragma once

#include <string_view>

#include "common/door.h"

namespace craps {

// Writes pendingLine to both sides with a line end (or without one when noLineEnd is
// set), keeps the status line's minutes current and checks the time limit.
void SendLine(Door& door);
// A notice as one line to both sides at once: no colour, no status refresh, no time
// check; the caller gets a carriage return only.
void SendNotice(Door& door, std::string_view text);
// Puts blanks before pendingLine so that it stands centred on an 80-column line.
void CentreLine(Door& door);
// "--> Press [ENTER] to continue <--", then waits for Enter from either side.
void PressEnter(Door& door);

// The two sides, for the operations of the terminal layer.
void WriteLocal(Door& door, std::string_view text);
// Sends bytes to a remote caller; a device error goes to the error handler, which may
// skip it. Nothing happens on a local visit.
void SendToCaller(Door& door, std::string_view bytes);

// Seconds on the visit's time line: seconds since the midnight before the run started,
// counting on past midnight.
double VisitSeconds(Door& door);
// The clock's time of day, h * 3600 + m * 60 + s.
long SecondsSinceMidnight(Door& door);

// Counts idle steps of about a millisecond each, polling the sysop keys on every one.
void IdleSteps(Door& door, int steps);

}  // namespace craps
