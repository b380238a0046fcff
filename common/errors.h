#pragma once

// A failure in words, and the error log door.ERR: the door's message for a code, one of
// its files named with its problem, the problems many files share, each spelled once.
// Below everything that fails: a visit's error handler (terminal/exits.h) and the
// commands without a visit (the league's, the web page's) both say their failures here.

#include <cstddef>
#include <string>

#include "platform/platform.h"

namespace craps {

// Where the error handler logs a failure, with a line of explanation where it has one.
inline constexpr const char* kErrorLog = "door.ERR";

// One of the door's files as the sysop's messages name it: what the file is to the door
// ("scoreboard file") and its name.
struct DoorFile {
    std::string what;
    std::string name;
    // One of the files the door keeps in its own folder, which it never opens through a
    // link: its kind is told as that view sees it ("a symbolic link").
    bool kept = false;
};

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
// "taking the lock LEAGUE.LCK failed (error 70, Permission denied)": what a run without a
// visit did that failed, with the code and the door's words for it.
std::string Failure(int code, const std::string& what);
// The machine's reason as it stands in the middle of a line: "no space left on device".
std::string InLine(std::string reason);

// A line of explanation in the error log, whatever the text holds (parts of a peer's file
// come this way): one line, its controls made blanks. Returns the append's failure.
int AppendToErrorLog(Files& files, const std::string& text);
// The same text as the log keeps it on one line.
std::string OneLine(const std::string& text);

}  // namespace craps
