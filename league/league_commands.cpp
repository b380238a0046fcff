#include "league/league_commands.h"

#include <algorithm>
#include <cctype>

#include "common/door.h"
#include "common/numbers.h"
#include "platform/ascii_text.h"
#include "game/player_record.h"
#include "league/league_config.h"
#include "league/league_file.h"
#include "league/league_table.h"
#include "terminal/exits.h"

namespace craps {

namespace {

// The folder beside the file attach lists where the league's own files wait for binkd,
// which sends them and deletes them after.
constexpr const char* kWaitingFolder = "craps-league";
constexpr std::size_t kLongestInboundName = 100;

LeagueRun Said(LeagueStatus status, const std::string& line) { return {status, line}; }

std::uint64_t UnixSeconds(const LocalTime& time) {
    std::int64_t seconds = DaysFromCivil(time.year, time.month, time.day) * 86400 + time.hour * 3600 +
                           time.minute * 60 + time.second - time.utcOffsetSeconds;
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 1;
}

// The next number to send: above every one sent before, and at least the time in seconds,
// so that a BBS whose state file was lost still sends numbers the hub takes.
std::uint64_t NextSequence(std::uint64_t last, const LocalTime& now) { return std::max(last + 1, UnixSeconds(now)); }

// A part of a file name for an address: 21-1-101, or 21-1-101-5 for a point.
std::string AddressSlug(const FtnAddress& address) {
    std::string slug = FtnText(address);
    std::replace_if(slug.begin(), slug.end(), [](char c) { return c == ':' || c == '/' || c == '.'; }, '-');
    return slug;
}

// A line in the error log; one that cannot be written costs the run nothing.
void Note(Files& files, const std::string& text) { AppendToErrorLog(files.Kept(), "league: " + text); }

std::string Failed(int code, const std::string& what) {
    std::string reason = ErrorMessage(code);
    return what + " failed (error " + std::to_string(code) + (reason.empty() ? "" : ", " + reason) + ")";
}

// A file of the network's is looked at only under a name that binkd could have given it
// for one of the league's: the door's prefix, plain letters, digits, dots and dashes.
bool IsLeagueFileName(const std::string& name, const std::string& extension) {
    if (name.size() > kLongestInboundName || name.size() < 7) return false;
    std::string lower = LowerCased(name);
    if (lower.rfind("craps-", 0) != 0 || lower.find(extension) == std::string::npos) return false;
    if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".bad") == 0) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    });
}

// One league file of the inbound, read.
struct Arrival {
    std::string name;  // in the inbound folder
    std::string bytes;
};

// The league's files of the kind in the inbound, read; one that cannot be read is noted
// and counted as refused. Fails, with the problem, when the inbound cannot be listed.
int ReadArrivals(Files& files, const LeagueConfig& config, const std::string& extension,
                 std::vector<Arrival>& arrivals, std::size_t& refused, std::string& problem) {
    std::vector<std::string> names;
    if (int failure = files.List(config.inbound, names)) {
        problem = Failed(failure, "listing the inbound " + config.inbound);
        return failure;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (!IsLeagueFileName(name, extension)) continue;
        std::string path = config.inbound + "/" + name;
        if (!files.KindOf(path).empty()) continue;
        Arrival arrival{name, {}};
        if (int failure = files.ReadAtMost(path, kLargestLeagueFile, arrival.bytes)) {
            if (failure == error::kFileNotFound) continue;  // taken away since the listing
            Note(files, FileProblem(files, {"league file", path}, CannotBeRead(failure)));
            ++refused;
            continue;
        }
        arrivals.push_back(std::move(arrival));
    }
    return error::kNone;
}

// A file refused: kept aside as NAME.bad for the sysop to look at, never read again.
void Refuse(Files& files, const LeagueConfig& config, const std::string& name, const std::string& why) {
    Note(files, "refused " + config.inbound + "/" + name + ": " + why + "; nothing was changed");
    files.Rename(config.inbound + "/" + name, config.inbound + "/" + name + ".bad");
}

