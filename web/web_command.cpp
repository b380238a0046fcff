/*
 * Makes one run of the web command and tells how it ended as a status and one line of text. The
 * arguments and the league's configuration are checked before the lock is taken, so a refused run
 * leaves the folder untouched. Under the lock the boards are read, turned into bytes and put in
 * place file by file, and the first failure ends the run.
 */
#include "web/web_command.h"

#include "league/league_config.h"
#include "terminal/exits.h"
#include "web/web_boards.h"
#include "web/web_page.h"

namespace craps {

namespace {

std::string Players(std::size_t count) { return std::to_string(count) + (count == 1 ? " player" : " players"); }

std::string Failed(Files& files, int code, const std::string& name) {
    // The files' own reason is preferred; only when it is empty does the general message for the
    // code take its place.
    std::string reason = files.LastFailureReason();
    return "writing " + name + " failed (" + (reason.empty() ? ErrorMessage(code) : reason) + ", error " +
           std::to_string(code) + ")";
}

WebRun Write(Files& files, const LocalTime& now, const std::string& setting, const std::string& folder) {
    WebBoards boards;
    WebRead read = ReadWebBoards(files, now, setting, boards);
    // Nothing has been written yet at this point, so a failed reading leaves the earlier page and
    // data standing.
    if (read.failure) return {WebStatus::kFailure, read.problem, read.leftOff > 0};
    if (int failure = files.MakeFolder(folder)) return {WebStatus::kFailure, Failed(files, failure, folder), false};
    // The data first: a page never stands beside older data than its own.
    for (const auto& [name, bytes] : {std::pair{std::string(kWebDataFile), WebData(boards)},
                                      std::pair{std::string(kWebPageFile), WebPage(boards)}}) {
        bool inPlace = false;
        const std::string path = folder + "/" + name;
        if (int failure = files.Replace(path, bytes, inPlace))
            return {WebStatus::kFailure, Failed(files, failure, path), read.leftOff > 0};
    }
    // The counts are of rows shown: five rows with three more tied behind them still read "5
    // players".
    std::string line = "wrote " + folder + "/" + kWebPageFile + " and " + kWebDataFile + ": " +
                       Players(boards.own.places.size()) + " this month, " +
                       (boards.league ? Players(boards.league->places.size()) + " in the league table, " : "") +
                       std::to_string(boards.champions.size()) + " past champions";
    // A left-off table or archive does not change the status: the run is done, and the flag alone
    // makes it worth telling.
    if (read.leftOff) line += "; left off " + std::to_string(read.leftOff) + " (see " + kErrorLog + ")";
    return {WebStatus::kDone, line, read.leftOff > 0};
}

}  // namespace

WebRun RunWebCommand(Files& files, Clock& clock, const std::string& setting, const std::string& folder) {
    if (folder.empty()) return {WebStatus::kRefused, kWebUsage, false};
    LeagueConfigRead league = ReadLeagueConfig(files, setting);
    // Only a configuration that is there but cannot be used is refused; having none just means a
    // page without a league. ReadWebBoards reads it again under the lock, and one that has gone
    // bad by then is left off instead.
    if (league.configured && !league.config) return {WebStatus::kRefused, league.problem, false};
    WebRun run;
    // The callback answers kNone whatever Write did, so a failure here comes from the locking,
    // while Write's own outcome travels in run. The clock is read inside, so the page bears the
    // time at which the lock was held.
    int failure = files.Kept().WithLock(kWebLockFile, [&] {
        run = Write(files, clock.Now(), setting, folder);
        return error::kNone;
    });
    if (failure) return {WebStatus::kFailure, Failed(files, failure, kWebLockFile), false};
    return run;
}

}  // namespace craps
