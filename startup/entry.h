#pragma once

#include <string>

#include "common/door.h"

namespace craps {

// The refusal of a run given no configuration file: typed by a newcomer more than started
// by a BBS.
inline constexpr const char* kNoConfigurationGiven = "NO CONFIGURATION FILE GIVEN";

// The one line of a caller whose player is in the door on another node at the moment.
inline constexpr const char* kInTheDoorElsewhere =
    "You're already in the door on another node! Come back when that visit is over.";

// One visit, from the command line's argument to the end of the program. Never returns:
// every way a visit ends is the end of the run.
[[noreturn]] void RunDoor(Door& door, const std::string& argument);

// Ends the run before the visit starts: the line on the local screen and on standard
// error, nothing else written, no file touched.
[[noreturn]] void RefuseStart(Door& door, const std::string& line);

// A caller who has had all of today's plays is told so and sees the scoreboard on the
// way back to the BBS.
[[noreturn]] void TurnAwayForToday(Door& door);

}  // namespace craps
