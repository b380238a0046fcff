#include "commands/door_commands.h"

#include "league/league_commands.h"

namespace craps {

std::span<const CommandRow> DoorCommands() {
    static const CommandRow kCommands[] = {
        {"league", kLeagueUsage, TakesLeagueWords, LeagueUse::kNeeded, kLeagueLockFile, true, RunLeague},
        // Two runs at once take turns: a run sweeps the unfinished copies beside its files.
        {"web", "usage: craps web [-q] FOLDER", TakesWebWords, LeagueUse::kUsableIfThere, "WEB.LCK", false, RunWeb},
    };
    return kCommands;
}

}  // namespace craps
