#pragma once

// What the page of the boards on the BBS's web site shows (`craps web`): this BBS's best
// of the month with ties shared, last month's champion, the league table when there is a
// league, and the champion of every month kept beside the player file. Read from the
// door's own files: the player file under the shared lock, the archives as files that
// may be damaged, the league's table as the last merge or receive kept it.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "league/league_file.h"
#include "platform/platform.h"

namespace craps {

// How many places of this BBS the page shows, and how many rows a tie at the last of them
// may take before the rest of it is counted.
inline constexpr std::size_t kWebPlaces = 5;
inline constexpr std::size_t kWebRowsAtMost = 15;

// One row of a board. Texts are code page 437, made printable; bank as the door shows it,
// without blanks.
struct WebPlace {
    std::size_t number = 0;  // 1 for the best
    bool shared = false;     // another row has the same bank
    std::string name;
    std::string bank;
    std::string bbs;  // on the league's board only
};

// This BBS's board of a month, or the league's.
struct WebBoard {
    std::string month;  // yyyy-mm
    std::vector<WebPlace> places;
    LeftOut leftOut;     // the rest of a tie at the last place, counted
    std::string champion;  // last month's; empty when there is none
    std::string championBbs;  // the league's champion's BBS
};

// The richest player of a month kept beside the player file.
struct PastChampion {
    std::string month;  // yyyy-mm
    std::string name;   // empty when nobody had a bank above 0
    std::string bank;
};

struct WebBoards {
    LocalTime asOf;
    WebBoard own;
    std::optional<WebBoard> league;
    std::string leagueName;
    std::string leagueMadeAt;  // "yyyy-mm-dd hh:mm", the merge's; empty before the first table
    std::vector<PastChampion> champions;  // newest month first
};

// What the reading found wrong: a file the page cannot do without (the player file) is a
// failure; a damaged archive or league table is left off the page with a line in door.ERR,
// and counted in leftOff.
struct WebRead {
    int failure = 0;
    std::string problem;  // the failure's line for the sysop
    std::size_t leftOff = 0;
};

// The boards as the door's folder holds them now; setting names the league's
// configuration (empty: league.cfg).
WebRead ReadWebBoards(Files& files, const LocalTime& now, const std::string& setting, WebBoards& boards);

}  // namespace craps
