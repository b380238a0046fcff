/*
 * Runs the league's commands, each a function that works from the state the last run left and
 * answers with a status and one line of text. Standings travel from a member's send to the hub's
 * merge, which joins them with the hub's own players, and the resulting table travels back to the
 * members' receive. Hub and member keep different records under one state file name, so the role
 * in the configuration decides which decoder reads it. Merge and receive write the state before
 * they delete what they took in, so a run cut short can be repeated.
 */
#include "league/league_commands.h"

#include <algorithm>
#include <memory>

#include "common/door.h"
#include "common/errors.h"
#include "game/best_players.h"
#include "game/player_record.h"
#include "league/league_config.h"
#include "league/league_file.h"
#include "league/league_folders.h"
#include "league/league_status.h"
#include "league/league_table.h"
#include "platform/ascii_text.h"

namespace craps {

namespace {

// The refusals flag stands apart from the status: a run can finish its work and still have turned
// files away.
CommandRun Said(CommandStatus status, const std::string& line, bool refusals = false) {
    return {status, line, refusals};
}

// The next number to send: above every one sent before, and at least the time in seconds,
// so that a BBS whose state file was lost still sends numbers the hub takes.
std::uint64_t NextSequence(std::uint64_t last, const LocalTime& now) { return std::max(last + 1, UnixSeconds(now)); }

// This BBS's players of the month, its board as the league ranks it: none while the
// player file is still of an earlier month (no visit has handed it over yet).
int OwnPlayers(Files& files, const std::string& month, RankedBoard& board) {
    BoardRule rule;
    // The same row limit that the decoders enforce, so a full board here still decodes at the hub.
    rule.keep = kLeagueRowsAtMost;
    rule.tiesByName = true;
    rule.league = true;
    rule.month = month;
    BestOfFile best;
    // A failure does not return at once: the board is still filled from what was found, and the
    // code goes back at the end for the caller to check.
    int failure = ScanPlayerFileBest(files, rule, best);
    std::vector<LeagueEntry> players;
    for (const BoardPlayer& player : best.players) {
        LeagueEntry entry;
        // The entry gets no address or BBS here; the player lines of a standings file carry
        // neither, since its head names both once.
        entry.bank = Trimmed(player.record.bank);
        entry.name = player.record.name;
        players.push_back(std::move(entry));
    }
    std::vector<LeftOut> past;
    // Players cut off by the row limit are passed on as a count at the last row's bank. LeftOutOf
    // accepts such a count only in that form: behind a full list, and with that same bank.
    if (best.tiedPast && !players.empty()) past.push_back({best.tiedPast, players.back().bank});
    board = RankedPlaces(std::move(players), past);
    return failure;
}

// Names the file in messages; the true goes with files reached through files.Kept(), as for
// kLeagueTableFile below.
DoorFile LeagueStateFile() { return {"league state file", kLeagueStateFile, true}; }

// The state kept between runs; left as it is when there is none yet. Fails, with the
// problem, when it cannot be read, is larger than a league of its members needs, or is
// damaged.
template <typename State>
int ReadState(Files& files, State& state, int (*decode)(const std::string&, State&, std::string&),
              std::string& problem, std::size_t members = 0) {
    std::string bytes;
    // A member passes no count and gets the bare 64 KiB; the hub passes the size of its member
    // list.
    const std::size_t limit = LargestStateFile(members);
    int failure = files.Kept().ReadAtMost(kLeagueStateFile, limit, bytes);
    // A first run is no failure: the state stays as the caller filled it, so callers must hand in
    // usable starting values.
    if (failure == error::kFileNotFound) return error::kNone;
    if (failure) {
        problem = FileProblem(files, LeagueStateFile(), CannotBeRead(failure, files.LastFailureReason()));
        return failure;
    }
    // The read may succeed on a file that is too large, so the size is tested apart from the
    // failure code.
    if (bytes.size() > limit) {
        problem = FileProblem(files, LeagueStateFile(), "is larger than the " + std::to_string(limit) +
                                                            " bytes a league of its members needs; it was not read");
        return error::kFileRefused;
    }
    std::string why;
    // The decoder checks the kind in the header too, so a hub's state read at a BBS now set up as
    // a member, or the reverse, ends here with a problem and leaves the state untouched.
    failure = decode(bytes, state, why);
    if (failure) {
        problem = FileProblem(files, LeagueStateFile(), "is damaged: " + why);
        return failure;
    }
    return error::kNone;
}

// Returns the bare code; the callers put it into words with LeagueFailure.
int WriteState(Files& files, const std::string& bytes) {
    bool inPlace = false;
    int failure = files.Kept().Replace(kLeagueStateFile, bytes, inPlace);
    if (!failure) ShareWithItsFolder(files.Kept(), kLeagueStateFile);
    return failure;
}

// Stops at the first file that fails, so the files before it are new and those after it still old.
// Running the command again writes all three anew.
int WriteTableFiles(Files& files, const LeagueConfig& config, const LeagueTable& table, std::string& problem) {
    bool inPlace = false;
    // Both texts are made before the loop writes the first of them.
    for (const auto& [name, bytes] : {std::pair{config.ansiTable, AnsiLeagueTable(table)},
                                      std::pair{config.plainTable, PlainLeagueTable(table)}}) {
        if (int failure = files.Replace(name, bytes, inPlace)) {
            problem = LeagueFailure(failure, "writing the " + FileProblem(files, {"league table file", name}));
            return failure;
        }
        ShareWithItsFolder(files, name);
    }
    // This copy has a fixed name and goes through files.Kept(), while the names of the two
    // readable tables come from the configuration.
    if (int failure = files.Kept().Replace(kLeagueTableFile, EncodeTable(table), inPlace)) {
        problem = LeagueFailure(failure, "writing the " + FileProblem(files, {"league table file", kLeagueTableFile, true}));
        return failure;
    }
    ShareWithItsFolder(files.Kept(), kLeagueTableFile);
    return error::kNone;
}

// The name of the table in the hub's waiting folder, and in each member's inbound.
constexpr const char* kLeagueTableQueued = "craps-table.lgt";

std::string Players(std::size_t count) { return std::to_string(count) + (count == 1 ? " player" : " players"); }

// Empty for a count of 0, so callers can append it without asking; 2 gives ", refused 2 (see
// ...)".
std::string Refused(std::size_t count) {
    return count ? ", refused " + std::to_string(count) + " (see " + kErrorLog + ")" : "";
}

// "2026-12-22 12:00": when a table was made, in the hub's local time.
std::string MadeAt(const LocalTime& now) {
    // Pads to two digits, 7 to "07". IsMadeText wants exactly 16 characters with the colon at a
    // fixed place, so an unpadded time would make the members refuse the table.
    auto two = [](int value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    return MonthText(now.year, now.month) + "-" + two(now.day) + " " + two(now.hour) + ":" + two(now.minute);
}

// Queues this BBS's standings for the hub and then records the number used. The unnamed argument
// is there because the command table in RunLeagueCommand needs one signature for all commands.
CommandRun Send(Files& files, const LeagueConfig& config, const LocalTime& now, const std::string&) {
    if (config.IsHub()) return Said(CommandStatus::kRefused, "this BBS is the league's hub: its players go into the table at each merge");
    MemberState member;
    std::string problem;
    if (ReadState(files, member, DecodeMemberState, problem)) return Said(CommandStatus::kFailure, problem);

    Standings standings;
    standings.league = config.league;
    standings.from = config.address;
    standings.bbs = config.bbs;
    standings.month = MonthText(now.year, now.month);
    // With 1000 sent last, a clock at 900 gives 1001 and a clock at 5000 gives 5000.
    standings.sequence = NextSequence(member.sent, now);
    RankedBoard board;
    if (int failure = OwnPlayers(files, standings.month, board))
        return Said(CommandStatus::kFailure, FileProblem(files, PlayerFile(), CannotBeRead(failure, files.LastFailureReason())));
    standings.players = std::move(board.rows);
    standings.leftOut = board.leftOut;

    Outbound outbound(files, config);
    // The name depends on the address alone, so it is the same at each send; the ending .lgs is
    // what Merge asks the boxes for.
    CommandStatus queued = outbound.Queue(config.hub, "craps-" + AddressSlug(config.address) + ".lgs",
                                         EncodeStandings(standings), problem);
    // A busy or failed queue leaves the state file as it was, so a number that never went out is
    // not recorded as sent.
    if (queued != CommandStatus::kDone) return Said(queued, problem);
    member.sent = standings.sequence;
    member.sentAt = UnixSeconds(now);
    // If this write fails, the standings are queued already but the old number stays on file. The
    // next send counts from that old number, and the clock lifts it past the one used here once it
    // has moved on.
    if (int failure = WriteState(files, EncodeMemberState(member)))
        return Said(CommandStatus::kFailure, LeagueFailure(failure, std::string("writing ") + kLeagueStateFile));
    return Said(CommandStatus::kDone, "queued " + Players(standings.players.size()) + " of " +
                                         MonthName(standings.month) + " for the hub " + FtnText(config.hub) +
                                         " (number " + std::to_string(standings.sequence) + ")");
}

// The hub's state as the last run left it, in the month of now.
int ReadHubState(Files& files, const LeagueConfig& config, const LocalTime& now, HubState& hub, std::string& problem) {
    const std::string month = MonthText(now.year, now.month);
    // Filled before the read, because ReadState changes nothing when there is no file yet: a new
    // hub starts in this month with table number 0 and no players.
    hub = HubState{config.league, month, 0, std::nullopt, {}, {}, {}, {}};
    if (int failure = ReadState(files, hub, DecodeHubState, problem, config.members.size())) return failure;
    // The name in the configuration wins over the stored one, so a renamed league carries on with
    // its state.
    hub.league = config.league;
    // Must follow the read, which brings in the month of the last run. The change is in memory
    // until a caller writes the state: Merge and Forget do, Status does not.
    EnterMonth(hub, month);
    return error::kNone;
}

// The order matters: gather the players, number the table, write the state, delete what was taken,
// write the table files, and last queue the table for the members.
CommandRun Merge(Files& files, const LeagueConfig& config, const LocalTime& now, const std::string&) {
    if (!config.IsHub())
        return Said(CommandStatus::kRefused, "only the league's hub merges; this BBS is " + FtnText(config.address) +
                                                " and the hub is " + FtnText(config.hub));
    HubState hub;
    std::string problem;
    if (ReadHubState(files, config, now, hub, problem)) return Said(CommandStatus::kFailure, problem);
    const std::uint64_t at = UnixSeconds(now);

    RankedBoard own;
    // An unreadable player file stops the merge before a single box is opened.
    if (int failure = OwnPlayers(files, hub.month, own))
        return Said(CommandStatus::kFailure, FileProblem(files, PlayerFile(), CannotBeRead(failure, files.LastFailureReason())));
    TakeOwnPlayers(hub, config, own);

    // Each member's box on its own: binkd put there only what came over that member's
    // link, whatever a file says of itself.
    std::size_t refused = 0, taken = 0;
    std::vector<std::pair<Inbox*, std::string>> done;
    // Held by pointer so that each Inbox stays at its address while the vector grows; the done
    // list points at them until the files are deleted.
    std::vector<std::unique_ptr<Inbox>> boxes;
    for (const LeagueMember& member : config.members) {
        boxes.push_back(std::make_unique<Inbox>(files, member.box));
        Inbox& box = *boxes.back();
        std::vector<Arrival> arrivals;
        std::size_t unreadable = 0;
        // One box that cannot be read ends the whole merge: no state is written and no taken file
        // deleted, so the next run starts from the old state.
        if (box.Read(".lgs", arrivals, unreadable, problem)) return Said(CommandStatus::kFailure, problem);
        refused += unreadable;
        // Creates the note when there is none, so a member that has sent nothing still gets its
        // line in the state.
        MemberNote& note = hub.notes[member.address];
        auto refuse = [&](const std::string& name, const std::string& why) {
            // A refusal is recorded in three places: with the box, in the member's note for the
            // status, and in the count for the answer.
            box.Refuse(name, why);
            note.refusedAt = at;
            // Kept on one line of the state file, whatever bytes the file's problem quotes.
            note.refusal = ControlsReplaced(std::string_view(why).substr(0, 200), '?');
            ++refused;
        };
        // Older standings first, so that of two from one member the newer one stands.
        std::vector<std::pair<Standings, std::string>> readable;
        // All files of the box are decoded before any is taken, as the sort needs their numbers.
        for (const Arrival& arrival : arrivals) {
            std::string why;
            Standings standings;
            if (DecodeStandings(arrival.bytes, standings, why) == error::kNone)
                readable.emplace_back(std::move(standings), arrival.name);
            else
                refuse(arrival.name, why);
        }
        // Files numbered 12 and 9 are taken as 9, then 12. Equal numbers keep the order in which
        // the box listed them.
        std::stable_sort(readable.begin(), readable.end(),
                         [](const auto& a, const auto& b) { return a.first.sequence < b.first.sequence; });
        for (const auto& [standings, name] : readable) {
            std::string why;
            // A result other than 0 is a refusal with its reason in why; the remaining files are
            // still tried.
            if (TakeStandings(hub, config, member, standings, why)) {
                refuse(name, why);
                continue;
            }
            // Only noted here. Deleting now would lose the standings if the state could not be
            // written later.
            done.emplace_back(&box, name);
            note.bbs = standings.bbs;
            note.takenAt = at;
            ++taken;
        }
    }

    LeagueTable table = TableOf(hub, config, NextSequence(hub.tableSequence, now), MadeAt(now));
    // Must be set before the state is encoded, or the next merge would count from the older
    // number.
    hub.tableSequence = table.sequence;
    // On failure the taken files are still in their boxes and no table has gone out, so the next
    // merge does the same work again.
    if (int failure = WriteState(files, EncodeHubState(hub)))
        return Said(CommandStatus::kFailure, LeagueFailure(failure, std::string("writing ") + kLeagueStateFile), refused > 0);
    // Taken into the state: gone from the boxes. Were the run cut off before this, the
    // next would find them old and refuse them, which loses nothing.
    for (const auto& [box, name] : done) box->Delete(name);
    // On failure nothing is queued, though the state already holds the new number; the next merge
    // sends a table numbered above it.
    if (WriteTableFiles(files, config, table, problem)) return Said(CommandStatus::kFailure, problem, refused > 0);

    std::size_t queued = 0;
    CommandStatus status = CommandStatus::kDone;
    std::string queueProblem;
    // One table file for all: each member's .flo lists it, and binkd sends it to each and
    // leaves it for the next merge to replace.
    Outbound outbound(files, config);
    std::string waiting;
    // Sets waiting to the file's path, which each Attach below needs; without it the loop is
    // skipped and the count stays 0.
    if (outbound.Place(kLeagueTableQueued, EncodeTable(table), waiting, queueProblem)) {
        status = CommandStatus::kFailure;  // binkd could send no member anything
    } else {
        for (const LeagueMember& member : config.members) {
            CommandStatus one = outbound.Attach(member.address, waiting, problem);
            if (one == CommandStatus::kDone) {
                ++queued;
            } else {
                // A failure outranks a busy member whatever the order: busy, failure, busy ends as
                // failure. The text kept is that of the last member with a problem.
                if (status == CommandStatus::kDone || one == CommandStatus::kFailure) status = one;
                queueProblem = problem;
            }
        }
    }
    std::string line = "took " + std::to_string(taken) + " standings" + Refused(refused) + "; the table of " +
                       MonthName(hub.month) + " (" + Players(table.places.size()) + ") queued for " +
                       std::to_string(queued) + " of " + std::to_string(config.members.size()) + " members";
    if (status == CommandStatus::kBusy) line += "; the busy ones get it at the next merge";
    // What was taken and queued is told even when the status is a failure, with the problem added
    // after it.
    return Said(status, queueProblem.empty() ? line : line + "; " + queueProblem, refused > 0);
}

// Takes the newest good table from the inbound folder, writes the table files, then records its
// number, then deletes the arrivals.
CommandRun Receive(Files& files, const LeagueConfig& config, const LocalTime& now, const std::string&) {
    if (config.IsHub()) return Said(CommandStatus::kRefused, "this BBS is the league's hub: its table is made by the merge");
    MemberState member;
    std::string problem;
    if (ReadState(files, member, DecodeMemberState, problem)) return Said(CommandStatus::kFailure, problem);
    const std::string month = MonthText(now.year, now.month);

    Inbox inbound(files, config.inbound);
    std::vector<Arrival> arrivals;
    std::size_t refused = 0;
    // The count of unreadable files goes straight into refused, and the refusals below add to it.
    if (inbound.Read(".lgt", arrivals, refused, problem)) return Said(CommandStatus::kFailure, problem);
    std::optional<LeagueTable> newest;
    std::vector<std::string> good;
    for (const Arrival& arrival : arrivals) {
        std::string why;
        LeagueTable table;
        // The checks run left to right, so CheckTable never sees a table that did not decode;
        // whichever fails leaves its reason in why.
        if (DecodeTable(arrival.bytes, table, why) || CheckTable(table, config, month, member.received, why)) {
            inbound.Refuse(arrival.name, why), ++refused;
            continue;
        }
        good.push_back(arrival.name);
        // Of tables numbered 5, 8 and 6 the one numbered 8 stays. The names of all three are in
        // good, so all three are deleted at the end.
        if (!newest || table.sequence > newest->sequence) newest = std::move(table);
    }
    // Finding nothing is a normal end and writes no state; the flag still tells of files turned
    // away.
    if (!newest) return Said(CommandStatus::kDone, "no new table in " + config.inbound + Refused(refused), refused > 0);
    // Comes before the state, so if a table file cannot be written the number is not recorded and
    // the arrival stays for the next run.
    if (WriteTableFiles(files, config, *newest, problem)) return Said(CommandStatus::kFailure, problem, refused > 0);
    // Handed to CheckTable at the next receive as the number of the last table taken.
    member.received = newest->sequence;
    member.receivedAt = UnixSeconds(now);
    member.receivedMonth = newest->month;
    if (int failure = WriteState(files, EncodeMemberState(member)))
        return Said(CommandStatus::kFailure, LeagueFailure(failure, std::string("writing ") + kLeagueStateFile), refused > 0);
    // Older tables that came with it are done with as well.
    for (const std::string& name : good) inbound.Delete(name);
    return Said(CommandStatus::kDone,
                "took the table of " + MonthName(newest->month) + " (" + Players(newest->places.size()) +
                    ") from the hub " + FtnText(config.hub) + Refused(refused),
                refused > 0);
}

// Writes nothing. The hub's answer shows the state as moved into the present month, even when no
// merge has run in it yet.
CommandRun Status(Files& files, const LeagueConfig& config, const LocalTime& now, const std::string&) {
    std::string problem;
    if (config.IsHub()) {
        HubState hub;
        if (ReadHubState(files, config, now, hub, problem)) return Said(CommandStatus::kFailure, problem);
        return Said(CommandStatus::kDone, HubStatus(hub, config, now));
    }
    MemberState member;
    if (ReadState(files, member, DecodeMemberState, problem)) return Said(CommandStatus::kFailure, problem);
    return Said(CommandStatus::kDone, MemberStatus(member, config, now));
}

// After a forgery, or a member whose clock ran far ahead: its next file is taken whatever
// its number.
CommandRun Forget(Files& files, const LeagueConfig& config, const LocalTime& now, const std::string& argument) {
    if (!config.IsHub()) return Said(CommandStatus::kRefused, "only the league's hub keeps its members' sequence numbers");
    std::optional<FtnAddress> address = ParseFtnAddress(argument);
    if (!address) return Said(CommandStatus::kRefused, kLeagueUsage);
    HubState hub;
    std::string problem;
    if (ReadHubState(files, config, now, hub, problem)) return Said(CommandStatus::kFailure, problem);
    auto last = hub.lastSequence.find(*address);
    // An address without a number is no failure, and the state file is not rewritten.
    if (last == hub.lastSequence.end())
        return Said(CommandStatus::kDone, "no sequence number of " + argument + " is kept; nothing changed");
    // Copied first, because erasing the entry makes the iterator unusable and the answer still
    // names the number.
    std::uint64_t number = last->second;
    // Only the number goes; the players already taken from that member stay in the state.
    hub.lastSequence.erase(last);
    if (int failure = WriteState(files, EncodeHubState(hub)))
        return Said(CommandStatus::kFailure, LeagueFailure(failure, std::string("writing ") + kLeagueStateFile));
    return Said(CommandStatus::kDone, "forgot the last sequence number of " + argument + " (" + std::to_string(number) +
                                         "): its next standings are taken whatever their number");
}

}  // namespace

// An empty second word counts as no argument: "send" with "" passes, "send" with "x" does not, and
// "forget" needs a word that is not empty. Whether that word is an address is left to Forget.
bool IsLeagueCommand(const std::vector<std::string>& words) {
    if (words.empty() || words.size() > 2) return false;
    const std::string& command = words[0];
    bool argument = words.size() == 2 && !words[1].empty();
    for (const char* name : {"send", "merge", "receive", "status"})
        if (command == name) return !argument;
    return command == "forget" && argument;
}

CommandRun RunLeagueCommand(Files& files, const LeagueConfig& config, const LocalTime& now,
                            const std::vector<std::string>& words) {
    using Command = CommandRun (*)(Files&, const LeagueConfig&, const LocalTime&, const std::string&);
    const std::pair<const char*, Command> kCommands[] = {
        {"send", Send}, {"merge", Merge}, {"receive", Receive}, {"status", Status}, {"forget", Forget}};
    const std::string argument = words.size() == 2 ? words[1] : std::string();
    // The words are checked as a whole before words[0] is read, so an empty list falls through to
    // the usage line, as does a known command with the wrong number of words.
    for (const auto& [name, run] : kCommands)
        if (IsLeagueCommand(words) && words[0] == name) return run(files, config, now, argument);
    return Said(CommandStatus::kRefused, kLeagueUsage);
}

}  // namespace craps