// Queues the bytes as a file attach for the address in binkd's outbound: the file in the
// league's waiting folder, and a line for it (sent, then deleted: "^") in the address's
// .flo, under the address's busy flag as every BSO program takes it. A file already
// waiting for the address is replaced, its line kept.
LeagueStatus Queue(Files& files, const LeagueConfig& config, const FtnAddress& to, const std::string& fileName,
                   const std::string& bytes, std::string& problem) {
    BsoPlace place = BsoPlaceOf(to, config.address.zone);
    std::string folder = config.outbound + place.zoneFolder;
    std::string waiting = config.outbound + "/" + kWaitingFolder;
    for (const std::string& needed : {folder, waiting, place.pointFolder.empty() ? folder : folder + "/" + place.pointFolder}) {
        if (int failure = files.MakeFolder(needed)) {
            problem = Failed(failure, "making the folder " + needed);
            return LeagueStatus::kFailure;
        }
    }
    if (!place.pointFolder.empty()) folder += "/" + place.pointFolder;
    const std::string base = folder + "/" + place.baseName;
    int busy = files.CreateNew(base + ".bsy", "");
    if (busy == error::kFileAlreadyExists) {
        problem = "binkd is busy with " + FtnText(to) + " (" + base + ".bsy); run it again later";
        return LeagueStatus::kBusy;
    }
    if (busy) {
        problem = Failed(busy, "flagging " + base + ".bsy");
        return LeagueStatus::kFailure;
    }
    LeagueStatus status = LeagueStatus::kDone;
    const std::string file = waiting + "/" + fileName;
    const std::string attach = "^" + file;
    bool inPlace = false;
    std::string list;
    int failure = files.Replace(file, bytes, inPlace);
    if (failure) {
        problem = Failed(failure, "writing " + file);
    } else {
        failure = files.Read(base + ".flo", list);
        if (failure == error::kFileNotFound) failure = error::kNone;
        if (failure) problem = FileProblem(files, {"file attach list", base + ".flo"}, CannotBeRead(failure));
    }
    if (!failure) {
        std::vector<std::string> lines = TextLines(list);
        if (std::find(lines.begin(), lines.end(), attach) == lines.end()) {
            bool needsEnd = !list.empty() && list.back() != '\n';
            failure = files.Append(base + ".flo", (needsEnd ? "\n" : "") + attach + "\n");
            if (failure) problem = Failed(failure, "writing " + base + ".flo");
        }
    }
    if (failure) status = LeagueStatus::kFailure;
    files.Delete(base + ".bsy");
    return status;
}

// This BBS's players of the month: none while the player file is still of an
// earlier month (no visit has handed it over yet).
int OwnPlayers(Files& files, const std::string& month, std::vector<LeagueEntry>& players) {
    players.clear();
    return files.Kept().WithRecords(kPlayerFile, false, [&](RecordFile& file) {
        return ScanRecords(file, [&](long number, const PlayerRecord& record) {
            if (number == 1 && (!IsRecordDate(record.date) ||
                                record.date.substr(6, 4) + "-" + record.date.substr(0, 2) != month))
                return false;
            LeagueEntry player;
            player.name = Trimmed(PrintableText(record.name));
            player.bank = Trimmed(record.bank);
            if (IsLeagueName(player.name, kPlayerNameWidth) && IsBankText(player.bank)) players.push_back(player);
            return true;
        });
    });
}

DoorFile LeagueStateFile() { return {"league state file", kLeagueStateFile, true}; }

// The state kept between runs; left as it is when there is none yet. Fails, with the
// problem, when it cannot be read or is damaged.
template <typename State>
int ReadState(Files& files, State& state, std::optional<State> (*decode)(const std::string&, std::string&),
              std::string& problem) {
    std::string bytes;
    int failure = files.Kept().Read(kLeagueStateFile, bytes);
    if (failure == error::kFileNotFound) return error::kNone;
    if (failure) {
        problem = FileProblem(files, LeagueStateFile(), CannotBeRead(failure));
        return failure;
    }
    std::string why;
    std::optional<State> read = decode(bytes, why);
    if (!read) {
        problem = FileProblem(files, LeagueStateFile(), "is damaged: " + why);
        return error::kBadRecordNumber;
    }
    state = *read;
    return error::kNone;
}

int WriteState(Files& files, const std::string& bytes) {
    bool inPlace = false;
    return files.Kept().Replace(kLeagueStateFile, bytes, inPlace);
}

