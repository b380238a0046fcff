#include "commands/command_runner.h"

#include "common/errors.h"

namespace craps {

namespace {

CommandRun Refused(const std::string& line) { return {CommandStatus::kRefused, line, false}; }

}  // namespace

CommandRun RunCommand(const CommandRow& row, const std::vector<std::string>& words, Files& files, Clock& clock,
                      const CommandSettings& settings) {
    if (!row.takes(words)) return Refused(row.usage);
    LeagueConfigRead read;
    if (row.league != LeagueUse::kNotRead) {
        read = ReadLeagueConfig(files, settings.league);
        if (row.league == LeagueUse::kNeeded && !read.configured)
            return Refused(std::string("no league: there is no ") + kLeagueConfigFile);
        if (read.configured && !read.config) return Refused(read.problem);
    }
    CommandContext context{files, clock, settings, words, read.config ? &*read.config : nullptr};
    if (!row.lock) return row.work(context);
    CommandRun run;
    // One run of the command at a time on this BBS; a run as root leaves the lock to the
    // folder's owner, as everything else it makes.
    // A lock needs only the right to read: a user who may only read the door's files (the
    // web server's) takes it too.
    int failure = files.Kept().WithLock(row.lock, [&] {
        files.Kept().ShareWithFolder(row.lock, ".");
        run = row.work(context);
        return error::kNone;
    });
    if (failure) return {CommandStatus::kFailure, Failure(failure, std::string("taking the lock ") + row.lock), false};
    return run;
}

const CommandRow* FindCommand(std::span<const CommandRow> table, const std::string& name) {
    for (const CommandRow& row : table)
        if (name == row.name) return &row;
    return nullptr;
}

std::optional<CommandOutput> RunCommandLine(std::span<const CommandRow> table, const std::vector<std::string>& arguments,
                                            Files& files, Clock& clock, const CommandSettings& settings) {
    const CommandRow* row = arguments.empty() ? nullptr : FindCommand(table, arguments[0]);
    if (!row) return std::nullopt;
    bool quiet = false;
    std::vector<std::string> words;
    for (std::size_t at = 1; at < arguments.size(); ++at) {
        if (arguments[at] == "-q" || arguments[at] == "--quiet")
            quiet = true;
        else
            words.push_back(arguments[at]);
    }
    CommandRun run = RunCommand(*row, words, files, clock, settings);
    CommandOutput output;
    output.status = static_cast<int>(run.status);
    output.toStandardError = run.status != CommandStatus::kDone;
    if (quiet && !run.WorthTelling()) return output;
    std::string name = std::string("craps ") + row->name;
    if (row->namesFirstWord) name += " " + (words.empty() ? std::string() : words[0]);
    output.text = name + ": " + run.line + "\n";
    return output;
}

}  // namespace craps
