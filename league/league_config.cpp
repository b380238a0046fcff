/*
 * Turns the text of the league's configuration into a LeagueConfig, or into the first problem
 * found. ReadLeagueConfig fetches the bytes and ParseLeagueConfig checks them line by line, then
 * checks what depends on several lines together. The result has three forms: not configured,
 * configured with a config, or configured with a problem; a half-read configuration is never
 * handed out.
 */
#include "league/league_config.h"

#include <map>
#include <set>

#include <algorithm>
#include <map>

#include "common/errors.h"
#include "game/best_players.h"
#include "platform/ascii_text.h"

namespace craps {

namespace {

// A new setting needs a value here, its word in kKeys and a case in the switch of
// ParseLeagueConfig.
enum class LeagueKey { kLeague, kBbs, kAddress, kHub, kOutbound, kInbound, kMember, kAnsiTable, kPlainTable };

// The words must match exactly, so "League" is not found and is reported as no setting.
const std::map<std::string, LeagueKey> kKeys = {
    {"league", LeagueKey::kLeague},         {"bbs", LeagueKey::kBbs},
    {"address", LeagueKey::kAddress},       {"hub", LeagueKey::kHub},
    {"outbound", LeagueKey::kOutbound},     {"inbound", LeagueKey::kInbound},
    {"member", LeagueKey::kMember},         {"ansi-table", LeagueKey::kAnsiTable},
    {"plain-table", LeagueKey::kPlainTable}};

// The keys every configuration needs, in the order the README gives them.
const std::pair<LeagueKey, const char*> kNeeded[] = {{LeagueKey::kLeague, "league"},
                                                    {LeagueKey::kBbs, "bbs"},
                                                    {LeagueKey::kAddress, "address"},
                                                    {LeagueKey::kHub, "hub"},
                                                    {LeagueKey::kOutbound, "outbound"}};

// The size test refuses "/" alone, while "/spool" passes. Whether the folder exists is not looked
// at.
bool IsAbsoluteFolder(const std::string& text) {
    return text.size() > 1 && text[0] == '/' && text.find('\0') == std::string::npos;
}

// Sets configured along with the problem, so that a broken configuration is not mistaken for a BBS
// without a league.
LeagueConfigRead Problem(const std::string& text) {
    LeagueConfigRead read;
    read.configured = true;
    read.problem = text;
    return read;
}

}  // namespace

bool LeagueConfig::IsMember(const FtnAddress& other) const {
    return std::any_of(members.begin(), members.end(), [&](const LeagueMember& member) { return member.address == other; });
}

LeagueConfigRead ParseLeagueConfig(const std::string& bytes, const std::string& name) {
    LeagueConfig config;
    // The line each key was last given on, counted from 1; it serves the message about a second
    // one and the check for missing ones.
    std::map<LeagueKey, int> seenOn;
    // Runs parallel to config.members: the same index gives the line a member was listed on.
    std::vector<int> memberLines;
    // A league of thousands of members: each line checked against the others at once.
    std::set<FtnAddress> memberAddresses;
    // Maps a box to its owner, so that a clash can name the member that has it already.
    std::map<std::string, FtnAddress> boxes;
    std::vector<std::string> lines = TextLines(bytes);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        std::string line = Trimmed(lines[index]);
        // A # opens a comment only as the first character after blanks; in "bbs Night #1" it
        // belongs to the name.
        if (line.empty() || line[0] == '#') continue;
        const std::string where = name + " line " + std::to_string(index + 1) + ": ";
        // Only the first blank or tab divides, so "bbs  Night Owl" gives the key "bbs" and the
        // value "Night Owl". A line without a blank is all key and is refused for having no value.
        std::size_t blank = line.find_first_of(" \t");
        std::string keyText = line.substr(0, blank);
        std::string value = blank == std::string::npos ? std::string() : Trimmed(line.substr(blank + 1));
        auto key = kKeys.find(keyText);
        if (key == kKeys.end()) return Problem(where + "\"" + keyText + "\" is no setting of the league");
        if (value.empty()) return Problem(where + keyText + " has no value");
        // The member key alone may come again; its own duplicates are caught by address further
        // down.
        if (key->second != LeagueKey::kMember && seenOn.count(key->second))
            return Problem(where + keyText + " is given a second time (first on line " +
                           std::to_string(seenOn[key->second]) + ")");
        seenOn[key->second] = static_cast<int>(index + 1);
        switch (key->second) {
        case LeagueKey::kLeague:
        case LeagueKey::kBbs:
            // The message spells out the 40 of kLeagueNameWidth, so the two have to change
            // together.
            if (!IsPlainName(value, kLeagueNameWidth))
                return Problem(where + "the " + keyText + " name must be 1 to 40 printable characters");
            (key->second == LeagueKey::kLeague ? config.league : config.bbs) = value;
            break;
        case LeagueKey::kAddress:
        case LeagueKey::kHub:
        case LeagueKey::kMember: {
            std::string box;
            if (key->second == LeagueKey::kMember) {
                std::size_t gap = value.find_first_of(" \t");
                // The box is cut out before value is shortened to the address. "1:2/3 /spool/a b"
                // gives the address "1:2/3" and the box "/spool/a b", as later blanks stay in the
                // path.
                if (gap != std::string::npos) box = Trimmed(value.substr(gap + 1)), value.resize(gap);
            }
            std::optional<FtnAddress> address = ParseFtnAddress(value);
            if (!address)
                return Problem(where + "\"" + value + "\" is no FTN address (zone:net/node or zone:net/node.point)");
            if (key->second == LeagueKey::kAddress) config.address = *address;
            if (key->second == LeagueKey::kHub) config.hub = *address;
            if (key->second == LeagueKey::kMember) {
                if (!memberAddresses.insert(*address).second)
                    return Problem(where + "the member " + value + " is listed twice");
                // Every password session lands in binkd's one inbound: a file there could
                // come from any member, whatever it says. Only a box of its own is proof.
                if (box.empty())
                    return Problem(where + "the member " + value +
                                   " needs its own inbound box: add the folder that binkd's node line for it names "
                                   "as ibox (member " + value + " /var/spool/ftn/inb/" + AddressSlug(*address) + ")");
                if (!IsAbsoluteFolder(box)) return Problem(where + "the box of " + value + " must be a full path (from /)");
                while (box.size() > 1 && box.back() == '/') box.pop_back();
                // Closing slashes are gone by now, so "/in/a/" and "/in/a" clash as they should.
                // emplace keeps the earlier entry, and other then points to it for the message.
                if (auto [other, added] = boxes.emplace(box, *address); !added)
                    return Problem(where + "the box " + box + " is " + FtnText(other->second) +
                                   "'s already: each member needs a box of its own");
                // Both lists grow together here, which keeps their indexes in step.
                config.members.push_back({*address, box});
                memberLines.push_back(static_cast<int>(index + 1));
            }
            break;
        }
        case LeagueKey::kOutbound:
        case LeagueKey::kInbound:
            // binkd knows its folders by their full paths; the file attach lists name
            // files by theirs.
            if (!IsAbsoluteFolder(value)) return Problem(where + keyText + " must be a full path (from /)");
            while (value.size() > 1 && value.back() == '/') value.pop_back();
            (key->second == LeagueKey::kOutbound ? config.outbound : config.inbound) = value;
            break;
        // Replaces the default name; beyond not being empty the value is not checked here.
        case LeagueKey::kAnsiTable: config.ansiTable = value; break;
        case LeagueKey::kPlainTable: config.plainTable = value; break;
        }
    }
    // Comes before the role checks: IsHub compares address with hub, and both must have been given
    // for that to mean anything.
    for (const auto& [key, keyName] : kNeeded)
        if (!seenOn.count(key)) return Problem(name + " has no " + keyName + " line");
    // Left until all lines are read, since the keys may come in any order and the role is known
    // only at the end. The hub reads its members' boxes and needs no inbound.
    if (!config.IsHub() && config.inbound.empty()) return Problem(name + " has no inbound line");
    if (config.IsHub() && config.members.empty())
        return Problem(name + ": this BBS is the hub, and the hub needs a member line for each member BBS");
    auto hubListed = std::find_if(config.members.begin(), config.members.end(),
                                  [&](const LeagueMember& member) { return member.address == config.hub; });
    // The position in members picks the line from memberLines: a hub listed as the third member is
    // reported with memberLines[2].
    if (hubListed != config.members.end())
        return Problem(name + " line " + std::to_string(memberLines[hubListed - config.members.begin()]) +
                       ": the hub is no member of its own league; its players come from its own player file");
    LeagueConfigRead read;
    read.configured = true;
    read.config = config;
    return read;
}

LeagueConfigRead ReadLeagueConfig(Files& files, const std::string& setting) {
    const DoorFile file{"league configuration file", setting.empty() ? kLeagueConfigFile : setting};
    std::string bytes;
    int failure = files.ReadAtMost(file.name, kLargestLeagueConfig, bytes);
    // A missing file means no league only under the default name; one named by the setting falls
    // through to the problem below.
    if (failure == error::kFileNotFound && setting.empty()) return {};
    if (failure) return Problem(FileProblem(files, file, CannotBeRead(failure, files.LastFailureReason())));
    // The message spells out kLargestLeagueConfig, which is 4 * 1024 * 1024 bytes.
    if (bytes.size() > kLargestLeagueConfig) return Problem(FileProblem(files, file, "is larger than 4 MiB"));
    return ParseLeagueConfig(bytes, file.name);
}

}  // namespace craps