int WriteTableFiles(Files& files, const LeagueConfig& config, const LeagueTable& table, std::string& problem) {
    bool inPlace = false;
    for (const auto& [name, bytes] : {std::pair{config.ansiTable, AnsiLeagueTable(table)},
                                      std::pair{config.plainTable, PlainLeagueTable(table)}}) {
        if (int failure = files.Replace(name, bytes, inPlace)) {
            problem = Failed(failure, "writing the league table file " + name);
            return failure;
        }
    }
    return error::kNone;
}

std::string Players(std::size_t count) { return std::to_string(count) + (count == 1 ? " player" : " players"); }

std::string Refused(std::size_t count) {
    return count ? ", refused " + std::to_string(count) + " (see " + kErrorLog + ")" : "";
}

LeagueRun Send(Files& files, const LeagueConfig& config, const LocalTime& now) {
    if (config.IsHub()) return Said(LeagueStatus::kRefused, "this BBS is the league's hub: its players go into the table at each merge");
    MemberState member;
    std::string problem;
    if (ReadState(files, member, DecodeMemberState, problem)) return Said(LeagueStatus::kFailure, problem);

    Standings standings;
    standings.league = config.league;
    standings.from = config.address;
    standings.bbs = config.bbs;
    standings.month = MonthText(now.year, now.month);
    standings.sequence = NextSequence(member.sent, now);
    if (int failure = OwnPlayers(files, standings.month, standings.players))
        return Said(LeagueStatus::kFailure, FileProblem(files, PlayerFile(), CannotBeRead(failure)));
    standings.players = RankedPlaces(standings.players);

    LeagueStatus queued = Queue(files, config, config.hub, "craps-" + AddressSlug(config.address) + ".lgs",
                                EncodeStandings(standings), problem);
    if (queued != LeagueStatus::kDone) return Said(queued, problem);
    member.sent = standings.sequence;
    if (int failure = WriteState(files, EncodeMemberState(member)))
        return Said(LeagueStatus::kFailure, Failed(failure, std::string("writing ") + kLeagueStateFile));
    return Said(LeagueStatus::kDone, "sent " + Players(standings.players.size()) + " of " + MonthName(standings.month) +
                                         " to the hub " + FtnText(config.hub) + " (number " +
                                         std::to_string(standings.sequence) + ")");
}

LeagueRun Merge(Files& files, const LeagueConfig& config, const LocalTime& now) {
    if (!config.IsHub())
        return Said(LeagueStatus::kRefused, "only the league's hub merges; this BBS is " + FtnText(config.address) +
                                                " and the hub is " + FtnText(config.hub));
    const std::string month = MonthText(now.year, now.month);
    HubState hub{config.league, month, 0, std::nullopt, {}, {}};
    std::string problem;
    if (ReadState(files, hub, DecodeHubState, problem)) return Said(LeagueStatus::kFailure, problem);
    hub.league = config.league;
    EnterMonth(hub, month);

    std::vector<LeagueEntry> own;
    if (int failure = OwnPlayers(files, month, own))
        return Said(LeagueStatus::kFailure, FileProblem(files, PlayerFile(), CannotBeRead(failure)));
    TakeOwnPlayers(hub, config, own);

    std::vector<Arrival> arrivals;
    std::size_t refused = 0;
    if (ReadArrivals(files, config, ".lgs", arrivals, refused, problem)) return Said(LeagueStatus::kFailure, problem);
    // Older standings first, so that of two from one member the newer one stands.
    std::vector<std::pair<Standings, std::string>> readable;
    for (const Arrival& arrival : arrivals) {
        std::string why;
        if (std::optional<Standings> standings = DecodeStandings(arrival.bytes, why))
            readable.emplace_back(*standings, arrival.name);
        else
            Refuse(files, config, arrival.name, why), ++refused;
    }
    std::stable_sort(readable.begin(), readable.end(),
                     [](const auto& a, const auto& b) { return a.first.sequence < b.first.sequence; });
    std::vector<std::string> taken;
    for (const auto& [standings, name] : readable) {
        std::string why = TakeStandings(hub, config, standings);
        if (why.empty())
            taken.push_back(name);
        else
            Refuse(files, config, name, why), ++refused;
    }

    LeagueTable table = TableOf(hub, config, NextSequence(hub.tableSequence, now));
    hub.tableSequence = table.sequence;
    if (int failure = WriteState(files, EncodeHubState(hub)))
        return Said(LeagueStatus::kFailure, Failed(failure, std::string("writing ") + kLeagueStateFile));
    // Taken into the state: gone from the inbound. Were the run cut off before this, the
    // next would find them old and refuse them, which loses nothing.
    for (const std::string& name : taken) files.Delete(config.inbound + "/" + name);
    if (WriteTableFiles(files, config, table, problem)) return Said(LeagueStatus::kFailure, problem);

    std::size_t queued = 0;
    LeagueStatus status = LeagueStatus::kDone;
    std::string queueProblem;
    const std::string bytes = EncodeTable(table);
    for (const FtnAddress& member : config.members) {
        LeagueStatus one = Queue(files, config, member, "craps-table-" + AddressSlug(member) + ".lgt", bytes, problem);
        if (one == LeagueStatus::kDone) {
            ++queued;
        } else {
            if (status == LeagueStatus::kDone || one == LeagueStatus::kFailure) status = one;
            queueProblem = problem;
        }
    }
    std::string line = "took " + std::to_string(taken.size()) + " standings" + Refused(refused) + "; the table of " +
                       MonthName(month) + " (" + Players(table.places.size()) + ") queued for " +
                       std::to_string(queued) + " of " + std::to_string(config.members.size()) + " members";
    return Said(status, queueProblem.empty() ? line : line + "; " + queueProblem);
}

