#pragma once

#include "common/door.h"

namespace craps {

inline constexpr float kRollsPerPlay = 25;
inline constexpr float kLargestBet = 25000;

// The idle counts after a roll's result and before a visit ends.
inline constexpr int kShortPause = 1750;
inline constexpr int kLongPause = 2500;

// How a throw stands for the bet.
enum class BetResult { kWon, kLost, kOpen };
// The come-out throw: 7 or 11 wins, 2, 3 or 12 loses, anything else becomes the point.
BetResult ComeOut(int total);
// A throw for the point: the point wins, 7 loses, anything else throws again.
BetResult ForThePoint(int total, int point);
// One die, 1 to 6.
int DrawDie(Random& random);

// The game, from the main menu's Play to the end of the visit: up to 25 bets, then the
// record saved and the closing sequence. Never returns.
[[noreturn]] void PlayCraps(Door& door);
// One throw of both dice with its screen, ended by ENTER; returns the total.
int ThrowDice(Door& door);

}  // namespace craps
