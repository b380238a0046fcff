#include "league/league_table.h"

#include <algorithm>
#include <iterator>

#include "common/numbers.h"
#include "game/player_record.h"
#include "game/scoreboard.h"
#include "terminal/board_style.h"

namespace craps {

namespace {

using namespace board;

constexpr std::size_t kBbsWidth = 20;

std::string Place(std::size_t index) { return FitField("#" + std::to_string(index + 1) + ")", 5); }

std::string ChampionLine(const LeagueTable& table) {
    if (!table.champion) return "Nobody yet";
    return table.champion->name + " of " + table.champion->bbs;
}

// The table in either style: the colours are empty in the plain one.
struct Style {
    std::string white, red, green, cyan, yellow;
};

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
    line(colour.green + Blanks(8) + "NAME" + Blanks(28) + "BBS" + Blanks(28) + colour.red + "SCORE");
    line(colour.white + Blanks(3) + Rule(73));
    if (table.places.empty()) line(colour.white + Blanks(8) + "No scores have come in this month yet.");
    for (std::size_t place = 0; place < table.places.size(); ++place) {
        const LeagueEntry& entry = table.places[place];
        line((place == 0 ? colour.red : colour.white) + Blanks(3) + Place(place) + colour.cyan +
             FitField(entry.name, kNameWidth) + Blanks(2) + colour.green + FitField(entry.bbs, kBbsWidth) + " " +
             colour.yellow + ScoreColumn(entry.bank));
    }
    line(" ");
    line(colour.yellow + Blanks(13) + "Last Month's League Champ: " + colour.green + ChampionLine(table));
    line(" ");
    return text;
}

}  // namespace

std::vector<LeagueEntry> RankedPlaces(std::vector<LeagueEntry> players) {
    std::stable_sort(players.begin(), players.end(), [](const LeagueEntry& a, const LeagueEntry& b) {
        float left = NumberValue(a.bank), right = NumberValue(b.bank);
        if (left != right) return left > right;
        if (a.from != b.from) return a.from < b.from;
        return a.name < b.name;
    });
    if (players.size() > kLeaguePlaces) players.resize(kLeaguePlaces);
    return players;
}

void EnterMonth(HubState& state, const std::string& month) {
    if (state.month == month) return;
    std::vector<LeagueEntry> last = RankedPlaces(state.players);
    if (!last.empty() && NumberValue(last.front().bank) > 0)
        state.champion = last.front();
    else
        state.champion.reset();
    state.players.clear();
    state.month = month;
}

std::string TakeStandings(HubState& state, const LeagueConfig& config, const Standings& standings) {
    const std::string from = FtnText(standings.from);
    if (standings.league != config.league)
        return "it is of the league \"" + standings.league + "\", not of " + config.league;
    if (!config.IsMember(standings.from)) return "it comes from " + from + ", which is no member of the league";
    if (standings.month != state.month)
        return "it is of the month " + standings.month + ", and the league is in " + state.month;
    auto last = state.lastSequence.find(standings.from);
    if (last != state.lastSequence.end() && standings.sequence <= last->second)
        return "its sequence number " + std::to_string(standings.sequence) + " is not above " +
               std::to_string(last->second) + ", the last taken from " + from + ": an old file come again";
    std::erase_if(state.players, [&](const LeagueEntry& player) { return player.from == standings.from; });
    for (const LeagueEntry& player : RankedPlaces(standings.players)) state.players.push_back(player);
    state.lastSequence[standings.from] = standings.sequence;
    return {};
}

void TakeOwnPlayers(HubState& state, const LeagueConfig& config, const std::vector<LeagueEntry>& players) {
    std::erase_if(state.players, [&](const LeagueEntry& player) { return player.from == config.address; });
    for (LeagueEntry player : RankedPlaces(players)) {
        player.from = config.address;
        player.bbs = config.bbs;
        state.players.push_back(player);
    }
}

LeagueTable TableOf(const HubState& state, const LeagueConfig& config, std::uint64_t sequence) {
    LeagueTable table;
    table.league = config.league;
    table.from = config.address;
    table.month = state.month;
    table.sequence = sequence;
    table.champion = state.champion;
    // A BBS the sysop has taken off the member list leaves the table at once.
    std::vector<LeagueEntry> players;
    std::copy_if(state.players.begin(), state.players.end(), std::back_inserter(players),
                 [&](const LeagueEntry& player) { return player.from == config.address || config.IsMember(player.from); });
    table.places = RankedPlaces(players);
    return table;
}

std::string CheckTable(const LeagueTable& table, const LeagueConfig& config, const std::string& month,
                       std::uint64_t lastTaken) {
    if (table.league != config.league) return "it is of the league \"" + table.league + "\", not of " + config.league;
    if (table.from != config.hub)
        return "it comes from " + FtnText(table.from) + ", and the league's hub is " + FtnText(config.hub);
    if (table.month != month) return "it is of the month " + table.month + ", and this BBS is in " + month;
    if (table.sequence <= lastTaken)
        return "its sequence number " + std::to_string(table.sequence) + " is not above " + std::to_string(lastTaken) +
               ", the last table taken: an old file come again";
    return {};
}

std::string MonthName(const std::string& month) {
    static const char* const kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    if (!IsMonthText(month)) return month;
    return std::string(kNames[std::stoi(month.substr(5)) - 1]) + " " + month.substr(0, 4);
}

std::string AnsiLeagueTable(const LeagueTable& table) {
    return TableText(table, {kWhite, kRed, kGreen, kCyan, kYellow}, true);
}

std::string PlainLeagueTable(const LeagueTable& table) { return TableText(table, {}, false); }

}  // namespace craps
