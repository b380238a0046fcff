#pragma once

// A drop file that says the visit is local and yet tells of a caller on a line: BBS
// software that writes a local file for every door does so for remote callers too, and
// a caller taken as the sysop would have the sysop's keys, a shell among them.

#include <string>
#include <string_view>

#include "common/door.h"
#include "startup/drop_file.h"
#include "terminal/exits.h"

namespace craps {

// The port names of a caller's line that the BBS hands over: the door's own standard
// input and output, or descriptor n ("HANDLE7").
inline constexpr const char* kStdioPort = "STDIO";
inline constexpr const char* kHandlePort = "HANDLE";
// The line settings of a visit on a descriptor, and of a drop file that names none.
inline constexpr const char* kEightBitSettings = ",N,8,1,CS,DS,CD";

// The number a speed line begins with (blanks before it do not count), as digits without
// leading zeros, when it is above 0; else empty. "57600 BAUD,N,8,1" gives "57600".
std::string SpeedAboveZero(std::string_view line);

// Takes the visit as a remote caller's when the file that said local tells of one: a speed
// above 0, or a socket open in the door (the descriptor the file names, else standard
// input). The caller is then on that socket, or else on standard input and output, where
// no key is read as the sysop's; door.ERR gets one line naming the file and the sign.
// Returns whether the visit became remote.
bool TakeCallerOfALocalFile(Door& door, const DropReading::SaidLocal& saidLocal, const DoorFile& file);

}  // namespace craps
