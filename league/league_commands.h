#pragma once

// The league's commands, run by cron or the BBS's event scheduler, never by a visit:
// `craps league send` at a member, `craps league merge` at the hub, `craps league
// receive` at a member; `status` at either, `forget ADDRESS` at the hub. None touches the
// network: each works on the folders binkd sends from and receives into. Each runs under
// the league's lock, is safe to run again, and says in one line what it did.

#include <string>
#include <vector>

#include "common/command_run.h"
#include "league/league_config.h"
#include "platform/platform.h"

namespace craps {

// What the league keeps between runs, and the lock its commands take, in the door's folder.
inline constexpr const char* kLeagueStateFile = "LEAGUE.DAT";
inline constexpr const char* kLeagueLockFile = "LEAGUE.LCK";
// The table the last merge made or the last receive took, as the hub sent it: what a page
// of the boards outside the door (`craps web`) reads the table from.
inline constexpr const char* kLeagueTableFile = "LEAGUE.TBL";

inline constexpr const char* kLeagueUsage = "usage: craps league [-q] send|merge|receive|status | forget ADDRESS";

// Whether the words are a league command: "send", "merge", "receive" or "status" alone,
// or "forget" and an address.
bool IsLeagueCommand(const std::vector<std::string>& words);
// Runs the command of the words with the league's configuration, under the league's lock
// (kLeagueLockFile), which the caller holds.
CommandRun RunLeagueCommand(Files& files, const LeagueConfig& config, const LocalTime& now,
                            const std::vector<std::string>& words);

}  // namespace craps
