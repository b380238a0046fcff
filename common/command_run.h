#pragma once

// How a run of one of the door's commands without a visit ended (`craps league ...`,
// `craps web ...`): its exit status and the one line it says. Every command ends with
// these statuses, and whatever it calls below (the league's queueing, the page's reading)
// reports with them.

#include <string>

namespace craps {

// A command's exit status, as the manual page gives them.
enum class CommandStatus : int {
    kDone = 0,
    kRefused = 1,  // no such command or argument, no league, a configuration that cannot be used, the wrong BBS
    kFailure = 2,  // a file that could not be read or written
    kBusy = 3,     // binkd was sending to the same system; nothing changed, run it again later
};

struct CommandRun {
    CommandStatus status = CommandStatus::kDone;
    std::string line;         // the one line for the sysop (some commands: a line for each of many)
    bool noteworthy = false;  // a file refused or left off: worth telling even when the run went well

    // Whether a quiet run (-q, for cron, which mails what a command prints) says its line.
    bool WorthTelling() const { return status != CommandStatus::kDone || noteworthy; }
};

}  // namespace craps
