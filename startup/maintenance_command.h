#pragma once

// `craps maintenance`: the night's work for cron or the BBS's timed event, and `craps
// reset`: the month ended now. Neither needs a visit, and both are safe while nodes play.
//
// maintenance hands the month over at its first run in a new month, as the first visit of
// the month would, rewrites the scoreboard files of each configuration from the player
// file, then runs what the sysop has set up: the league's receive and send at a member, its
// merge at the hub (league.cfg or CRAPS_LEAGUE), and the web page (CRAPS_WEB names its
// folder). A second run the same night hands nothing over.

#include <string>
#include <vector>

#include "common/command_run.h"
#include "startup/command_door.h"

namespace craps {

// The folder the web page goes to at each maintenance run, `craps web FOLDER` as cron
// would run it; unset, maintenance writes no page.
inline constexpr const char* kWebSetting = "CRAPS_WEB";

inline constexpr const char* kMaintenanceUsage = "usage: craps maintenance [-q] CONFIGURATION-FILE...";
inline constexpr const char* kResetUsage = "usage: craps reset [-q] --yes CONFIGURATION-FILE...";

// The words after `craps maintenance`, -q taken out: the configuration files, whose lines
// 6 and 7 name the scoreboard files. user names whoever runs it, for the visit log.
CommandRun RunMaintenanceCommand(Files& files, Clock& clock, const SettingOf& setting,
                                 const std::vector<std::string>& words, const std::string& user);
// The words after `craps reset`, -q taken out: --yes, then the configuration files. The
// month of the player file ends now: its archive, its champion, an empty player file and
// fresh scoreboards, as at the first start of the next month.
CommandRun RunResetCommand(Files& files, Clock& clock, const SettingOf& setting, const std::vector<std::string>& words,
                           const std::string& user);

}  // namespace craps
