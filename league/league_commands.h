#pragma once

// The league's commands, run by cron or the BBS's event scheduler, never by a visit:
// `craps league send` at a member, `craps league merge` at the hub, `craps league
// receive` at a member; `status` at either, `forget ADDRESS` at the hub. None touches the
// network: each works on the folders binkd sends from and receives into. Each takes the
// league's lock, is safe to run again, and says in one line what it did.

#include <string>

#include "platform/platform.h"

namespace craps {

// What the league keeps between runs, and the lock its commands take, in the door's folder.
inline constexpr const char* kLeagueStateFile = "LEAGUE.DAT";
inline constexpr const char* kLeagueLockFile = "LEAGUE.LCK";
// The table the last merge made or the last receive took, as the hub sent it: what a page
// of the boards outside the door (`craps web`) reads the table from.
inline constexpr const char* kLeagueTableFile = "LEAGUE.TBL";

// How a command ended, as its exit status.
enum class LeagueStatus : int {
    kDone = 0,
    kRefused = 1,  // no such command, no league, a configuration that cannot be used, the wrong BBS for it
    kFailure = 2,  // a file that could not be read or written
    kBusy = 3,     // binkd was sending to the same system; nothing changed, run it again later
};

struct LeagueRun {
    LeagueStatus status = LeagueStatus::kDone;
    std::string line;       // the one line for the sysop (status: a line for each member)
    bool refusals = false;  // a file was refused: worth telling even when the run went well

    // Whether a quiet run (-q, for cron, which mails what a command prints) says its line.
    bool WorthTelling() const { return status != LeagueStatus::kDone || refusals; }
};

inline constexpr const char* kLeagueUsage = "usage: craps league [-q] send|merge|receive|status|forget ADDRESS";

// Runs the command ("send", "merge", "receive", "status" or "forget" with its argument)
// with the league configuration that the setting names (empty: league.cfg).
LeagueRun RunLeagueCommand(Files& files, Clock& clock, const std::string& setting, const std::string& command,
                           const std::string& argument = {});

}  // namespace craps
