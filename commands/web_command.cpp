// `craps web [-q] FOLDER`: the boards' page and its data written into FOLDER for the
// BBS's web server, by cron or after a visit or a league run; never by a visit itself.
// Both files are replaced whole, so that the web server hands out the old page or the new
// one, never a part.
#include "commands/door_commands.h"
#include "common/errors.h"
#include "web/web_boards.h"
#include "web/web_page.h"

namespace craps {

namespace {

std::string Players(std::size_t count) { return std::to_string(count) + (count == 1 ? " player" : " players"); }

std::string Failed(Files& files, int code, const std::string& name) {
    std::string reason = files.LastFailureReason();
    // A name that is no file (a link another user left, a folder) says what it is.
    if (reason.empty()) reason = files.KindOf(name);
    return "writing " + name + " failed (" + (reason.empty() ? ErrorMessage(code) : reason) + ", error " +
           std::to_string(code) + ")";
}

}  // namespace

bool TakesWebWords(const std::vector<std::string>& words) { return words.size() == 1 && !words[0].empty(); }

// FOLDER/index.html and FOLDER/scores.json from the door's folder.
CommandRun RunWeb(CommandContext& context) {
    Files& files = context.files;
    const std::string& folder = context.words[0];
    WebBoards boards;
    WebRead read = ReadWebBoards(files, context.clock.Now(), context.settings.league, boards);
    if (read.failure) return {CommandStatus::kFailure, read.problem, read.leftOff > 0};
    if (int failure = files.MakeFolder(folder)) return {CommandStatus::kFailure, Failed(files, failure, folder), false};
    // The data first: a page never stands beside older data than its own.
    for (const auto& [name, bytes] : {std::pair{std::string(kWebDataFile), WebData(boards)},
                                      std::pair{std::string(kWebPageFile), WebPage(boards)}}) {
        bool inPlace = false;
        const std::string path = folder + "/" + name;
        if (int failure = files.Replace(path, bytes, inPlace))
            return {CommandStatus::kFailure, Failed(files, failure, path), read.leftOff > 0};
    }
    std::string line = "wrote " + folder + "/" + kWebPageFile + " and " + kWebDataFile + ": " +
                       Players(boards.own.places.size()) + " this month, " +
                       (boards.league ? Players(boards.league->places.size()) + " in the league table, " : "") +
                       std::to_string(boards.champions.size()) + " past champions";
    if (read.leftOff) line += "; left off " + std::to_string(read.leftOff) + " (see " + kErrorLog + ")";
    return {CommandStatus::kDone, line, read.leftOff > 0};
}

}  // namespace craps
