#pragma once

#include <cstddef>
#include <string>

#include "common/door.h"

namespace craps {

// Where the error handler logs a failure, with a line of explanation where it has one.
inline constexpr const char* kErrorLog = "door.ERR";

// The operation whose serial device errors are skipped: writing to and reading from the
// caller's line, whose loss the visit can bear.
inline constexpr int kLineOperation = 64005;

// One of the door's files as the sysop's messages name it: what the file is to the door
// ("scoreboard file") and its name.
struct DoorFile {
    std::string what;
    std::string name;
    // One of the files the door keeps in its own folder, which it never opens through a
    // link: its kind is told as that view sees it ("a symbolic link").
    bool kept = false;
};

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

// The message the error handler shows for a code, or empty.
std::string ErrorMessage(int code);

// A file as the sysop's messages name it: "scoreboard file SCORES.TXT", and when the name
// is something other than a file, what it is ("... (a FIFO, not a file)"); then the
// problem, when there is one, after a blank ("... has the unknown baud code "7" on line 2")
// or, for a place in the file, after a colon ("...: record 1 has the date ...").
std::string FileProblem(Files& files, const DoorFile& file, const std::string& problem = {});
// The problems that many files can have, each spelled once for every file:
// "cannot be read: permission denied", in the machine's words for the failure when the
// caller read them straight after it, else in the door's for the code, or with the code
// where neither has words ("cannot be read (error 75)").
std::string CannotBeRead(int code, const std::string& reason = {});
// "ends before line 6 (it needs 9 lines)", for a file of lines that has only five.
std::string EndsBeforeLine(std::size_t lines, std::size_t needed);
// One line of explanation in the error log, for what its entries cannot say.
void NoteInErrorLog(Door& door, const std::string& text);
// The same line from a run without a visit (the league's commands); returns the append's failure.
int AppendToErrorLog(Files& files, const std::string& text);

}  // namespace craps
