#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/door.h"
#include "platform/ascii_text.h"

namespace craps {

// Reads the sysop's configuration file into the session, or refuses the start.
void ReadConfiguration(Door& door, const std::string& path);
// The values of a local test visit (the argument LOCAL): no files, no port.
void SetLocalVisit(Door& door);

// The configuration file has its settings on these lines; later lines are the sysop's own.
inline constexpr std::size_t kConfigurationLines = 9;

// Fills the nine settings from the lines of the file, each line whole as typed. Fails
// (error::kInputPastEnd, and the line the file ends before), with the session untouched,
// when the file has fewer than nine lines.
int TakeConfiguration(const std::vector<std::string>& lines, DoorSession& session, std::string& problem);

}  // namespace craps
