#pragma once

// `craps players ...`: the sysop's look at the player file and changes to it, run in the
// door's folder while nodes play. Every change is made under the player file's lock and
// noted in the visit log CRAPS.LOG with the Unix user who made it; a change that would
// break the file (a name another player has, an amount the bank cannot hold) is refused
// with a line that says why, and nothing is written.

#include <string>
#include <vector>

#include "common/command_run.h"
#include "platform/platform.h"

namespace craps {

inline constexpr const char* kPlayersUsage =
    "usage: craps players list [--bank] | show NAME | set NAME bank AMOUNT | rename OLD NEW | delete NAME | "
    "ban NAME | unban NAME | bans";

// The words after `craps players`; user names whoever runs it, for the log. Names are
// typed as the sysop's terminal writes them (UTF-8, or the code page 437 bytes the file
// holds) and matched as the door matches a caller: the first 30 characters, exactly.
CommandRun RunPlayersCommand(Files& files, Clock& clock, const std::vector<std::string>& words,
                             const std::string& user);

// A name typed at the sysop's terminal as the door files it: UTF-8 made code page 437
// where every character has a byte there, anything else taken byte for byte; then made
// printable, as a caller's name from a drop file is.
std::string TypedName(const std::string& typed);
// The same before it is made printable.
std::string TypedBytes(const std::string& typed);
// A name from the file as the sysop's terminal shows it: its blanks at the end left off,
// code page 437 as UTF-8.
std::string ShownName(const std::string& name);

// The visit log's line for a change the sysop made with a command: the time, the command,
// the Unix user, what changed; tab-separated as the visits' lines are.
std::string SysopLogLine(const LocalTime& now, const std::string& command, const std::string& user,
                         const std::string& change);
// Appends it to CRAPS.LOG; the append's failure, or 0.
int LogSysopChange(Files& files, Clock& clock, const std::string& command, const std::string& user,
                   const std::string& change);

}  // namespace craps