LeagueRun Receive(Files& files, const LeagueConfig& config, const LocalTime& now) {
    if (config.IsHub()) return Said(LeagueStatus::kRefused, "this BBS is the league's hub: its table is made by the merge");
    MemberState member;
    std::string problem;
    if (ReadState(files, member, DecodeMemberState, problem)) return Said(LeagueStatus::kFailure, problem);
    const std::string month = MonthText(now.year, now.month);

    std::vector<Arrival> arrivals;
    std::size_t refused = 0;
    if (ReadArrivals(files, config, ".lgt", arrivals, refused, problem)) return Said(LeagueStatus::kFailure, problem);
    std::optional<LeagueTable> newest;
    std::vector<std::string> good;
    for (const Arrival& arrival : arrivals) {
        std::string why;
        std::optional<LeagueTable> table = DecodeTable(arrival.bytes, why);
        if (table) why = CheckTable(*table, config, month, member.received);
        if (!why.empty()) {
            Refuse(files, config, arrival.name, why), ++refused;
            continue;
        }
        good.push_back(arrival.name);
        if (!newest || table->sequence > newest->sequence) newest = table;
    }
    if (!newest) return Said(LeagueStatus::kDone, "no new table in " + config.inbound + Refused(refused));
    if (WriteTableFiles(files, config, *newest, problem)) return Said(LeagueStatus::kFailure, problem);
    member.received = newest->sequence;
    if (int failure = WriteState(files, EncodeMemberState(member)))
        return Said(LeagueStatus::kFailure, Failed(failure, std::string("writing ") + kLeagueStateFile));
    // Older tables that came with it are done with as well.
    for (const std::string& name : good) files.Delete(config.inbound + "/" + name);
    return Said(LeagueStatus::kDone, "took the table of " + MonthName(newest->month) + " (" +
                                         Players(newest->places.size()) + ") from the hub " + FtnText(config.hub) +
                                         Refused(refused));
}

}  // namespace

LeagueRun RunLeagueCommand(Files& files, Clock& clock, const std::string& setting, const std::string& command) {
    using Command = LeagueRun (*)(Files&, const LeagueConfig&, const LocalTime&);
    Command run = command == "send" ? Send : command == "merge" ? Merge : command == "receive" ? Receive : nullptr;
    if (!run) return Said(LeagueStatus::kRefused, "usage: craps league send|merge|receive");
    LeagueConfigRead read = ReadLeagueConfig(files, setting);
    if (!read.configured) return Said(LeagueStatus::kRefused, std::string("no league: there is no ") + kLeagueConfigFile);
    if (!read.config) return Said(LeagueStatus::kRefused, read.problem);
    LeagueRun result;
    // One command at a time on this BBS: the state file is read, changed and written whole.
    int failure = files.Kept().WithRecords(kLeagueLockFile, true, [&](RecordFile&) {
        result = run(files, *read.config, clock.Now());
        return error::kNone;
    });
    if (failure) return Said(LeagueStatus::kFailure, Failed(failure, std::string("taking the lock ") + kLeagueLockFile));
    return result;
}

}  // namespace craps
