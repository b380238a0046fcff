#pragma once

// The runner of the door's commands without a visit (`craps league ...`, `craps web ...`),
// run by cron or the BBS's event scheduler in the door's folder. Each command is a row of
// a table: its name, its usage, which words it takes, whether it needs the league's
// configuration, the lock it runs under, and the function that does its work. The runner
// does the rest alike for all: -q (or --quiet), the usage's refusal, the league's
// configuration read once, the lock taken, the line printed and the exit status.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/command_run.h"
#include "league/league_config.h"
#include "platform/platform.h"

namespace craps {

// What the environment sets for every command: CRAPS_LEAGUE, the league configuration's
// file (empty: league.cfg in the door's folder); CRAPS_WEB, the folder of the page the
// night's maintenance writes (empty: none); and who runs the command, for the visit log's
// line of a change the sysop makes.
struct CommandSettings {
    std::string league;
    std::string web;
    std::string user;
};

// What a command's work is handed: the door's files, the clock, the settings, its words
// (those after its name, -q taken out) and, when its row reads it, the league's
// configuration (null when there is no league).
struct CommandContext {
    Files& files;
    Clock& clock;
    const CommandSettings& settings;
    const std::vector<std::string>& words;
    const LeagueConfig* league = nullptr;
};

// What a command asks of league.cfg before it starts: nothing; to be usable when it is
// there (no league is no refusal); or a league.
enum class LeagueUse { kNotRead, kUsableIfThere, kNeeded };

struct CommandRow {
    const char* name;   // craps NAME
    const char* usage;  // the line of a refusal of its words
    // Whether the words are ones the command takes; when not, it is refused with its usage.
    bool (*takes)(const std::vector<std::string>& words);
    LeagueUse league;
    // The lock in the door's folder that the work runs under, exclusive, so that two runs
    // take turns; null for none.
    const char* lock;
    // Whether the line names the command's first word too ("craps league send: ...").
    bool namesFirstWord;
    CommandRun (*work)(CommandContext& context);
};

// A command run: everything but the printing.
CommandRun RunCommand(const CommandRow& row, const std::vector<std::string>& words, Files& files, Clock& clock,
                      const CommandSettings& settings);

// What a run prints and ends with: its line (empty when quiet and nothing is worth
// telling), for standard output when it went well, else for standard error.
struct CommandOutput {
    int status = 0;
    std::string text;  // with its line end
    bool toStandardError = false;
};

// The row of the command of that name; null for none.
const CommandRow* FindCommand(std::span<const CommandRow> table, const std::string& name);
// The command that arguments (the program's, after its name) start, run; none when the
// first is no command's name of the table.
std::optional<CommandOutput> RunCommandLine(std::span<const CommandRow> table, const std::vector<std::string>& arguments,
                                            Files& files, Clock& clock, const CommandSettings& settings);

}  // namespace craps
