#pragma once

// The league table: how its places are ranked, how the hub takes a member's standings
// into the month, and the table's two files in the style of the door's scoreboards.

#include <string>
#include <vector>

#include "league/league_config.h"
#include "league/league_file.h"

namespace craps {

// The best kLeaguePlaces of the players: the highest bank first; of equal banks by the
// BBS's address, then by name, so that every BBS ranks them alike. Two players of one
// name on two BBSes are two players.
std::vector<LeagueEntry> RankedPlaces(std::vector<LeagueEntry> players);

// At the hub's first merge in a new month: last month's best becomes the champion
// (nobody, when nobody had a score), and the month starts without players. The sequence
// numbers stay, so that an old file cannot come back in the new month.
void EnterMonth(HubState& state, const std::string& month);
// Takes a member's standings into the month in place of the ones it sent before; or,
// without changing anything, says why it refuses them.
std::string TakeStandings(HubState& state, const LeagueConfig& config, const Standings& standings);
// The hub's own players, which come from its own player file.
void TakeOwnPlayers(HubState& state, const LeagueConfig& config, const std::vector<LeagueEntry>& players);
// The table of the hub's month as it now stands: the hub's players and its members'.
LeagueTable TableOf(const HubState& state, const LeagueConfig& config, std::uint64_t sequence);
// Why a member refuses a table that came in, or empty when it takes it.
std::string CheckTable(const LeagueTable& table, const LeagueConfig& config, const std::string& month,
                       std::uint64_t lastTaken);

// "December 2026" for "2026-12".
std::string MonthName(const std::string& month);
// The table's files' bytes.
std::string AnsiLeagueTable(const LeagueTable& table);
std::string PlainLeagueTable(const LeagueTable& table);

}  // namespace craps
