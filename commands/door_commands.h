#pragma once

// The door's commands without a visit, a row each for the runner, and each command's
// work. A new command is a file of its own here (its words and its work) and its row in
// DoorCommands.

#include <span>
#include <string>
#include <vector>

#include "commands/command_runner.h"

namespace craps {

// Every command of `craps NAME ...`.
std::span<const CommandRow> DoorCommands();

// `craps league [-q] COMMAND [ADDRESS]`: the league's commands (commands/league_command.cpp).
bool TakesLeagueWords(const std::vector<std::string>& words);
CommandRun RunLeague(CommandContext& context);

// `craps web [-q] FOLDER`: the boards' page written into FOLDER (commands/web_command.cpp).
bool TakesWebWords(const std::vector<std::string>& words);
CommandRun RunWeb(CommandContext& context);

// `craps players ...`: the player file looked at and mended while nodes play, each change
// logged with the user who made it (commands/players_command.cpp).
inline constexpr const char* kPlayersUsage =
    "usage: craps players list [--bank] | show NAME | set NAME bank AMOUNT | rename OLD NEW | delete NAME | "
    "ban NAME | unban NAME | bans";
bool TakesPlayersWords(const std::vector<std::string>& words);
CommandRun RunPlayers(CommandContext& context);

// `craps maintenance [-q] CONFIGURATION-FILE...`: the night's work, and `craps reset --yes
// CONFIGURATION-FILE...`: the month ended now (commands/maintenance_command.cpp).
inline constexpr const char* kMaintenanceUsage = "usage: craps maintenance [-q] CONFIGURATION-FILE...";
inline constexpr const char* kResetUsage =
    "usage: craps reset [-q] --yes CONFIGURATION-FILE... (ends the month now: every bank starts again)";
bool TakesMaintenanceWords(const std::vector<std::string>& words);
CommandRun RunMaintenance(CommandContext& context);
bool TakesResetWords(const std::vector<std::string>& words);
CommandRun RunReset(CommandContext& context);

}  // namespace craps
