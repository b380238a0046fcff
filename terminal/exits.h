#pragma once

// The ways out of a visit: the error handler, the log's entry of a failure, the return to
// the BBS. The words of a failure and door.ERR itself are common/errors.h's, shared with
// the commands that run without a visit.

#include <cstddef>
#include <string>

#include "common/door.h"
#include "common/errors.h"

namespace craps {

// The operation whose serial device errors are skipped: writing to and reading from the
// caller's line, whose loss the visit can bear.
inline constexpr int kLineOperation = 64005;

// Receives every failure of the port and of what is not a file. Returns only when it
// skips a device error of the line operation; otherwise ends the visit. The detail says,
// for the sysop, what failed ("Serial port COM1:... could not be opened").
void HandleError(Door& door, int code, int operation, const std::string& detail = {});
// Receives every failure of one of the door's files, as HandleError does, straight after
// the failing call; the detail is the file as FileProblem names it, with the problem when
// the code alone does not say it ("configuration file door.cfg ends before line 9 (it
// needs 9 lines)"), else with the machine's reason ("player file CRAPSUSR.DAT: no space
// left on device"). door.ERR keeps the detail as the line after the entry.
void HandleFileError(Door& door, int code, int operation, const DoorFile& file, const std::string& problem = {});
// The closing lines, then ExitDoor.
[[noreturn]] void ReturnToBbs(Door& door, ExitStatus status = ExitStatus::kReturned);
// Closes the port with data terminal ready kept up, and ends the program; a play under
// way is saved first.
[[noreturn]] void ExitDoor(Door& door, ExitStatus status);
// Saves the play under way, once, as the visit leaves: from ExitDoor, and from the end of
// the run for the ways out that do not pass it (a signal).
void SaveThePlayUnderWay(Door& door);

// One line of explanation in the error log, for what its entries cannot say.
void NoteInErrorLog(Door& door, const std::string& text);

}  // namespace craps
