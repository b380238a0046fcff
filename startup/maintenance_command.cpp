/*
 * Does the month's hand-over and the work that follows it without a caller. Both commands check
 * their words and go through Night, which reads every configuration before it changes anything,
 * hands the month over, rewrites the scoreboards and, for maintenance alone, runs the league and
 * the web page. Each stage reports into one Steps, which gathers the lines and keeps the worst
 * status. A reset differs in its clock, which stands in the next month during the hand-over.
 */
#include "startup/maintenance_command.h"

#include <algorithm>
#include <set>

#include "game/month_hand_over.h"
#include "game/player_record.h"
#include "game/players_command.h"
#include "game/scoreboard.h"
#include "game/top_five.h"
#include "league/league_commands.h"
#include "league/league_config.h"
#include "league/league_folders.h"
#include "platform/ascii_text.h"
#include "startup/configuration.h"
#include "terminal/exits.h"
#include "terminal/visit_record.h"
#include "web/web_boards.h"
#include "web/web_command.h"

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
        // The league and web statuses are cast to this type from their own, so a number outside
        // the four cases counts as a failure.
        return 3;
    };
    return rank(one) >= rank(other) ? one : other;
}

// The lines of a run, one a step, and the worst status among them.
struct Steps {
    CommandRun run;
    void Add(CommandStatus status, const std::string& line, bool worthTelling = false) {
        // The status can only get worse: a kDone after a kRefused leaves kRefused, so a later
        // success never hides an earlier problem.
        run.status = Worse(run.status, status);
        run.worthTelling = run.worthTelling || worthTelling;
        run.line += (run.line.empty() ? "" : "\n") + line;
    }
};

// The scoreboard files of each configuration, read as a visit reads the file.
struct Configured {
    std::vector<DoorSession> sessions;
    CommandStatus status = CommandStatus::kDone;
    std::string problem;
};

