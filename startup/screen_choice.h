#pragma once

#include "common/door.h"

namespace craps {

// The callers who read the screens as lines of words, kept beside the player file: one
// line each, the name as the player file keys it.
inline constexpr const char* kPlainCallersFile = "CRAPSPLN.DAT";

// Whether the sysop set this node to the screens of words for every caller
// (CRAPS_SCREEN=plain): then nobody is asked.
bool NodeIsPlain(Door& door);
// Before the first screen is sent: the screens of words from the start when the node is
// set so, the BBS said so, or the caller chose them on an earlier visit (the caller is
// known by the drop file's name). Colour is off for them.
void TakeScreenChoice(Door& door);
// The caller's answer to the first question, kept for the caller's next visit.
void KeepScreenChoice(Door& door, bool plain);

}  // namespace craps
