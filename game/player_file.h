#pragma once

#include <string>

#include "common/door.h"
#include "game/player_record.h"
#include "terminal/exits.h"

namespace craps {

inline constexpr float kNewBank = 250;

// Operation numbers of the player file for the error log.
namespace operation {
inline constexpr int kClaimPlayer = 21005;
inline constexpr int kFindPlayer = 21010;
inline constexpr int kSavePlayer = 21030;
}  // namespace operation

// Where the nodes claim the players that are in the door: one byte of it for each.
inline constexpr const char* kPlayerClaims = "CRAPSUSR.LCK";
inline DoorFile PlayerClaimsFile() { return {"player claims file", kPlayerClaims, true}; }

// Claims the caller's player for the rest of the visit; false, and nothing claimed, while
// another node has the same player in the door. A node that is killed lets go at once.
bool ClaimPlayer(Door& door);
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
