#pragma once

// The sysop's settings of a visit that the environment gives (the BBS's door command sets
// them): which of the caller's names the door files and shows, and how long a prompt waits
// for a remote caller. A setting the door cannot read refuses the start, naming it: a
// mistyped CRAPS_NAME must not publish the real names the sysop meant to keep back.

#include <string>

#include "common/door.h"

namespace craps {

inline constexpr const char* kNameSetting = "CRAPS_NAME";
inline constexpr const char* kIdleSetting = "CRAPS_IDLE";
inline constexpr int kFewestIdleMinutes = 2;  // the warning comes a minute before the end
inline constexpr int kMostIdleMinutes = 60;

// Which name the door files: the real name the drop file gives (the default), or the
// caller's handle.
enum class NameChoice { kReal, kAlias };

// The settings read, or the line that refuses the start.
struct VisitSettings {
    NameChoice name = NameChoice::kReal;
    int idleMinutes = 5;
    std::string problem;
};
VisitSettings ReadVisitSettings(const std::string& nameSetting, const std::string& idleSetting);

// Takes the settings into the door, or refuses the start.
void TakeVisitSettings(Door& door);
// Whether the door files the caller under the handle.
bool FilesAliases(Door& door);

}  // namespace craps
