// The door's program: one run is one caller's visit, or one of the door's commands. See
// the manual page (craps(6)) for the exit statuses.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "commands/door_commands.h"
#include "common/door.h"
#include "league/league_config.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/linux_user.h"
#include "startup/entry.h"

namespace {

// `craps NAME ...` of one of the door's commands without a visit (`league`, `web`,
// `players`, `maintenance`, `reset`): a run for cron, with no caller and no console; none
// for any other first argument. Quiet, a command prints nothing when all went well, so
// that cron mails only trouble.
std::optional<int> RunCommand(const std::vector<std::string>& arguments) {
    if (!craps::FindCommand(craps::DoorCommands(), arguments.at(0))) return std::nullopt;
    // Such a run has no visit's signal handling, but a file grown to the size limit must
    // fail its write, as in a visit, instead of killing the run.
    std::signal(SIGXFSZ, SIG_IGN);
    // Run as root, before any file is touched: the owner of the door's folder.
    craps::RunAs as = craps::TakeOnTheFolderOwner(".");
    if (!as.ok) {
        std::fprintf(stderr, "craps %s: %s\n", arguments[0].c_str(), as.problem.c_str());
        return static_cast<int>(craps::CommandStatus::kFailure);
    }
    craps::LinuxFiles files;
    files.ForACommand();
    craps::LinuxClock clock;
    auto setting = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    const craps::CommandSettings settings{setting(craps::kLeagueSetting), setting("CRAPS_WEB"), craps::UnixUserName()};
    std::optional<craps::CommandOutput> output =
        craps::RunCommandLine(craps::DoorCommands(), arguments, files, clock, settings);
    if (!output) return std::nullopt;
    // The line says whom the run became.
    if (!as.said.empty() && !output->text.empty()) output->text.insert(output->text.size() - 1, " (" + as.said + ")");
    std::fputs(output->text.c_str(), output->toStandardError ? stderr : stdout);
    return output->status;
}

// What `craps --help` prints: how the door is started, and where to read more.
constexpr const char* kUsage =
    "usage: craps CONFIGURATION-FILE   a caller's visit, as the BBS starts it\n"
    "       craps LOCAL                a test visit at this terminal\n"
    "       craps league [-q] send|merge|receive|status | forget ADDRESS\n"
    "       craps web [-q] FOLDER      the boards as a web page in FOLDER\n"
    "       craps players list [--bank] | show NAME | set NAME bank AMOUNT\n"
    "       craps players rename OLD NEW | delete NAME | ban NAME | unban NAME | bans\n"
    "       craps maintenance [-q] CONFIGURATION-FILE...   the night's work, for cron\n"
    "       craps reset --yes CONFIGURATION-FILE...        the month ended now\n"
    "       craps --help | --version\n"
    "The manual page craps(6) has the options, files and exit statuses (man 6 craps);\n"
    "README.md and docs/ in the door's documents (/usr/share/doc/craps) hook it to a BBS.\n";

}  // namespace

int main(int argc, char** argv) {
    // These two read no configuration and write no file, so they are safe anywhere.
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::printf("craps (%s) %s\n", craps::kProgramTitle, CRAPS_PACKAGE_VERSION);
        return 0;
    }
    // A newcomer's first try: the refusal's one line, and no visit log left in whatever
    // folder this was typed in.
    if (argc == 1) {
        std::fprintf(stderr, "%s\n", craps::kNoConfigurationGiven);
        return static_cast<int>(craps::ExitStatus::kRefused);
    }
    if (std::optional<int> status = RunCommand(std::vector<std::string>(argv + 1, argv + argc))) return *status;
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
