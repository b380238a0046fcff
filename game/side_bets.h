#pragma once

#include "common/door.h"

namespace craps {

// The other gambler's stake on a point, for the player's bet.
float SideBetStake(float point, float bet);
// Up to two other gamblers offer side bets on the point just set; each one the player
// covers raises coverCost by the bet and sideWinnings by the stake.
void OfferSideBets(Door& door);

}  // namespace craps
