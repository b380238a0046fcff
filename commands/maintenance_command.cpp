// `craps maintenance`: the night's work for cron or the BBS's timed event, and `craps
// reset`: the month ended now. Neither needs a visit, and both are safe while nodes play.
//
// maintenance hands the month over at its first run in a new month, as the first visit of
// the month would, rewrites the scoreboard files of each configuration from the player
// file, then runs what the sysop has set up: the league's receive and send at a member, its
// merge at the hub (league.cfg or CRAPS_LEAGUE), and the web page (CRAPS_WEB names its
// folder), each as its own command runs, under its own lock. A second run the same night
// hands nothing over.
#include <algorithm>
#include <iterator>
#include <set>

#include "commands/command_door.h"
#include "commands/door_commands.h"
#include "common/errors.h"
#include "game/month_hand_over.h"
#include "game/months.h"
#include "game/player_editor.h"
#include "game/player_record.h"
#include "game/scoreboard.h"
#include "game/top_five.h"
#include "league/league_config.h"
#include "league/league_folders.h"
#include "platform/ascii_text.h"
#include "terminal/visit_record.h"

namespace craps {

namespace {

// The worse of two statuses: a failure above a refusal above a busy system.
CommandStatus Worse(CommandStatus one, CommandStatus other) {
    auto rank = [](CommandStatus status) {
        switch (status) {
        case CommandStatus::kFailure: return 3;
        case CommandStatus::kRefused: return 2;
        case CommandStatus::kBusy: return 1;
        case CommandStatus::kDone: return 0;
        }
        return 3;
    };
    return rank(one) >= rank(other) ? one : other;
}

// The lines of a run, one a step, and the worst status among them.
struct Steps {
    CommandRun run;
    void Add(CommandStatus status, const std::string& line, bool noteworthy = false) {
        run.status = Worse(run.status, status);
        run.noteworthy = run.noteworthy || noteworthy;
        run.line += (run.line.empty() ? "" : "\n") + line;
    }
};

// The configuration's lines a visit needs, and the two of them that name the scoreboard
// files.
constexpr std::size_t kConfigurationLines = 9;
constexpr std::size_t kPlainScoreboardLine = 6, kAnsiScoreboardLine = 7;

// The scoreboard files of each configuration, read as a visit reads the file.
struct Configured {
    std::vector<DoorSession> sessions;
    CommandStatus status = CommandStatus::kDone;
    std::string problem;
};

Configured ReadConfigurations(Files& files, const std::vector<std::string>& paths) {
    Configured read;
    std::set<std::pair<std::string, std::string>> boards;
    for (const std::string& path : paths) {
        const DoorFile file{"configuration file", path};
        std::string bytes, problem;
        int failure = files.ReadAtMost(path, 64 * 1024, bytes);
        if (failure) {
            read.status = failure == error::kFileNotFound ? CommandStatus::kRefused : CommandStatus::kFailure;
            read.problem = FileProblem(files, file, CannotBeRead(failure, files.LastFailureReason()));
            return read;
        }
        std::vector<std::string> lines = TextLines(bytes);
        if (lines.size() < kConfigurationLines) {
            read.status = CommandStatus::kRefused;
            read.problem = FileProblem(files, file, EndsBeforeLine(lines.size(), kConfigurationLines));
            return read;
        }
        DoorSession session;
        session.plainScoreboardFile = lines[kPlainScoreboardLine - 1];
        session.ansiScoreboardFile = lines[kAnsiScoreboardLine - 1];
        session.isLocal = true;
        // Nodes that share their scoreboard files have them written once.
        if (boards.insert({session.plainScoreboardFile, session.ansiScoreboardFile}).second)
            read.sessions.push_back(session);
    }
    return read;
}

// The month's archives beside the player file.
std::set<std::string> Archives(Files& files) {
    std::vector<std::string> names;
    std::set<std::string> archives;
    if (files.Kept().List(".", names)) return archives;
    for (const std::string& name : names) {
        std::string month;
        int number = 0;
        if (IsArchiveName(name, month, number)) archives.insert(name);
    }
    return archives;
}

std::string Champion(Files& files) {
    std::string bytes;
    if (files.Kept().Read(kChampionFile, bytes)) return {};
    std::string line = WithoutTrailingBlanks(bytes.substr(0, bytes.find_first_of("\r\n")));
    return line.empty() ? "nobody (no bank above 0)" : ShownName(line);
}

// The hand-over as the first visit of a month runs it; true when a month's archive
// appeared (this run's, or a node's that handed over at the same moment).
// The hand-over runs on its own clock (a reset's is the next month's first day); the
// visit log's line takes the time of the run.
bool HandOver(Files& files, Clock& clock, Clock& logClock, const DoorSession& session, Steps& steps,
              const std::string& command, const std::string& user) {
    std::set<std::string> before = Archives(files);
    DoorWork work = WithCommandDoor(files, clock, [&](Door& door) {
        door.session = session;
        MonthlyHandOver(door);
    });
    if (work.ended) {
        steps.Add(CommandStatus::kFailure, "the month's hand-over stopped: " + work.line);
        return false;
    }
    std::set<std::string> after = Archives(files);
    std::vector<std::string> made;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(made));
    if (made.empty()) return false;
    std::string kept;
    for (const std::string& name : made) {
        kept += (kept.empty() ? "" : ", ") + name;
        files.Kept().ShareWithFolder(name, ".");
    }
    const std::string line = (command == "reset" ? "ended the month now: kept " : "handed the month over: kept ") +
                             kept + ", champion " + Champion(files);
    if (LogSysopChange(files, logClock.Now(), command, user, line))
        steps.Add(CommandStatus::kFailure, line + "; the visit log " + kVisitLog + " could not be written");
    else
        steps.Add(CommandStatus::kDone, line);
    return true;
}

void WriteScoreboards(Files& files, Clock& clock, const std::vector<DoorSession>& sessions, Steps& steps) {
    for (const DoorSession& session : sessions) {
        if (session.plainScoreboardFile.empty() && session.ansiScoreboardFile.empty()) continue;
        DoorWork work = WithCommandDoor(files, clock, [&](Door& door) {
            door.session = session;
            WriteScoreboardFiles(door, ReadTopFive(door));
        });
        if (work.ended) {
            steps.Add(CommandStatus::kFailure, "the scoreboard files: " + work.line);
            continue;
        }
        std::string names;
        for (const std::string& name : {session.ansiScoreboardFile, session.plainScoreboardFile}) {
            if (name.empty()) continue;
            names += (names.empty() ? "" : " and ") + name;
            files.ShareWithFolder(name, FolderOfName(name));
        }
        steps.Add(CommandStatus::kDone, "rewrote the scoreboard files " + names + " from " + kPlayerFile);
    }
}

// Another of the door's commands, as `craps NAME WORDS` runs it: its lock, its league.
CommandRun RunAs(const char* name, const std::vector<std::string>& words, CommandContext& context) {
    return RunCommand(*FindCommand(DoorCommands(), name), words, context.files, context.clock, context.settings);
}

void RunLeague(CommandContext& context, Steps& steps) {
    LeagueConfigRead read = ReadLeagueConfig(context.files, context.settings.league);
    if (!read.configured) return;
    if (!read.config) {
        steps.Add(CommandStatus::kRefused, "league: " + read.problem);
        return;
    }
    const std::vector<const char*> commands =
        read.config->IsHub() ? std::vector<const char*>{"merge"} : std::vector<const char*>{"receive", "send"};
    for (const char* command : commands) {
        CommandRun run = RunAs("league", {command}, context);
        steps.Add(run.status, std::string("league ") + command + ": " + run.line, run.noteworthy);
    }
}

// The files the run made or changed, handed to the door folder's owner: a run as root
// (cron's, or a sysop's by hand) must leave nothing that the nodes cannot write.
void ShareKeptFiles(Files& files) {
    for (const char* name : {kPlayerFile, kChampionFile, kVisitLog, kErrorLog}) files.Kept().ShareWithFolder(name, ".");
}

CommandRun Night(CommandContext& context, Clock& handOverClock, const std::vector<std::string>& paths,
                 const std::string& command, bool publish) {
    Files& files = context.files;
    Configured configured = ReadConfigurations(files, paths);
    if (configured.status != CommandStatus::kDone) return {configured.status, configured.problem, false};
    Steps steps;
    bool handedOver =
        HandOver(files, handOverClock, context.clock, configured.sessions.front(), steps, command,
                 context.settings.user);
    if (steps.run.status == CommandStatus::kFailure) {
        ShareKeptFiles(files);
        return steps.run;
    }
    if (!handedOver) steps.Add(CommandStatus::kDone, command == "reset" ? "the player file is empty: no month to end"
                                                                         : "no month to hand over");
    WriteScoreboards(files, context.clock, configured.sessions, steps);
    if (publish) {
        RunLeague(context, steps);
        if (!context.settings.web.empty()) {
            CommandRun web = RunAs("web", {context.settings.web}, context);
            steps.Add(web.status, "web: " + web.line, web.noteworthy);
        }
    }
    ShareKeptFiles(files);
    return steps.run;
}

// The clock of a reset: the first day of the month after today's, so that the hand-over
// ends the month the player file holds, however far into it today is.
class NextMonthClock : public Clock {
public:
    explicit NextMonthClock(Clock& clock) : clock_(clock) {}
    LocalTime Now() override {
        LocalTime now = clock_.Now();
        now.month = now.month == 12 ? 1 : now.month + 1;
        if (now.month == 1) ++now.year;
        now.day = 1;
        now.dayNumber = DaysFromCivil(now.year, now.month, now.day);
        return now;
    }
    double Steady() override { return clock_.Steady(); }

private:
    Clock& clock_;
};

}  // namespace

bool TakesMaintenanceWords(const std::vector<std::string>& words) {
    return !words.empty() && std::none_of(words.begin(), words.end(), [](const std::string& word) {
        return word.empty() || word.starts_with("-");
    });
}

CommandRun RunMaintenance(CommandContext& context) {
    return Night(context, context.clock, context.words, "maintenance", true);
}

bool TakesResetWords(const std::vector<std::string>& words) {
    return words.size() >= 2 && words.front() == "--yes" &&
           TakesMaintenanceWords(std::vector<std::string>(words.begin() + 1, words.end()));
}

CommandRun RunReset(CommandContext& context) {
    NextMonthClock nextMonth(context.clock);
    return Night(context, nextMonth, std::vector<std::string>(context.words.begin() + 1, context.words.end()), "reset",
                 false);
}

}  // namespace craps
