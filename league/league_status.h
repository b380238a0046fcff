#pragma once

// What `craps league status` tells the sysop: at the hub, a line for each member (its
// address, BBS, players, the last standings taken and how long ago, the last refusal);
// at a member, the last standings queued and the last table taken.

#include <cstdint>
#include <string>

#include "league/league_config.h"
#include "league/league_file.h"
#include "platform/platform.h"

namespace craps {

// "12-22-2026 12:00 (5 minutes ago)" for a time before now, in now's local time; "never" for 0.
std::string WhenText(std::uint64_t seconds, const LocalTime& now);

std::string HubStatus(const HubState& state, const LeagueConfig& config, const LocalTime& now);
std::string MemberStatus(const MemberState& state, const LeagueConfig& config, const LocalTime& now);

}  // namespace craps
