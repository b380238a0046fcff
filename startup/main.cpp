// The door's program: one run is one caller's visit, or one of the league's commands. See
// the manual page (craps(6)) for the exit statuses.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "common/door.h"
#include "league/league_commands.h"
#include "league/league_config.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/linux_user.h"
#include "startup/entry.h"
#include "web/web_command.h"

namespace {

// The words of a run for cron (`craps league ...`, `craps web ...`) without -q or
// --quiet, which set quiet. Such a run has no visit's signal handling, but a file grown
// to the size limit must fail its write, as in a visit, instead of killing the run.
std::vector<std::string> CommandWords(const std::vector<std::string>& words, bool& quiet) {
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> rest;
    for (const std::string& word : words) {
        if (word == "-q" || word == "--quiet")
            quiet = true;
        else
            rest.push_back(word);
    }
    return rest;
}

// The end of a command's line when it ran as another user than the one who started it.
std::string As(const craps::RunAs& as) { return as.said.empty() ? "" : " (" + as.said + ")"; }

// `craps league [-q] COMMAND [ADDRESS]`: a run for cron, with no visit, no caller and no
// console. Quiet, it prints nothing when all went well, so that cron mails only trouble.
int RunLeague(const std::vector<std::string>& words) {
    bool quiet = false;
    std::vector<std::string> rest = CommandWords(words, quiet);
    // Run as root, first of all the owner of the door's folder.
    craps::RunAs as = craps::TakeOnTheFolderOwner(".");
    if (!as.ok) {
        std::fprintf(stderr, "craps league %s: %s\n", rest.empty() ? "" : rest[0].c_str(), as.problem.c_str());
        return static_cast<int>(craps::LeagueStatus::kFailure);
    }
    craps::LinuxFiles files;
    files.ForACommand();
    craps::LinuxClock clock;
    const char* setting = std::getenv(craps::kLeagueSetting);
    craps::LeagueRun run =
        rest.empty() || rest.size() > 2
            ? craps::LeagueRun{craps::LeagueStatus::kRefused, craps::kLeagueUsage}
            : craps::RunLeagueCommand(files, clock, setting ? setting : "", rest[0], rest.size() == 2 ? rest[1] : "");
    if (!quiet || run.WorthTelling())
        std::fprintf(run.status == craps::LeagueStatus::kDone ? stdout : stderr, "craps league %s: %s%s\n",
                     rest.empty() ? "" : rest[0].c_str(), run.line.c_str(), As(as).c_str());
    return static_cast<int>(run.status);
}

// `craps web [-q] FOLDER`: the boards' page for the BBS's web site, a run for cron as the
// league's commands are, with their statuses and their quiet.
int RunWeb(const std::vector<std::string>& words) {
    bool quiet = false;
    std::vector<std::string> rest = CommandWords(words, quiet);
    craps::RunAs as = craps::TakeOnTheFolderOwner(".");
    if (!as.ok) {
        std::fprintf(stderr, "craps web: %s\n", as.problem.c_str());
        return static_cast<int>(craps::WebStatus::kFailure);
    }
    craps::LinuxFiles files;
    files.ForACommand();
    craps::LinuxClock clock;
    const char* setting = std::getenv(craps::kLeagueSetting);
    craps::WebRun run = rest.size() != 1
                            ? craps::WebRun{craps::WebStatus::kRefused, craps::kWebUsage, false}
                            : craps::RunWebCommand(files, clock, setting ? setting : "", rest[0]);
    if (!quiet || run.WorthTelling())
        std::fprintf(run.status == craps::WebStatus::kDone ? stdout : stderr, "craps web: %s%s\n", run.line.c_str(),
                     As(as).c_str());
    return static_cast<int>(run.status);
}

// What `craps --help` prints: how the door is started, and where to read more.
constexpr const char* kUsage =
    "usage: craps CONFIGURATION-FILE   a caller's visit, as the BBS starts it\n"
    "       craps LOCAL                a test visit at this terminal\n"
    "       craps league [-q] send|merge|receive|status|forget ADDRESS\n"
    "       craps web [-q] FOLDER      the boards as a web page in FOLDER\n"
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
    if (std::string(argv[1]) == "league") return RunLeague(std::vector<std::string>(argv + 2, argv + argc));
    if (std::string(argv[1]) == "web") return RunWeb(std::vector<std::string>(argv + 2, argv + argc));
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
