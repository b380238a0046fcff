#pragma once

// The players the sysop has turned away for good: a small text file of names beside the
// player file, one a line, matched as the door matches a caller with the player file (the
// name's first 30 bytes, blanks after them aside). The player file keeps its own format.

#include <string>
#include <vector>

#include "common/door.h"
#include "terminal/exits.h"

namespace craps {

inline constexpr const char* kBanFile = "CRAPSBAN.TXT";

namespace operation {
inline constexpr int kBanList = 21070;
}  // namespace operation

inline DoorFile BanFile() { return {"ban list", kBanFile, true}; }

// The names of the list, each as the door files it (the 30-byte key). No list is an empty
// one. Returns the read's failure.
int ReadBanList(Files& files, std::vector<std::string>& keys);
// The file's bytes for the names: one a line, the blanks at their ends left off.
std::string BanListText(const std::vector<std::string>& keys);
// Whether the name, as the door files it, is on the list.
bool OnBanList(const std::vector<std::string>& keys, const std::string& name);

// A caller on the list is told so on one line and returned to the BBS; anybody else goes
// on into the door. A list that cannot be read goes to the error handler.
void TurnAwayIfBanned(Door& door);

}  // namespace craps
