#pragma once

#include <string>

#include "common/door.h"

namespace craps {

// The sysop's Alt+D: the caller is asked to wait while the sysop works in the shell on
// the local console; on the way back the screen is redrawn and the visit goes on.
void DropToDos(Door& door);

// The environment's setting that takes the shell away from Alt+D, for sysops who never
// want a shell one key away from a visit.
inline constexpr const char* kShellSetting = "CRAPS_SHELL";
// Whether the setting's value ("off", in any letter case) takes the shell away.
bool ShellIsOff(const std::string& setting);
// Whether it ("on") gives the shell to a local visit that a BBS started.
bool ShellIsOn(const std::string& setting);
// Alt+D while the shell is off: one line on the local screen says so, and the visit goes
// on untouched; the caller sees nothing.
void RefuseShell(Door& door);
// Alt+D on a local visit from a BBS's drop file, the setting not on: the same, in words
// that say how to have the shell there.
void RefuseShellOnLocalVisit(Door& door);

}  // namespace craps
