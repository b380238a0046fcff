#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/door.h"

namespace craps {

// Reads the sysop's configuration file into the session, or refuses the start.
void ReadConfiguration(Door& door, const std::string& path);
// The values of a local test visit (the argument LOCAL): no files, no port.
void SetLocalVisit(Door& door);

// The configuration file has its settings on these lines; later lines are the sysop's own.
inline constexpr std::size_t kConfigurationLines = 9;

// The lines of a text file as DOS and Linux BBS software write them: a line ends at CR LF
// or at a bare LF, carriage returns at the end of a line are not part of it, a last line
// without a line end still counts, and a Ctrl+Z ends the text as it does under DOS.
std::vector<std::string> TextLines(std::string_view bytes);
// Fills the nine settings from the lines of the file, each line whole as typed. False,
// with the session untouched, when the file has fewer than nine lines.
bool TakeConfiguration(const std::vector<std::string>& lines, DoorSession& session);

}  // namespace craps
