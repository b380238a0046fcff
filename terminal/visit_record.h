#pragma once

// How each visit ended, for the sysop: one line on standard error once the terminal is
// given back ("Jane Caller hung up (carrier lost): exit status 3"), and one line in the
// visit log CRAPS.LOG, appended whole under a lock so that many nodes share the file.

#include <string>

#include "common/door.h"

namespace craps {

inline constexpr const char* kVisitLog = "CRAPS.LOG";

// From here on the end of the run, whichever way it comes, is recorded.
void RecordVisitEnd(Door& door);

// The line for the sysop, and the visit log's line (without its line end), for a visit
// that ends now with the exit status.
std::string EndOfVisitLine(const Door& door, int status);
std::string VisitLogLine(const Door& door, const LocalTime& end, int status);
// The visit log's line for a change the sysop made with a command without a visit: the
// time, the command, the Unix user, what changed; tab-separated as the visits' lines are.
std::string SysopLogLine(const LocalTime& now, const std::string& command, const std::string& user,
                         const std::string& change);
// Appends it to CRAPS.LOG, handed to the folder's owner; the append's failure, or 0.
int LogSysopChange(Files& files, const LocalTime& now, const std::string& command, const std::string& user,
                   const std::string& change);

// A local time as ISO 8601 with its offset from UTC: 2026-12-22T10:15:02+01:00.
std::string IsoTime(const LocalTime& time);

}  // namespace craps
