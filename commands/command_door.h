#pragma once

// A door for a command that runs without a visit (`craps maintenance`, `craps reset`):
// the game's own operations on the door's files, with no caller, no console and no wait.
// Where such an operation meets a failure, the error handler logs it in door.ERR as it
// would in a visit, and ends the door's work, not the program: the command says the
// handler's line and goes on with its status.

#include <functional>
#include <string>
#include <vector>

#include "common/door.h"

namespace craps {

// How the door's work ended.
struct DoorWork {
    bool ended = false;  // the door ended it: a failure the error handler took
    ExitStatus status = ExitStatus::kReturned;
    std::string line;  // what the handler told the sysop
};

// Runs work on a door of its own over the files and the clock.
DoorWork WithCommandDoor(Files& files, Clock& clock, const std::function<void(Door&)>& work);

}  // namespace craps
