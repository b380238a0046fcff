#pragma once

#include "common/door.h"

namespace craps {

// The league table, a page of its own after the BBS's scoreboard under View High Scores,
// when this BBS is in a league. A league set up wrong costs the visit nothing: a line in
// the error log, and no page.
void ShowLeagueTable(Door& door);

}  // namespace craps
