/*
 * Ranks the league's players, merges what the members send into the hub's month, and draws the
 * resulting table. A merge runs in order: EnterMonth opens the month, TakeStandings and
 * TakeOwnPlayers replace each BBS's rows in the HubState, and TableOf ranks the whole into a
 * LeagueTable. Ranking goes through RankedPlaces, with CutBoard deciding how many rows stay and
 * how many are only counted. CheckTable is the member's side, deciding whether a table from the
 * hub is taken. The ANSI and the plain text come from one TableText, so their rows cannot drift
 * apart.
 */
#include "league/league_table.h"

#include <algorithm>
#include <iterator>

#include "common/numbers.h"
#include "game/player_record.h"
#include "game/scoreboard.h"
#include "platform/platform.h"
#include "terminal/board_style.h"

namespace craps {

namespace {

using namespace board;

constexpr std::size_t kBbsWidth = 20;

// A file that came in and is refused: why says what is wrong with it.
int Refusal(std::string& why, std::string text) {
    why = std::move(text);
    return error::kFileRefused;
}

std::string ChampionLine(const LeagueTable& table) {
    if (!table.champion) return "Nobody yet";
    return table.champion->name + " of " + table.champion->bbs;
}

// "12-22-2026 at 12:00", from "2026-12-22 12:00": the door's own way with a date.
std::string MadeText(const std::string& madeAt) {
    // The parts are cut out by position, and substr throws when it starts past the end, so the
    // text must have the full "yyyy-mm-dd hh:mm" form. TableText keeps an empty madeAt away from
    // here.
    return madeAt.substr(5, 2) + "-" + madeAt.substr(8, 2) + "-" + madeAt.substr(0, 4) + " at " + madeAt.substr(11, 5);
}

// The table in either style: the colours are empty in the plain one.
struct Style {
    std::string white, red, green, cyan, yellow;
};

// Expects the places best first, as TableOf leaves them, because SharedPlaces finds ties only
// between neighbouring rows.
std::string TableText(const LeagueTable& table, const Style& colour, bool ansi) {
    std::string text;
    auto line = [&text](const std::string& content) { text += content + kLineEnd; };
    line(ansi ? kClear : " ");
    line(" ");
    line(Blanks(10) + colour.white + Rule(8) + colour.red + " VORMISTADE CRAPS LEAGUE TABLE" + colour.white + " " +
         Rule(12));
    line(" ");
    line(colour.cyan + Blanks(13) + table.league + ", " + MonthName(table.month));
    line(" ");
    // The headings stand at fixed columns: NAME at 8, BBS at 40, and SCORE ending at 76, where the
    // rule of 3 + 73 ends too. A row puts its name at 3 + 5 = 8, so a field width changed below
    // needs the same change here.
    line(colour.green + Blanks(8) + "NAME" + Blanks(28) + "BBS" + Blanks(28) + colour.red + "SCORE");
    line(colour.white + Blanks(3) + Rule(73));
    if (table.places.empty()) line(colour.white + Blanks(8) + "No scores have come in this month yet.");
    std::vector<std::string> banks;
    for (const LeagueEntry& entry : table.places) banks.push_back(entry.bank);
    std::vector<SharedPlace> places = SharedPlaces(banks);
    for (std::size_t row = 0; row < table.places.size(); ++row) {
        const LeagueEntry& entry = table.places[row];
        // The colour goes by place number, not by row, so everyone who shares first place is red.
        line((places[row].number == 1 ? colour.red : colour.white) + Blanks(3) + FitField(PlaceText(places[row]), 5) +
             colour.cyan + FitField(entry.name, kNameWidth) + Blanks(2) + colour.green + FitField(entry.bbs, kBbsWidth) +
             " " + colour.yellow + ScoreColumn(entry.bank));
    }
    if (table.leftOut.count)
        line(colour.white + Blanks(8) + "and " + std::to_string(table.leftOut.count) + " more at $" + table.leftOut.bank);
    if (!table.madeAt.empty()) line(colour.white + Blanks(8) + "as of " + MadeText(table.madeAt));
    line(" ");
    line(colour.yellow + Blanks(13) + "Last Month's League Champ: " + colour.green + ChampionLine(table));
    line(" ");
    return text;
}

}  // namespace

// A tie is found one row late, so the row above is marked shared along with this one. For 500,
// 300, 300, 100 the third row takes number 2 from the second and marks both, and the fourth takes
// its own row number, 4. Banks are compared as numbers, so two spellings of one value tie.
std::vector<SharedPlace> SharedPlaces(const std::vector<std::string>& banks) {
    std::vector<SharedPlace> places(banks.size());
    for (std::size_t row = 0; row < banks.size(); ++row) {
        bool sameAsAbove = row > 0 && NumberValue(banks[row]) == NumberValue(banks[row - 1]);
        places[row].number = sameAsAbove ? places[row - 1].number : row + 1;
        if (sameAsAbove) places[row].shared = places[row - 1].shared = true;
    }
    return places;
}

std::string PlaceText(const SharedPlace& place) {
    return (place.shared ? "=" : "#") + std::to_string(place.number) + ")";
}

// With 3 places, a widest of 4 and banks 90, 50, 40, 40, 40, 10, the cut bank is 40 and the tie
// ends after row 5. Four rows are shown and one is hidden; the 10 is neither shown nor counted.
BoardCut CutBoard(const std::vector<std::string>& banks, std::size_t places, std::size_t widest,
                  const std::vector<LeftOut>& pastTheList) {
    // A board with too few rows to fill its places is shown whole. The test for zero places also
    // keeps the index places - 1 below from wrapping round.
    if (banks.size() < places || places == 0) return {banks.size(), 0};
    const float cutBank = NumberValue(banks[places - 1]);
    std::size_t tieEnd = places;
    while (tieEnd < banks.size() && NumberValue(banks[tieEnd]) == cutBank) ++tieEnd;
    // These rows have no entry in banks, so they can carry tieEnd past its end. With 2 places, a
    // widest of 5, banks 50 and 40, and 3 rows left out at 40, tieEnd is 5, 2 rows are shown and 3
    // are hidden.
    for (const LeftOut& leftOut : pastTheList)
        if (leftOut.count && NumberValue(leftOut.bank) == cutBank) tieEnd += leftOut.count;
    // A widest smaller than places is raised to places, so the limit on ties never takes away a
    // regular place.
    std::size_t shown = std::min({tieEnd, widest < places ? places : widest, banks.size()});
    return {shown, tieEnd - shown};
}

bool RanksBefore(const LeagueEntry& a, float aBank, const LeagueEntry& b, float bBank) {
    if (aBank != bBank) return aBank > bBank;
    if (a.from != b.from) return a.from < b.from;
    return a.name < b.name;
}

// Sorts pairs of bank and index instead of the entries, so each bank text is turned into a number
// once for the sort and no entry moves during it. The comparison reads players through the index,
// so the list must stay untouched until the sort is done.
RankedBoard RankedPlaces(std::vector<LeagueEntry> players, const std::vector<LeftOut>& pastTheList) {
    std::vector<std::pair<float, std::size_t>> order;
    order.reserve(players.size());
    for (std::size_t index = 0; index < players.size(); ++index) order.emplace_back(NumberValue(players[index].bank), index);
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        return RanksBefore(players[a.second], a.first, players[b.second], b.first);
    });
    std::vector<std::string> banks;
    // Copied before the shown entries are moved out of players below.
    for (const auto& [bank, index] : order) banks.push_back(players[index].bank);
    BoardCut cut = CutBoard(banks, kLeaguePlaces, kLeagueRowsAtMost, pastTheList);
    RankedBoard board;
    for (std::size_t row = 0; row < cut.shown; ++row) board.rows.push_back(std::move(players[order[row].second]));
    // Hidden rows are reported only when at least kLeaguePlaces rows are shown, so back() has a
    // row to give.
    if (cut.hidden) board.leftOut = {cut.hidden, board.rows.back().bank};
    return board;
}

