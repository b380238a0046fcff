#pragma once

#include <string>

#include "common/door.h"

namespace craps {

// Where the error handler logs a failure, with a line of explanation where it has one.
inline constexpr const char* kErrorLog = "door.ERR";

// The operation whose serial device errors are skipped: writing to and reading from the
// caller's line, whose loss the visit can bear.
inline constexpr int kLineOperation = 64005;

// Receives every failure of a file or the port. Returns only when it skips a device
// error of the line operation; otherwise ends the visit. The detail says, for the
// sysop, what failed ("configuration file door.cfg ends before line 9").
void HandleError(Door& door, int code, int operation, const std::string& detail = {});
// The closing lines, then ExitDoor.
[[noreturn]] void ReturnToBbs(Door& door, ExitStatus status = ExitStatus::kReturned);
// Closes the port with data terminal ready kept up, and ends the program.
[[noreturn]] void ExitDoor(Door& door, ExitStatus status);

// The message the error handler shows for a code, or empty.
std::string ErrorMessage(int code);

// A file as the sysop's messages name it: "scoreboard file SCORES.TXT", and when the name
// is something other than a file, what it is ("... (a FIFO, not a file)").
std::string FileNamed(Door& door, const std::string& what, const std::string& name);
// One line of explanation in the error log, for what its entries cannot say.
void NoteInErrorLog(Door& door, const std::string& text);
// The same line from a run without a visit (the league's commands); returns the append's failure.
int AppendToErrorLog(Files& files, const std::string& text);

}  // namespace craps
