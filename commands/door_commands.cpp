#include "commands/door_commands.h"

#include "league/league_commands.h"

namespace craps {

std::span<const CommandRow> DoorCommands() {
    static const CommandRow kCommands[] = {
        {"league", kLeagueUsage, TakesLeagueWords, LeagueUse::kNeeded, kLeagueLockFile, true, RunLeague},
        // Two runs at once take turns: a run sweeps the unfinished copies beside its files.
        {"web", "usage: craps web [-q] FOLDER", TakesWebWords, LeagueUse::kUsableIfThere, "WEB.LCK", false, RunWeb},
        // Each change is made under the player file's own lock, as a visit's save is.
        {"players", kPlayersUsage, TakesPlayersWords, LeagueUse::kNotRead, nullptr, false, RunPlayers},
        // The steps take the locks of their own (the player file's, the league's, the
        // page's) as they come, so that nodes and other commands go on between them.
        {"maintenance", kMaintenanceUsage, TakesMaintenanceWords, LeagueUse::kNotRead, nullptr, false,
         RunMaintenance},
        {"reset", kResetUsage, TakesResetWords, LeagueUse::kNotRead, nullptr, false, RunReset},
    };
    return kCommands;
}

}  // namespace craps