// Does nothing when the month is already open, so it can run before every merge. It has to run
// before TakeStandings, which refuses standings of any month but state.month.
void EnterMonth(HubState& state, const std::string& month) {
    if (state.month == month) return;
    // Last month is ranked here, while its players are still in the state; they are cleared
    // further down.
    std::vector<LeagueEntry> last = RankedPlaces(state.players).rows;
    // A best bank of zero or less makes no champion, and the reset keeps an earlier month's
    // champion from staying on.
    if (!last.empty() && NumberValue(last.front().bank) > 0)
        state.champion = last.front();
    else
        state.champion.reset();
    state.players.clear();
    state.leftOut.clear();
    state.month = month;
}

// Every check comes before the first change to the state, so a refused file leaves rows, counts
// and sequence number as they were.
int TakeStandings(HubState& state, const LeagueConfig& config, const LeagueMember& box, const Standings& standings,
                  std::string& why) {
    const std::string from = FtnText(standings.from);
    // Whatever the file says, binkd put it in this member's box: only its own standings
    // can be in there.
    if (standings.from != box.address)
        return Refusal(why, "it says it is from " + from + ", and it came in the box " + box.box + " of " +
                                FtnText(box.address));
    if (standings.league != config.league)
        return Refusal(why, "it is of the league \"" + standings.league + "\", not of " + config.league);
    if (!config.IsMember(standings.from))
        return Refusal(why, "it comes from " + from + ", which is no member of the league");
    if (standings.month != state.month)
        return Refusal(why, "it is of the month " + standings.month + ", and the league is in " + state.month);
    auto last = state.lastSequence.find(standings.from);
    // With 7 as the last number taken, 7 and 6 are refused and 8 is taken. A member with no entry
    // yet may start at any number.
    if (last != state.lastSequence.end() && standings.sequence <= last->second)
        return Refusal(why, "its sequence number " + std::to_string(standings.sequence) + " is not above " +
                                std::to_string(last->second) + ", the last taken from " + from +
                                ": an old file come again");
    // The list's order counts for nothing (the table is ranked afresh from it), so a
    // member's old rows go by taking the last row into their place: a merge of many
    // members then moves no row once for every member taken.
    for (std::size_t at = 0; at < state.players.size();) {
        if (state.players[at].from != standings.from) {
            ++at;
            continue;
        }
        // The last row is not moved onto itself. The index stays put after a removal, because the
        // row just moved in may be the member's too: from A, B, A, removing A first brings the
        // last A to the front, and the next pass replaces it with B.
        if (at + 1 != state.players.size()) state.players[at] = std::move(state.players.back());
        state.players.pop_back();
    }
    // The member's list is ranked and cut again here, whatever its length or order, so one file
    // cannot fill the month with more rows than a board holds.
    RankedBoard board = RankedPlaces(standings.players, {standings.leftOut});
    for (const LeagueEntry& player : board.rows) state.players.push_back(player);
    // Without the erase, a count from the member's earlier standings would outlive the rows it
    // belonged to.
    if (board.leftOut.count)
        state.leftOut[standings.from] = board.leftOut;
    else
        state.leftOut.erase(standings.from);
    state.lastSequence[standings.from] = standings.sequence;
    return error::kNone;
}

