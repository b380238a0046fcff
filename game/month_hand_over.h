#pragma once

// The month's change: the player file holds one month's players, and the first start in
// a new month hands the old one over.

#include "common/door.h"

namespace craps {

namespace operation {
inline constexpr int kHandOver = 25010;
}  // namespace operation

// At the first start in a new month: last month's richest player becomes the champion,
// the month is kept whole beside the player file, and the player file and both
// scoreboard files start again.
void MonthlyHandOver(Door& door);

}  // namespace craps
