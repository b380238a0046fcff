// The door's program: one run is one caller's visit, or one of the league's commands. See
// README.md for the exit statuses.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "common/door.h"
#include "league/league_commands.h"
#include "league/league_config.h"
#include "platform/linux/linux_platform.h"
#include "startup/entry.h"

namespace {

// `craps league send|merge|receive`: a run for cron, with no visit, no caller and no console.
int RunLeague(const std::string& command) {
    craps::LinuxFiles files;
    craps::LinuxClock clock;
    const char* setting = std::getenv(craps::kLeagueSetting);
    craps::LeagueRun run = craps::RunLeagueCommand(files, clock, setting ? setting : "", command);
    (run.status == craps::LeagueStatus::kDone ? std::cout : std::cerr) << "craps league " << command << ": " << run.line
                                                                          << std::endl;
    return static_cast<int>(run.status);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "league") return RunLeague(argc == 3 ? argv[2] : "");
    // Everything after the program's name is the one argument, blanks included.
    std::string argument;
    for (int i = 1; i < argc; ++i) argument += (i > 1 ? " " : "") + std::string(argv[i]);

    craps::LinuxPlatform platform;
    try {
        craps::Door door(platform);
        craps::RunDoor(door, argument);
    } catch (const std::exception& failure) {
        platform.Warn(std::string(craps::kProgramTitle) + ": " + failure.what());
        platform.EndProgram(craps::ExitStatus::kFailure);
    }
}
