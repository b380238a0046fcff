#pragma once

// What a sysop's command that runs without a visit (`craps players`, `craps maintenance`,
// `craps reset`) hands back: its exit status, the lines it prints, and whether a quiet
// run (-q, for cron, which mails whatever a command prints) must still say them.

#include <string>

namespace craps {

// The statuses of the league's and the web page's commands, the same numbers.
enum class CommandStatus : int {
    kDone = 0,
    kRefused = 1,  // words the command does not take, or a change it will not make
    kFailure = 2,  // a file that could not be read or written
    kBusy = 3,     // binkd was sending to the same system; run it again later
};

struct CommandRun {
    CommandStatus status = CommandStatus::kDone;
    // The lines for the sysop, each without its line end, joined by "\n".
    std::string line;
    // Printed as it is, before the line, on standard output: a list or a record.
    std::string report;
    bool worthTelling = false;  // something a quiet run must say although it went well

    bool WorthTelling() const { return status != CommandStatus::kDone || worthTelling; }
};

}  // namespace craps