// Stops at the first configuration that cannot be used, with the reason in problem. When the
// status is kDone and paths was not empty, sessions holds at least one entry, since the first pair
// of names is always new.
Configured ReadConfigurations(Files& files, const std::vector<std::string>& paths) {
    Configured read;
    std::set<std::pair<std::string, std::string>> boards;
    for (const std::string& path : paths) {
        const DoorFile file{"configuration file", path};
        std::string bytes, problem;
        int failure = files.ReadAtMost(path, 64 * 1024, bytes);
        if (failure) {
            // A missing file is a refusal, as a wrong name in the command would be; any other read
            // error is a failure.
            read.status = failure == error::kFileNotFound ? CommandStatus::kRefused : CommandStatus::kFailure;
            read.problem = FileProblem(files, file, CannotBeRead(failure, files.LastFailureReason()));
            return read;
        }
        DoorSession session;
        // A true result means the configuration was turned down, and problem then holds the
        // reason.
        if (TakeConfiguration(TextLines(bytes), session, problem)) {
            read.status = CommandStatus::kRefused;
            read.problem = FileProblem(files, file, problem);
            return read;
        }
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
    // The set keeps the names sorted, which the set_difference in HandOver depends on.
    std::set<std::string> archives;
    if (files.Kept().List(".", names)) return archives;
    for (const std::string& name : names) {
        std::string month;
        long number = 0;
        if (IsArchiveName(name, month, number)) archives.insert(name);
    }
    return archives;
}

// The first line of the champion file, cut at the first CR or LF, or the whole file if it has
// neither. An unreadable file gives an empty string, while a blank first line gives the words for
// nobody.
std::string Champion(Files& files) {
    std::string bytes;
    if (files.Kept().Read(kChampionFile, bytes)) return {};
    std::string line = WithoutTrailingBlanks(bytes.substr(0, bytes.find_first_of("\r\n")));
    return line.empty() ? "nobody (no bank above 0)" : ShownName(line);
}

// The hand-over as the first visit of a month runs it; true when a month's archive
// appeared (this run's, or a node's that handed over at the same moment).
bool HandOver(Files& files, Clock& clock, const SettingOf& setting, const DoorSession& session, Steps& steps,
              const std::string& command, const std::string& user) {
    // The hand-over's outcome is told by the folder: the archives are listed before and after it,
    // and the names only in the second list are the ones made. This listing must therefore come
    // before MonthlyHandOver.
    std::set<std::string> before = Archives(files);
    DoorWork work = WithCommandDoor(files, clock, setting, [&](Door& door) {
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
    // No step is added here; Night words this case, because it differs between the two commands.
    if (made.empty()) return false;
    std::string kept;
    for (const std::string& name : made) {
        kept += (kept.empty() ? "" : ", ") + name;
        // Archive names vary, so they are shared here; ShareKeptFiles knows only the four fixed
        // names.
        files.Kept().ShareWithFolder(name, ".");
    }
    const std::string line = (command == "reset" ? "ended the month now: kept " : "handed the month over: kept ") +
                             kept + ", champion " + Champion(files);
    // A true result means the log line was not written. The month stays handed over, but the
    // failure status makes Night stop before the scoreboards.
    if (LogSysopChange(files, clock, command, user, line))
        steps.Add(CommandStatus::kFailure, line + "; the visit log " + kVisitLog + " could not be written");
    else
        steps.Add(CommandStatus::kDone, line);
    return true;
}

// Gives each configuration a command door of its own. One that stops is reported as a failure and
// the loop goes on to the next, so the other boards are still written.
void WriteScoreboards(Files& files, Clock& clock, const SettingOf& setting, const std::vector<DoorSession>& sessions,
                      Steps& steps) {
    for (const DoorSession& session : sessions) {
        if (session.plainScoreboardFile.empty() && session.ansiScoreboardFile.empty()) continue;
        DoorWork work = WithCommandDoor(files, clock, setting, [&](Door& door) {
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
            // The folder comes from the file's own name, not ".", as a configuration may put its
            // scoreboard elsewhere.
            files.ShareWithFolder(name, FolderOfName(name));
        }
        steps.Add(CommandStatus::kDone, "rewrote the scoreboard files " + names + " from " + kPlayerFile);
    }
}

// Without a league set up this adds no line at all; a league whose configuration cannot be used is
// a refusal. A member receives before it sends, and a failed receive does not hold back the send.
void RunLeague(Files& files, Clock& clock, const std::string& leagueSetting, Steps& steps) {
    LeagueConfigRead read = ReadLeagueConfig(files, leagueSetting);
    if (!read.configured) return;
    if (!read.config) {
        steps.Add(CommandStatus::kRefused, "league: " + read.problem);
        return;
    }
    const std::vector<const char*> commands =
        read.config->IsHub() ? std::vector<const char*>{"merge"} : std::vector<const char*>{"receive", "send"};
    for (const char* command : commands) {
        LeagueRun run = RunLeagueCommand(files, clock, leagueSetting, command);
        steps.Add(static_cast<CommandStatus>(run.status), std::string("league ") + command + ": " + run.line,
                  run.refusals);
    }
}

// The files the run made or changed, handed to the door folder's owner: a run as root
// (cron's, or a sysop's by hand) must leave nothing that the nodes cannot write.
void ShareKeptFiles(Files& files) {
    for (const char* name : {kPlayerFile, kChampionFile, kVisitLog, kErrorLog}) files.Kept().ShareWithFolder(name, ".");
}

// The order matters: the hand-over empties the player file, and the scoreboards are then written
// from what it left. Only the hand-over gets handOverClock; the scoreboards, league and web page
// run on the real one.
CommandRun Night(Files& files, Clock& clock, Clock& handOverClock, const SettingOf& setting,
                 const std::vector<std::string>& paths, const std::string& command, const std::string& user,
                 bool publish) {
    Configured configured = ReadConfigurations(files, paths);
    if (configured.status != CommandStatus::kDone) return {configured.status, configured.problem, {}, false};
    Steps steps;
    // Calling front needs at least one session. Both callers see to it: maintenance refuses an
    // empty list, and reset asks for a word after --yes.
    bool handedOver = HandOver(files, handOverClock, setting, configured.sessions.front(), steps, command, user);
    // After a failed hand-over nothing is published, but the files it may have touched are still
    // shared.
    if (steps.run.status == CommandStatus::kFailure) {
        ShareKeptFiles(files);
        return steps.run;
    }
    if (!handedOver) steps.Add(CommandStatus::kDone, command == "reset" ? "the player file is empty: no month to end"
                                                                         : "no month to hand over");
    WriteScoreboards(files, clock, setting, configured.sessions, steps);
    if (publish) {
        // SettingOf may hold no function, and calling it then would throw; such a run counts as
        // having nothing set.
        const std::string leagueSetting = setting ? setting(kLeagueSetting) : std::string();
        RunLeague(files, clock, leagueSetting, steps);
        const std::string folder = setting ? setting(kWebSetting) : std::string();
        if (!folder.empty()) {
            WebRun web = RunWebCommand(files, clock, leagueSetting, folder);
            steps.Add(static_cast<CommandStatus>(web.status), "web: " + web.line, web.leftOff);
        }
    }
    ShareKeptFiles(files);
    return steps.run;
}

// The clock of a reset: the first day of the month after today's, so that the hand-over
// ends the month the player file holds, however far into it today is.
class NextMonthClock : public Clock {
public:
    // Keeps a reference, so the wrapped clock has to outlive this one.
    explicit NextMonthClock(Clock& clock) : clock_(clock) {}
    LocalTime Now() override {
        LocalTime now = clock_.Now();
        // 17 December 2025 becomes 1 January 2026: month 12 wraps to 1, and a month of 1 after the
        // step can only come from that wrap, so the year goes up. 10 May becomes 1 June of the
        // same year. The day number is worked out last, from the finished date.
        now.month = now.month == 12 ? 1 : now.month + 1;
        if (now.month == 1) ++now.year;
        now.day = 1;
        now.dayNumber = DaysFromCivil(now.year, now.month, now.day);
        return now;
    }
    // Steady time passes through unchanged, so measured intervals are not affected by the moved
    // date.
    double Steady() override { return clock_.Steady(); }

private:
    Clock& clock_;
};

}  // namespace

CommandRun RunMaintenanceCommand(Files& files, Clock& clock, const SettingOf& setting,
                                 const std::vector<std::string>& words, const std::string& user) {
    // With -q already taken out, a first word that starts with a dash is an unknown option, not a
    // file.
    if (words.empty() || words.front().starts_with("-")) return {CommandStatus::kRefused, kMaintenanceUsage, {}, false};
    return Night(files, clock, clock, setting, words, "maintenance", user, true);
}

CommandRun RunResetCommand(Files& files, Clock& clock, const SettingOf& setting, const std::vector<std::string>& words,
                           const std::string& user) {
    if (words.size() < 2 || words.front() != "--yes")
        return {CommandStatus::kRefused,
                std::string(kResetUsage) +
                    "\nreset ends the month now: the player file is archived, its richest player becomes the "
                    "champion and every bank starts again; --yes says that is meant",
                {},
                false};
    NextMonthClock nextMonth(clock);
    // The first word, --yes, is dropped and the rest are the configuration files. The final false
    // leaves the league and the web page to the maintenance runs.
    return Night(files, clock, nextMonth, setting, std::vector<std::string>(words.begin() + 1, words.end()), "reset",
                 user, false);
}

}  // namespace craps