void TakeOwnPlayers(HubState& state, const LeagueConfig& config, const RankedBoard& players) {
    // The old rows go first, so a second merge in the month replaces the hub's players instead of
    // doubling them. The new ones are stamped with the hub's own address and BBS name, by which
    // this line finds them next time.
    std::erase_if(state.players, [&](const LeagueEntry& player) { return player.from == config.address; });
    for (LeagueEntry player : players.rows) {
        player.from = config.address;
        player.bbs = config.bbs;
        state.players.push_back(player);
    }
    if (players.leftOut.count)
        state.leftOut[config.address] = players.leftOut;
    else
        state.leftOut.erase(config.address);
}

// Works on copies and leaves the state alone: the rows of a BBS off the member list stay there,
// and show again if it is put back within the month.
LeagueTable TableOf(const HubState& state, const LeagueConfig& config, std::uint64_t sequence,
                    const std::string& madeAt) {
    LeagueTable table;
    table.league = config.league;
    table.from = config.address;
    table.month = state.month;
    table.sequence = sequence;
    table.champion = state.champion;
    // A BBS the sysop has taken off the member list leaves the table at once.
    auto inLeague = [&](const FtnAddress& from) { return from == config.address || config.IsMember(from); };
    std::vector<LeagueEntry> players;
    std::copy_if(state.players.begin(), state.players.end(), std::back_inserter(players),
                 [&](const LeagueEntry& player) { return inLeague(player.from); });
    std::vector<LeftOut> pastTheLists;
    // The counts are filtered like the rows, or a BBS that has left would still swell the "more
    // at" line.
    for (const auto& [from, leftOut] : state.leftOut)
        if (inLeague(from)) pastTheLists.push_back(leftOut);
    RankedBoard board = RankedPlaces(std::move(players), pastTheLists);
    table.places = std::move(board.rows);
    table.leftOut = board.leftOut;
    table.madeAt = madeAt;
    return table;
}

// Only judges the table: recording its sequence number as the last taken is left to the caller.
// With lastTaken at 0, the first table needs a number of at least 1.
int CheckTable(const LeagueTable& table, const LeagueConfig& config, const std::string& month, std::uint64_t lastTaken,
               std::string& why) {
    if (table.league != config.league)
        return Refusal(why, "it is of the league \"" + table.league + "\", not of " + config.league);
    if (table.from != config.hub)
        return Refusal(why,
                       "it comes from " + FtnText(table.from) + ", and the league's hub is " + FtnText(config.hub));
    if (table.month != month)
        return Refusal(why, "it is of the month " + table.month + ", and this BBS is in " + month);
    if (table.sequence <= lastTaken)
        return Refusal(why, "its sequence number " + std::to_string(table.sequence) + " is not above " +
                                std::to_string(lastTaken) + ", the last table taken: an old file come again");
    return error::kNone;
}

std::string MonthName(const std::string& month) {
    static const char* const kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    // Anything that is not a month is returned as it stands, which keeps stoi and the index below
    // within their range: "2026-12" gives 12, and so entry 11, December.
    if (!IsMonthText(month)) return month;
    return std::string(kNames[std::stoi(month.substr(5)) - 1]) + " " + month.substr(0, 4);
}

std::string AnsiLeagueTable(const LeagueTable& table) {
    // The colours are given by position and must keep the order of Style's fields.
    return TableText(table, {kWhite, kRed, kGreen, kCyan, kYellow}, true);
}

std::string PlainLeagueTable(const LeagueTable& table) { return TableText(table, {}, false); }

}  // namespace craps
