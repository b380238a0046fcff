#pragma once

// The league table: how its places are ranked, how the hub takes a member's standings
// into the month, and the table's two files in the style of the door's scoreboards.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "league/league_config.h"
#include "league/league_file.h"

namespace craps {

// A place on a board where equal banks share a place.
struct SharedPlace {
    std::size_t number = 0;  // 1 for the best
    bool shared = false;     // another row has the same bank

    bool operator==(const SharedPlace&) const = default;
};

// The places of a board's rows, given their banks best first: equal banks share the
// place of the first of them, and the place after a tie skips as many as shared it
// (1, =2, =2, 4). The one ranking of every board with shared places: the league table,
// a page of the month's top five.
std::vector<SharedPlace> SharedPlaces(const std::vector<std::string>& banks);
// "#4)" for a place of its own, "=4)" for a shared one.
std::string PlaceText(const SharedPlace& place);

// Where a board of so many places is cut without splitting a tie, for rows whose banks
// are given best first. The tie at the last place is shown whole up to widest rows, and
// past that counted in hidden; nobody below that tie is shown. pastTheList counts rows
// that a shorter list left out, each at its bank: those tied with the cut's row count
// with it.
struct BoardCut {
    std::size_t shown = 0;
    std::size_t hidden = 0;
};
BoardCut CutBoard(const std::vector<std::string>& banks, std::size_t places, std::size_t widest,
                  const std::vector<LeftOut>& pastTheList = {});

// Whether a ranks before b: the higher bank first; of equal banks the lower BBS address,
// then the name, so that every BBS ranks them alike. The banks are a's and b's, read once.
bool RanksBefore(const LeagueEntry& a, float aBank, const LeagueEntry& b, float bBank);

// A board of the league's players, ranked and cut at kLeaguePlaces (ties whole, up to
// kLeagueRowsAtMost rows): the rows and the tie's rows past them, counted. Two players of
// one name on two BBSes are two players.
struct RankedBoard {
    std::vector<LeagueEntry> rows;
    LeftOut leftOut;
};
RankedBoard RankedPlaces(std::vector<LeagueEntry> players, const std::vector<LeftOut>& pastTheList = {});

// At the hub's first merge in a new month: last month's best becomes the champion
// (nobody, when nobody had a score), and the month starts without players. The sequence
// numbers stay, so that an old file cannot come back in the new month.
void EnterMonth(HubState& state, const std::string& month);
// Takes a member's standings into the month in place of the ones it sent before; or,
// without changing anything, refuses them (error::kFileRefused) and says why.
// The standings must be those of the member whose box they came in.
int TakeStandings(HubState& state, const LeagueConfig& config, const LeagueMember& box, const Standings& standings,
                  std::string& why);
// The hub's own players, which come from its own player file.
void TakeOwnPlayers(HubState& state, const LeagueConfig& config, const RankedBoard& players);
// The table of the hub's month as it now stands: the hub's players and its members'.
// madeAt is the merge's local time ("yyyy-mm-dd hh:mm").
LeagueTable TableOf(const HubState& state, const LeagueConfig& config, std::uint64_t sequence,
                    const std::string& madeAt);
// Whether a member takes a table that came in: error::kNone, or a refusal
// (error::kFileRefused) and why.
int CheckTable(const LeagueTable& table, const LeagueConfig& config, const std::string& month, std::uint64_t lastTaken,
               std::string& why);

// "December 2026" for "2026-12".
std::string MonthName(const std::string& month);
// The table's files' bytes.
std::string AnsiLeagueTable(const LeagueTable& table);
std::string PlainLeagueTable(const LeagueTable& table);

}  // namespace craps
