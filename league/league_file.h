#pragma once

// The league's files: the standings a member BBS sends the hub, the table the hub sends
// back, and what the hub and a member keep between runs. All are text, a header line,
// then one "key value" line each, then "end" and the number of lines between; fields of
// a list line are split by tabs. Standings and tables come from the network: their reader
// takes nothing on trust, bounds every size and says why it refuses a file.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/best_players.h"
#include "game/months.h"
#include "league/ftn_address.h"

namespace craps {

// What a league file of the network may weigh, and how many players it may name: the
// places of the table, which is all that a BBS's standings can reach.
inline constexpr std::size_t kLargestLeagueFile = 16 * 1024;
inline constexpr std::size_t kLeaguePlaces = 10;
// A tie at the tenth place is shown whole up to this many rows; the rest of it is counted.
inline constexpr std::size_t kLeagueRowsAtMost = 15;
inline constexpr std::size_t kPlayerNameWidth = 30;

// One player of one BBS.
struct LeagueEntry {
    std::string bank;  // as the player file holds it, without blanks
    FtnAddress from;
    std::string bbs;
    std::string name;

    bool operator==(const LeagueEntry&) const = default;
};

// The players of a tie that a list leaves out past its last row, all at that row's bank:
// "and 5 more at $250".
struct LeftOut {
    std::size_t count = 0;
    std::string bank;

    bool operator==(const LeftOut&) const = default;
};

// A member's players of a month, best first: its best ten, and the whole of a tie at the
// tenth (up to kLeagueRowsAtMost, the rest counted), so that the hub can share the places.
struct Standings {
    std::string league;
    FtnAddress from;
    std::string bbs;
    std::string month;  // yyyy-mm
    std::uint64_t sequence = 0;
    std::vector<LeagueEntry> players;
    LeftOut leftOut;
};

// The league's best of a month across all its BBSes, as the hub made it.
struct LeagueTable {
    std::string league;
    FtnAddress from;
    std::string month;
    std::uint64_t sequence = 0;
    std::optional<LeagueEntry> champion;  // last month's best
    std::vector<LeagueEntry> places;      // best first, equal banks sharing a place
    LeftOut leftOut;
    std::string madeAt;  // the merge's local date and time, "yyyy-mm-dd hh:mm"; none in an empty table
};

// What the hub keeps: the month it is in, last month's champion, the newest sequence
// number taken from each member (in any month: an old file stays old), and the players
// of the month that the members' newest standings named.
// What the hub notes of each member for its sysop (`craps league status`): the BBS's name
// as its last standings gave it, when they were taken, and the last refusal of a file
// from its box. Times are seconds since 1970 (UTC), 0 for never.
struct MemberNote {
    std::string bbs;
    std::uint64_t takenAt = 0;
    std::uint64_t refusedAt = 0;
    std::string refusal;

    bool operator==(const MemberNote&) const = default;
};

struct HubState {
    std::string league;
    std::string month;
    std::uint64_t tableSequence = 0;
    std::optional<LeagueEntry> champion;
    std::map<FtnAddress, std::uint64_t> lastSequence;
    std::vector<LeagueEntry> players;
    std::map<FtnAddress, LeftOut> leftOut;  // of the month, by BBS
    std::map<FtnAddress, MemberNote> notes;
};

// What a member keeps: the numbers of the last standings it queued and the last table it
// took, and when (seconds since 1970, 0 for never).
struct MemberState {
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    std::uint64_t sentAt = 0;
    std::uint64_t receivedAt = 0;
    std::string receivedMonth;
};

// The most a state file of a league of so many members may weigh: a few lines of its own
// (64 KiB), and for each member at most kLeagueRowsAtMost players (a line of up to 128
// bytes each), its sequence number, its tie left out and its note (2.5 KiB in all).
std::size_t LargestStateFile(std::size_t members);

std::string EncodeStandings(const Standings& standings);
std::string EncodeTable(const LeagueTable& table);
std::string EncodeHubState(const HubState& state);
std::string EncodeMemberState(const MemberState& state);

// Each decoder reads bytes that may be anything into out, or fails
// (error::kFileRefused) with out left as it was and the problem it found in problem
// (which is empty when the bytes make a file of its kind).
int DecodeStandings(const std::string& bytes, Standings& out, std::string& problem);
int DecodeTable(const std::string& bytes, LeagueTable& out, std::string& problem);
int DecodeHubState(const std::string& bytes, HubState& out, std::string& problem);
int DecodeMemberState(const std::string& bytes, MemberState& out, std::string& problem);


}  // namespace craps
