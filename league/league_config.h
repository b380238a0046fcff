#pragma once

// The league's configuration, league.cfg in the door's folder (or the file that the
// CRAPS_LEAGUE setting names): one setting a line, its key first. See the README.

#include <optional>
#include <string>
#include <vector>

#include "league/ftn_address.h"
#include "platform/platform.h"

namespace craps {

inline constexpr const char* kLeagueConfigFile = "league.cfg";
inline constexpr const char* kLeagueSetting = "CRAPS_LEAGUE";
// The most league.cfg may weigh: a hub of 10,000 members, at up to 400 bytes a member line
// (its address and a box's full path), with room to spare.
inline constexpr std::size_t kLargestLeagueConfig = 4 * 1024 * 1024;

// A member BBS as the hub knows it: its address, and its own inbound box, the folder its
// binkd node line names as ibox: binkd delivers there only what that node sent over its
// password-protected link, so a file found there can only be that member's.
struct LeagueMember {
    FtnAddress address;
    std::string box;
};

struct LeagueConfig {
    std::string league;  // the league's name, the same at every BBS of it
    std::string bbs;     // this BBS's name in the league table
    FtnAddress address;  // this BBS's
    FtnAddress hub;
    std::string outbound;  // binkd's BSO outbound for this BBS's zone
    std::string inbound;   // at a member: where binkd puts the files of the hub's sessions
    std::vector<LeagueMember> members;  // the hub's list
    std::string ansiTable = "LEAGUE.ANS";
    std::string plainTable = "LEAGUE.TXT";

    bool IsHub() const { return address == hub; }
    bool IsMember(const FtnAddress& other) const;
};

// What reading the configuration found: no league at all, a league, or the problem of a
// configuration that cannot be used, naming its line ("league.cfg line 4: ...").
struct LeagueConfigRead {
    bool configured = false;
    std::optional<LeagueConfig> config;
    std::string problem;
};

// The configuration from its text; name is the file's name for the messages.
LeagueConfigRead ParseLeagueConfig(const std::string& bytes, const std::string& name);
// Reads it from league.cfg, or from the file the setting names (empty: none given). No
// league.cfg means no league; a file the setting names must be there.
LeagueConfigRead ReadLeagueConfig(Files& files, const std::string& setting);

// How long the league's and a BBS's names may be: plain names (IsPlainName).
inline constexpr std::size_t kLeagueNameWidth = 40;

}  // namespace craps
