#pragma once

#include <string>

#include "common/door.h"
#include "game/player_record.h"

namespace craps {

inline constexpr float kNewBank = 250;

// Operation numbers of the player file for the error log.
namespace operation {
inline constexpr int kFindPlayer = 21010;
inline constexpr int kSavePlayer = 21030;
}  // namespace operation

// Finds the caller's record by name, or files a new one with $250.
void FindOrCreatePlayer(Door& door);
// Counts this visit as one of today's plays. False, and nothing counted, for a caller
// who has had all of today's.
bool ApplyDailyLimit(Door& door);
// Writes the record back with the bank of the visit ("0" for a player who went broke).
void SavePlayer(Door& door);
// The same on the visit's way out, where a failure can only be told: it goes to the
// error log and the sysop's lines, with the record as it should have been.
void SavePlayerOnTheWayOut(Door& door);

}  // namespace craps
