// `craps league [-q] COMMAND [ADDRESS]`: a run for cron, with no visit, no caller and no
// console. The commands themselves are the league's (league/league_commands.h).
#include "commands/door_commands.h"
#include "league/league_commands.h"

namespace craps {

bool TakesLeagueWords(const std::vector<std::string>& words) { return IsLeagueCommand(words); }

CommandRun RunLeague(CommandContext& context) {
    return RunLeagueCommand(context.files, *context.league, context.clock.Now(), context.words);
}

}  // namespace craps
