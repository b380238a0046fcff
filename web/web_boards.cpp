#include "web/web_boards.h"

#include <algorithm>
#include <map>

#include "common/errors.h"
#include "common/numbers.h"
#include "game/best_players.h"
#include "game/months.h"
#include "game/player_record.h"
#include "game/scoreboard.h"
#include "league/league_commands.h"
#include "league/league_config.h"
#include "league/league_table.h"
#include "platform/ascii_text.h"

namespace craps {

namespace {

// A bank as the door shows it, without the blank before it.
std::string BankText(const std::string& bank) { return Trimmed(NumberText(NumberValue(bank))); }

// The places of rows given best first, ties sharing a place and cut where the league
// cuts its table: a tie at the last place whole up to the widest rows, the rest counted.
void PlaceRows(WebBoard& board, std::vector<WebPlace> rows, std::size_t places, const LeftOut& pastTheList) {
    std::vector<std::string> banks;
    for (const WebPlace& row : rows) banks.push_back(row.bank);
    BoardCut cut = CutBoard(banks, places, kWebRowsAtMost, {pastTheList});
    rows.resize(cut.shown);
    banks.resize(cut.shown);
    std::vector<SharedPlace> shared = SharedPlaces(banks);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        rows[row].number = shared[row].number;
        rows[row].shared = shared[row].shared;
    }
    board.places = std::move(rows);
    board.leftOut = cut.hidden ? LeftOut{cut.hidden, board.places.back().bank} : LeftOut{};
}

// A line in door.ERR for what the page leaves off; one that cannot be written costs the
// page nothing.
void LeaveOff(Files& files, WebRead& read, const std::string& text) {
    AppendToErrorLog(files, "web: " + text);
    ++read.leftOff;
}

// The month's best players of the player file, under its shared lock; no file yet is
// nobody. The month is the one the file is of (a month no visit has handed over yet is
// still the month before), else today's.
int ReadOwnBoard(Files& files, const LocalTime& now, WebBoard& board) {
    board.month = MonthText(now.year, now.month);
    BoardRule rule;
    rule.keep = kWebRowsAtMost;
    BestOfFile best;
    if (int failure = ScanPlayerFileBest(files, rule, best)) return failure;
    if (IsRecordDate(best.firstDate)) board.month = MonthOfDate(best.firstDate);
    std::vector<WebPlace> rows;
    for (const BoardPlayer& player : best.players)
        rows.push_back({0, false, player.record.name, BankText(player.record.bank), {}});
    LeftOut past = best.tiedPast && !rows.empty() ? LeftOut{best.tiedPast, rows.back().bank} : LeftOut{};
    PlaceRows(board, std::move(rows), kWebPlaces, past);
    return error::kNone;
}

// Last month's champion as the champion file holds it: its first line, made printable.
int ReadChampion(Files& files, std::string& champion) {
    std::string bytes;
    int failure = files.Kept().ReadAtMost(kChampionFile, 4096, bytes);
    if (failure == error::kFileNotFound) return error::kNone;
    if (failure) return failure;
    champion = Trimmed(PrintableText(bytes.substr(0, bytes.find_first_of("\r\n"))));
    return error::kNone;
}

// The league's table as the last merge or receive kept it: before the first, an empty
// table of this month.
void ReadLeague(Files& files, const LocalTime& now, const std::string& setting, WebBoards& boards, WebRead& read) {
    LeagueConfigRead config = ReadLeagueConfig(files, setting);
    if (!config.configured) return;
    if (!config.config) {
        LeaveOff(files, read, config.problem);
        return;
    }
    LeagueTable table;
    table.league = config.config->league;
    table.month = MonthText(now.year, now.month);
    const DoorFile tableFile{"league table file", kLeagueTableFile, true};
    std::string bytes;
    int failure = files.Kept().ReadAtMost(kLeagueTableFile, kLargestLeagueFile, bytes);
    if (failure && failure != error::kFileNotFound) {
        LeaveOff(files, read, FileProblem(files, tableFile, CannotBeRead(failure, files.LastFailureReason())));
        return;
    }
    if (failure == error::kNone) {
        std::string why;
        if (bytes.size() > kLargestLeagueFile || DecodeTable(bytes, table, why)) {
            LeaveOff(files, read, FileProblem(files, tableFile, "is damaged: " + (why.empty() ? "it is too large" : why)));
            return;
        }
    }
    WebBoard board;
    board.month = table.month;
    std::vector<WebPlace> rows;
    for (const LeagueEntry& entry : table.places)
        rows.push_back({0, false, PrintableText(entry.name), BankText(entry.bank), PrintableText(entry.bbs)});
    // The table was cut by the hub; the places are shared the league's way.
    const std::size_t count = rows.size();
    PlaceRows(board, std::move(rows), count, {});
    board.leftOut = table.leftOut;
    if (!board.leftOut.bank.empty()) board.leftOut.bank = BankText(board.leftOut.bank);
    if (table.champion) {
        board.champion = PrintableText(table.champion->name);
        board.championBbs = PrintableText(table.champion->bbs);
    }
    boards.league = std::move(board);
    boards.leagueName = PrintableText(table.league);
    boards.leagueMadeAt = table.madeAt;
}

// A month's archive read as a file that may be damaged: one pass in bounded memory for
// its richest player, as the hand-over chose the champion; its first record must be of
// the month its name says. False, with a line in door.ERR, for one the page leaves off.
bool ReadArchive(Files& files, const std::string& name, const std::string& month, PastChampion& champion,
                 float& value, WebRead& read) {
    const DoorFile archive{"month's archive", name, true};
    std::string problem;
    BoardRule rule;
    rule.keep = 1;
    BestOfFile best;
    int failure = files.Kept().ReadRecords(name, [&](RecordFile& file) {
        std::string first;
        if (int readFailure = file.ReadAt(0, kRecordLength, first)) return readFailure;
        if (first.size() < kRecordLength) {
            problem = "holds no whole record";
            return error::kInputPastEnd;
        }
        std::string date = DecodeRecord(first).date;
        if (!IsRecordDate(date) || MonthOfDate(date) != month) {
            problem = ": record 1 has the date \"" + PrintableText(date) + "\", which is not of " + month;
            return error::kBadRecordNumber;
        }
        return ScanBestPlayers(file, rule, best);
    });
    if (failure) {
        std::string reason = problem.empty() ? CannotBeRead(failure, files.LastFailureReason()) : problem;
        LeaveOff(files, read, FileProblem(files, archive, reason) + "; left off the web page");
        return false;
    }
    champion = {month, {}, {}};
    value = 0;
    if (!best.players.empty()) {
        champion.name = best.players.front().record.name;
        champion.bank = BankText(best.players.front().record.bank);
        value = best.players.front().bank;
    }
    return true;
}

// Every month kept beside the player file, newest first. Two archives of one month (one
// brought back by hand and handed over again) show the month once, with the richer
// champion; of equal banks the older archive's, the plain name before .1.
int ReadChampions(Files& files, WebBoards& boards, WebRead& read) {
    std::vector<std::string> names;
    if (int failure = files.Kept().List(".", names)) return failure;
    std::vector<std::pair<std::string, std::pair<std::string, int>>> archives;  // name, month and number
    for (const std::string& name : names) {
        std::string month;
        int number = 0;
        if (IsArchiveName(name, month, number)) archives.push_back({name, {month, number}});
    }
    std::sort(archives.begin(), archives.end(),
              [](const auto& a, const auto& b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    std::map<std::string, std::pair<PastChampion, float>> months;
    for (const auto& [name, which] : archives) {
        PastChampion champion;
        float value = 0;
        if (!ReadArchive(files, name, which.first, champion, value, read)) continue;
        auto known = months.find(which.first);
        if (known == months.end() || value > known->second.second) months[which.first] = {champion, value};
    }
    for (auto month = months.rbegin(); month != months.rend(); ++month) boards.champions.push_back(month->second.first);
    return error::kNone;
}

}  // namespace

WebRead ReadWebBoards(Files& files, const LocalTime& now, const std::string& setting, WebBoards& boards) {
    WebRead read;
    boards = WebBoards();
    boards.asOf = now;
    if (int failure = ReadOwnBoard(files, now, boards.own)) {
        read.failure = failure;
        read.problem = FileProblem(files, PlayerFile(), CannotBeRead(failure, files.LastFailureReason()));
        return read;
    }
    if (int failure = ReadChampion(files, boards.own.champion)) {
        read.failure = failure;
        read.problem = FileProblem(files, ChampionFile(), CannotBeRead(failure, files.LastFailureReason()));
        return read;
    }
    ReadLeague(files, now, setting, boards, read);
    if (int failure = ReadChampions(files, boards, read)) {
        read.failure = failure;
        read.problem = "the door's folder cannot be listed: " + CannotBeRead(failure, files.LastFailureReason());
    }
    return read;
}

}  // namespace craps
