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

}  // namespace craps
