#include "league/league_commands.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "common/door.h"
#include "common/numbers.h"
#include "platform/ascii_text.h"
#include "game/player_record.h"
#include "league/league_config.h"
#include "league/league_file.h"
#include "league/league_folders.h"
#include "league/league_status.h"
#include "league/league_table.h"
#include "terminal/exits.h"

namespace craps {

namespace {

LeagueRun Said(LeagueStatus status, const std::string& line, bool refusals = false) {
    return {status, line, refusals};
}

// The next number to send: above every one sent before, and at least the time in seconds,
// so that a BBS whose state file was lost still sends numbers the hub takes.
std::uint64_t NextSequence(std::uint64_t last, const LocalTime& now) { return std::max(last + 1, UnixSeconds(now)); }

// Whether a bank field of a record plainly stands for less than the bank: the many
// players of a large file who cannot place cost a glance at their bytes, not a reading
// of their number. Anything in doubt (a sign, an exponent, a long number) says no.
bool PlainlyBelow(std::string_view field, float bank) {
    std::size_t at = field.find_first_not_of(' ');
    if (at == std::string_view::npos) return false;
    std::uint32_t whole = 0;
    std::size_t start = at;
    for (; at < field.size() && IsDigit(field[at]); ++at) {
        if (at - start == 8) return false;
        whole = whole * 10 + static_cast<std::uint32_t>(field[at] - '0');
    }
    if (at == start) return false;
    // The number ends at the first byte that cannot go on it (as NumberValue reads it).
    if (at < field.size() && field[at] == '.') {
        for (++at; at < field.size() && IsDigit(field[at]);) ++at;
        if (at < field.size() && std::strchr("EeDd", field[at])) return false;
        // Below whole + 1, which a float holds exactly at these sizes.
        return static_cast<double>(whole) + 1 < static_cast<double>(bank);
    }
    if (at < field.size() && std::strchr("EeDd", field[at])) return false;
    return static_cast<double>(whole) < static_cast<double>(bank);
}

// The same answer at a glance for the bank as the door writes it, a blank and digits
// (perhaps a point and more): eight bytes at a time, the digits compared as text with a
// bar of as many digits. Anything else is asked of PlainlyBelow.
class BankBar {
public:
    explicit BankBar(float bank) : bank_(bank) {
        // Below 2^24 a float holds every whole number, so the bars are exact.
        if (!(bank > 1 && bank < 16777216.0f)) return;
        auto ceiling = static_cast<std::uint32_t>(std::ceil(bank));
        whole_ = Bar(std::to_string(ceiling));          // a whole number below it is below the bank
        fraction_ = Bar(std::to_string(ceiling - 1));  // and one with a fraction, below it too
        usable_ = std::endian::native == std::endian::little;
    }
    float Bank() const { return bank_; }

    bool Below(std::string_view field) const {
        if (!usable_ || field[0] != ' ') return PlainlyBelow(field, bank_);
        std::uint64_t word = 0;
        std::memcpy(&word, field.data() + 1, sizeof word);
        std::size_t digits = LeadingDigits(word);
        if (digits == 0 || digits == 8) return PlainlyBelow(field, bank_);
        char after = field[1 + digits];
        if (after == ' ') return Less(word, digits, whole_);
        if (after != '.') return PlainlyBelow(field, bank_);
        std::size_t at = 2 + digits;
        while (at < field.size() && IsDigit(field[at])) ++at;
        if (at < field.size() && field[at] != ' ') return PlainlyBelow(field, bank_);
        return Less(word, digits, fraction_);
    }

private:
    // Of the eight bytes, first byte first, how many at the start are digits.
    static std::size_t LeadingDigits(std::uint64_t word) {
        constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull, kLow = 0x0F0F0F0F0F0F0F0Full;
        constexpr std::uint64_t kThrees = 0x3030303030303030ull, kSixes = 0x0606060606060606ull;
        constexpr std::uint64_t kTop = 0x8080808080808080ull, kRest = 0x7F7F7F7F7F7F7F7Full;
        // Zero in each byte that is a digit: high half 3, low half not above 9.
        std::uint64_t wrong = ((word & kHigh) ^ kThrees) | (((word & kLow) + kSixes) & kHigh);
        std::uint64_t nonDigit = (((wrong & kRest) + kRest) | wrong) & kTop;
        if (std::endian::native != std::endian::little) return 0;
        return nonDigit == 0 ? 8 : static_cast<std::size_t>(__builtin_ctzll(nonDigit) / 8);
    }
    // Digits as a number that orders as their text does, first byte first.
    struct Digits {
        std::size_t count = 0;
        std::uint64_t ordered = 0;
    };
    static std::uint64_t Ordered(std::uint64_t word, std::size_t count) {
        return __builtin_bswap64(word) >> (8 * (8 - count));
    }
    static Digits Bar(const std::string& text) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data(), std::min<std::size_t>(text.size(), 8));
        return {text.size(), text.size() <= 8 ? Ordered(word, text.size()) : 0};
    }
    // The first count bytes of the word, all digits, against a bar: fewer digits, or as
    // many and smaller.
    static bool Less(std::uint64_t word, std::size_t count, const Digits& bar) {
        if (count != bar.count) return count < bar.count;
        return Ordered(word, count) < bar.ordered;
    }

    float bank_;
    Digits whole_, fraction_;
    bool usable_ = false;
};

std::string_view WithoutBlanks(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A name field that the league takes as it stands: no byte PrintableText would change,
// no blank to trim at either end.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name.front() == ' ') return false;
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) return false;
    }
    return true;
}

// The full board's last player as the name field of a record would hold it, so that a
// record tied with it is placed after it or not by one comparison of the raw field: a
// plain name padded with blanks sorts among plain names as the name does, the blank
// being below every byte a plain name holds.
class TiedWithLast {
public:
    // Whether the record's name field is a plain name at or after the last's; a new last
    // player is taken up first.
    bool AtOrAfter(const LeagueEntry& last, std::string_view field) {
        if (&last != entry_ || last.name != name_ || last.bank != bank_) Take(last);
        if (!usable_ || !IsPlainField(field)) return false;
        return std::memcmp(field.data(), padded_, kNameWidth) >= 0;
    }
    // Whether the bank field stands, blanks aside, for the last's bank text.
    bool SameBank(std::string_view field) {
        if (field.size() == kBankWidth && sameBank_ && std::memcmp(field.data(), sameBankField_, kBankWidth) == 0)
            return true;
        if (WithoutBlanks(field) != bank_) return false;
        if (field.size() == kBankWidth) std::memcpy(sameBankField_, field.data(), kBankWidth), sameBank_ = true;
        return true;
    }

private:
    static_assert(kNameWidth <= kPlayerNameWidth && kNameWidth >= 8, "a plain field is a name the league takes");
    void Take(const LeagueEntry& last) {
        entry_ = &last, name_ = last.name, bank_ = last.bank, sameBank_ = false;
        usable_ = !name_.empty() && name_.size() <= kNameWidth && IsPlainName(name_) && name_.back() != ' ';
        std::memset(padded_, ' ', kNameWidth);
        if (usable_) std::memcpy(padded_, name_.data(), name_.size());
    }
    // No byte below a blank, nor DEL, nor 255 (which no league name holds), and no blank
    // first: eight bytes at a time.
    static bool IsPlainField(std::string_view field) {
        if (field.size() != kNameWidth || field[0] == ' ') return false;
        constexpr std::uint64_t kOnes = 0x0101010101010101ull, kTops = 0x8080808080808080ull;
        std::uint64_t bad = 0;
        for (std::size_t at = 0; at < kNameWidth; at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, field.data() + std::min(at, kNameWidth - 8), 8);
            bad |= (word - kOnes * 32) & ~word;               // a byte below 32
            std::uint64_t del = word ^ (kOnes * 127);
            bad |= (del - kOnes) & ~del;                      // a byte of 127
            std::uint64_t full = ~word;
            bad |= (full - kOnes) & ~full;                    // a byte of 255
        }
        return (bad & kTops) == 0;
    }

    const LeagueEntry* entry_ = nullptr;
    std::string name_, bank_;
    char padded_[kNameWidth] = {};
    char sameBankField_[kBankWidth] = {};
    bool usable_ = false, sameBank_ = false;
};

// This BBS's players of the month, its board as the league ranks it: none while the
// player file is still of an earlier month (no visit has handed it over yet). One pass
// over the file in bounded memory, whatever its size.
int OwnPlayers(Files& files, const std::string& month, RankedBoard& board) {
    BestPlayers best;
    BankBar bar(0);
    TiedWithLast tied;
    board = best.Board();
    // No player file yet is no players: the scan's open would make one, and a command
    // run as root would leave it root's.
    std::string start;
    int present = files.Kept().ReadAtMost(kPlayerFile, 0, start);
    if (present == error::kFileNotFound) return error::kNone;
    if (present) return present;
    int failure = files.Kept().ReadRecords(kPlayerFile, [&](RecordFile& file) {
        return ScanRecordBlocks(file, [&](long first, std::string_view records) {
            for (std::size_t at = 0; at + kRecordLength <= records.size(); at += kRecordLength) {
                std::string_view bytes = records.substr(at, kRecordLength);
                if (first == 1 && at == 0) {
                    PlayerRecord record = DecodeRecord(bytes);
                    if (!IsRecordDate(record.date) || record.date.substr(6, 4) + "-" + record.date.substr(0, 2) != month)
                        return false;
                }
                std::string_view field = bytes.substr(kBankOffset, kBankWidth);
                if (best.Full()) {
                    // A full board's last bank: who plainly has less cannot place, and
                    // who has the same and a later name only counts in its tie (a month
                    // where most players never left the bank they started with).
                    if (bar.Bank() != best.LastBank()) bar = BankBar(best.LastBank());
                    if (bar.Below(field)) continue;
                    if (tied.AtOrAfter(best.Last(), bytes.substr(0, kNameWidth)) && tied.SameBank(field)) {
                        best.CountTiedWithLast();
                        continue;
                    }
                }
                PlayerRecord record = DecodeRecord(bytes);
                LeagueEntry player;
                player.bank = Trimmed(record.bank);
                if (!IsBankText(player.bank)) continue;
                float bank = NumberValue(player.bank);
                if (!best.MayKeep(bank)) continue;
                player.name = Trimmed(PrintableText(record.name));
                if (IsLeagueName(player.name, kPlayerNameWidth)) best.Offer(std::move(player), bank);
            }
            return true;
        });
    });
    board = best.Board();
    return failure;
}

DoorFile LeagueStateFile() { return {"league state file", kLeagueStateFile, true}; }

// The state kept between runs; left as it is when there is none yet. Fails, with the
// problem, when it cannot be read, is larger than a league of its members needs, or is
// damaged.
template <typename State>
int ReadState(Files& files, State& state, int (*decode)(const std::string&, State&, std::string&),
              std::string& problem, std::size_t members = 0) {
    std::string bytes;
    const std::size_t limit = LargestStateFile(members);
    int failure = files.Kept().ReadAtMost(kLeagueStateFile, limit, bytes);
    if (failure == error::kFileNotFound) return error::kNone;
    if (failure) {
        problem = FileProblem(files, LeagueStateFile(), CannotBeRead(failure, files.LastFailureReason()));
        return failure;
    }
    if (bytes.size() > limit) {
        problem = FileProblem(files, LeagueStateFile(), "is larger than the " + std::to_string(limit) +
                                                            " bytes a league of its members needs; it was not read");
        return error::kBadRecordNumber;
    }
    std::string why;
    failure = decode(bytes, state, why);
    if (failure) {
        problem = FileProblem(files, LeagueStateFile(), "is damaged: " + why);
        return failure;
    }
    return error::kNone;
}

int WriteState(Files& files, const std::string& bytes) {
    bool inPlace = false;
    int failure = files.Kept().Replace(kLeagueStateFile, bytes, inPlace);
    if (!failure) ShareWithItsFolder(files.Kept(), kLeagueStateFile);
    return failure;
}

int WriteTableFiles(Files& files, const LeagueConfig& config, const LeagueTable& table, std::string& problem) {
    bool inPlace = false;
    for (const auto& [name, bytes] : {std::pair{config.ansiTable, AnsiLeagueTable(table)},
                                      std::pair{config.plainTable, PlainLeagueTable(table)}}) {
        if (int failure = files.Replace(name, bytes, inPlace)) {
            problem = LeagueFailure(failure, "writing the league table file " + name);
            return failure;
        }
        ShareWithItsFolder(files, name);
    }
    if (int failure = files.Kept().Replace(kLeagueTableFile, EncodeTable(table), inPlace)) {
        problem = LeagueFailure(failure, std::string("writing the league table file ") + kLeagueTableFile);
        return failure;
    }
    ShareWithItsFolder(files.Kept(), kLeagueTableFile);
    return error::kNone;
}

// The name of the table in the hub's waiting folder, and in each member's inbound.
constexpr const char* kLeagueTableQueued = "craps-table.lgt";

std::string Players(std::size_t count) { return std::to_string(count) + (count == 1 ? " player" : " players"); }

std::string Refused(std::size_t count) {
    return count ? ", refused " + std::to_string(count) + " (see " + kErrorLog + ")" : "";
}

// "2026-12-22 12:00": when a table was made, in the hub's local time.
std::string MadeAt(const LocalTime& now) {
    auto two = [](int value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    return MonthText(now.year, now.month) + "-" + two(now.day) + " " + two(now.hour) + ":" + two(now.minute);
}

LeagueRun Send(Files& files, const LeagueConfig& config, const LocalTime& now, const std::string&) {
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
    RankedBoard board;
    if (int failure = OwnPlayers(files, standings.month, board))
        return Said(LeagueStatus::kFailure, FileProblem(files, PlayerFile(), CannotBeRead(failure, files.LastFailureReason())));
    standings.players = std::move(board.rows);
    standings.leftOut = board.leftOut;

    Outbound outbound(files, config);
    LeagueStatus queued = outbound.Queue(config.hub, "craps-" + AddressSlug(config.address) + ".lgs",
                                         EncodeStandings(standings), problem);
    if (queued != LeagueStatus::kDone) return Said(queued, problem);
    member.sent = standings.sequence;
    member.sentAt = UnixSeconds(now);
    if (int failure = WriteState(files, EncodeMemberState(member)))
        return Said(LeagueStatus::kFailure, LeagueFailure(failure, std::string("writing ") + kLeagueStateFile));
    return Said(LeagueStatus::kDone, "queued " + Players(standings.players.size()) + " of " +
                                         MonthName(standings.month) + " for the hub " + FtnText(config.hub) +
                                         " (number " + std::to_string(standings.sequence) + ")");
}

// The hub's state as the last run left it, in the month of now.
int ReadHubState(Files& files, const LeagueConfig& config, const LocalTime& now, HubState& hub, std::string& problem) {
    const std::string month = MonthText(now.year, now.month);
    hub = HubState{config.league, month, 0, std::nullopt, {}, {}, {}, {}};
    if (int failure = ReadState(files, hub, DecodeHubState, problem, config.members.size())) return failure;
    hub.league = config.league;
    EnterMonth(hub, month);
    return error::kNone;
}

LeagueRun Merge(Files& files, const LeagueConfig& config, const LocalTime& now, const std::string&) {
    if (!config.IsHub())
        return Said(LeagueStatus::kRefused, "only the league's hub merges; this BBS is " + FtnText(config.address) +
                                                " and the hub is " + FtnText(config.hub));
    HubState hub;
    std::string problem;
    if (ReadHubState(files, config, now, hub, problem)) return Said(LeagueStatus::kFailure, problem);
    const std::uint64_t at = UnixSeconds(now);

    RankedBoard own;
    if (int failure = OwnPlayers(files, hub.month, own))
        return Said(LeagueStatus::kFailure, FileProblem(files, PlayerFile(), CannotBeRead(failure, files.LastFailureReason())));
    TakeOwnPlayers(hub, config, own);

    // Each member's box on its own: binkd put there only what came over that member's
    // link, whatever a file says of itself.
    std::size_t refused = 0, taken = 0;
    std::vector<std::pair<Inbox*, std::string>> done;
    std::vector<std::unique_ptr<Inbox>> boxes;
    for (const LeagueMember& member : config.members) {
        boxes.push_back(std::make_unique<Inbox>(files, member.box));
        Inbox& box = *boxes.back();
        std::vector<Arrival> arrivals;
        std::size_t unreadable = 0;
        if (box.Read(".lgs", arrivals, unreadable, problem)) return Said(LeagueStatus::kFailure, problem);
        refused += unreadable;
        MemberNote& note = hub.notes[member.address];
        auto refuse = [&](const std::string& name, const std::string& why) {
            box.Refuse(name, why);
            note.refusedAt = at;
            // Kept on one line of the state file, whatever bytes the file's problem quotes.
            note.refusal = ControlsReplaced(std::string_view(why).substr(0, 200), '?');
            ++refused;
        };
        // Older standings first, so that of two from one member the newer one stands.
        std::vector<std::pair<Standings, std::string>> readable;
        for (const Arrival& arrival : arrivals) {
            std::string why;
            Standings standings;
            if (DecodeStandings(arrival.bytes, standings, why) == error::kNone)
                readable.emplace_back(std::move(standings), arrival.name);
            else
                refuse(arrival.name, why);
        }
        std::stable_sort(readable.begin(), readable.end(),
                         [](const auto& a, const auto& b) { return a.first.sequence < b.first.sequence; });
        for (const auto& [standings, name] : readable) {
            std::string why;
            if (TakeStandings(hub, config, member, standings, why)) {
                refuse(name, why);
                continue;
            }
            done.emplace_back(&box, name);
            note.bbs = standings.bbs;
            note.takenAt = at;
            ++taken;
        }
    }

    LeagueTable table = TableOf(hub, config, NextSequence(hub.tableSequence, now), MadeAt(now));
    hub.tableSequence = table.sequence;
    if (int failure = WriteState(files, EncodeHubState(hub)))
        return Said(LeagueStatus::kFailure, LeagueFailure(failure, std::string("writing ") + kLeagueStateFile), refused > 0);
    // Taken into the state: gone from the boxes. Were the run cut off before this, the
    // next would find them old and refuse them, which loses nothing.
    for (const auto& [box, name] : done) box->Delete(name);
    if (WriteTableFiles(files, config, table, problem)) return Said(LeagueStatus::kFailure, problem, refused > 0);

    std::size_t queued = 0;
    LeagueStatus status = LeagueStatus::kDone;
    std::string queueProblem;
    // One table file for all: each member's .flo lists it, and binkd sends it to each and
    // leaves it for the next merge to replace.
    Outbound outbound(files, config);
    std::string waiting;
    if (outbound.Place(kLeagueTableQueued, EncodeTable(table), waiting, queueProblem)) {
        status = LeagueStatus::kFailure;  // binkd could send no member anything
    } else {
        for (const LeagueMember& member : config.members) {
            LeagueStatus one = outbound.Attach(member.address, waiting, problem);
            if (one == LeagueStatus::kDone) {
                ++queued;
            } else {
                if (status == LeagueStatus::kDone || one == LeagueStatus::kFailure) status = one;
                queueProblem = problem;
            }
        }
    }
    std::string line = "took " + std::to_string(taken) + " standings" + Refused(refused) + "; the table of " +
                       MonthName(hub.month) + " (" + Players(table.places.size()) + ") queued for " +
                       std::to_string(queued) + " of " + std::to_string(config.members.size()) + " members";
    if (status == LeagueStatus::kBusy) line += "; the busy ones get it at the next merge";
    return Said(status, queueProblem.empty() ? line : line + "; " + queueProblem, refused > 0);
}

LeagueRun Receive(Files& files, const LeagueConfig& config, const LocalTime& now, const std::string&) {
    if (config.IsHub()) return Said(LeagueStatus::kRefused, "this BBS is the league's hub: its table is made by the merge");
    MemberState member;
    std::string problem;
    if (ReadState(files, member, DecodeMemberState, problem)) return Said(LeagueStatus::kFailure, problem);
    const std::string month = MonthText(now.year, now.month);

    Inbox inbound(files, config.inbound);
    std::vector<Arrival> arrivals;
    std::size_t refused = 0;
    if (inbound.Read(".lgt", arrivals, refused, problem)) return Said(LeagueStatus::kFailure, problem);
    std::optional<LeagueTable> newest;
    std::vector<std::string> good;
    for (const Arrival& arrival : arrivals) {
        std::string why;
        LeagueTable table;
        if (DecodeTable(arrival.bytes, table, why) || CheckTable(table, config, month, member.received, why)) {
            inbound.Refuse(arrival.name, why), ++refused;
            continue;
        }
        good.push_back(arrival.name);
        if (!newest || table.sequence > newest->sequence) newest = std::move(table);
    }
    if (!newest) return Said(LeagueStatus::kDone, "no new table in " + config.inbound + Refused(refused), refused > 0);
    if (WriteTableFiles(files, config, *newest, problem)) return Said(LeagueStatus::kFailure, problem, refused > 0);
    member.received = newest->sequence;
    member.receivedAt = UnixSeconds(now);
    member.receivedMonth = newest->month;
    if (int failure = WriteState(files, EncodeMemberState(member)))
        return Said(LeagueStatus::kFailure, LeagueFailure(failure, std::string("writing ") + kLeagueStateFile), refused > 0);
    // Older tables that came with it are done with as well.
    for (const std::string& name : good) inbound.Delete(name);
    return Said(LeagueStatus::kDone,
                "took the table of " + MonthName(newest->month) + " (" + Players(newest->places.size()) +
                    ") from the hub " + FtnText(config.hub) + Refused(refused),
                refused > 0);
}

LeagueRun Status(Files& files, const LeagueConfig& config, const LocalTime& now, const std::string&) {
    std::string problem;
    if (config.IsHub()) {
        HubState hub;
        if (ReadHubState(files, config, now, hub, problem)) return Said(LeagueStatus::kFailure, problem);
        return Said(LeagueStatus::kDone, HubStatus(hub, config, now));
    }
    MemberState member;
    if (ReadState(files, member, DecodeMemberState, problem)) return Said(LeagueStatus::kFailure, problem);
    return Said(LeagueStatus::kDone, MemberStatus(member, config, now));
}

// After a forgery, or a member whose clock ran far ahead: its next file is taken whatever
// its number.
LeagueRun Forget(Files& files, const LeagueConfig& config, const LocalTime& now, const std::string& argument) {
    if (!config.IsHub()) return Said(LeagueStatus::kRefused, "only the league's hub keeps its members' sequence numbers");
    std::optional<FtnAddress> address = ParseFtnAddress(argument);
    if (!address) return Said(LeagueStatus::kRefused, kLeagueUsage);
    HubState hub;
    std::string problem;
    if (ReadHubState(files, config, now, hub, problem)) return Said(LeagueStatus::kFailure, problem);
    auto last = hub.lastSequence.find(*address);
    if (last == hub.lastSequence.end())
        return Said(LeagueStatus::kDone, "no sequence number of " + argument + " is kept; nothing changed");
    std::uint64_t number = last->second;
    hub.lastSequence.erase(last);
    if (int failure = WriteState(files, EncodeHubState(hub)))
        return Said(LeagueStatus::kFailure, LeagueFailure(failure, std::string("writing ") + kLeagueStateFile));
    return Said(LeagueStatus::kDone, "forgot the last sequence number of " + argument + " (" + std::to_string(number) +
                                         "): its next standings are taken whatever their number");
}

}  // namespace

LeagueRun RunLeagueCommand(Files& files, Clock& clock, const std::string& setting, const std::string& command,
                           const std::string& argument) {
    using Command = LeagueRun (*)(Files&, const LeagueConfig&, const LocalTime&, const std::string&);
    const std::pair<const char*, Command> kCommands[] = {
        {"send", Send}, {"merge", Merge}, {"receive", Receive}, {"status", Status}, {"forget", Forget}};
    Command run = nullptr;
    for (const auto& [name, which] : kCommands)
        if (command == name) run = which;
    if (!run || (command == "forget") == argument.empty()) return Said(LeagueStatus::kRefused, kLeagueUsage);
    LeagueConfigRead read = ReadLeagueConfig(files, setting);
    if (!read.configured) return Said(LeagueStatus::kRefused, std::string("no league: there is no ") + kLeagueConfigFile);
    if (!read.config) return Said(LeagueStatus::kRefused, read.problem);
    LeagueRun result;
    // One command at a time on this BBS: the state file is read, changed and written whole.
    int failure = files.Kept().WithLock(kLeagueLockFile, [&] {
        ShareWithItsFolder(files.Kept(), kLeagueLockFile);
        result = run(files, *read.config, clock.Now(), argument);
        return error::kNone;
    });
    if (failure) return Said(LeagueStatus::kFailure, LeagueFailure(failure, std::string("taking the lock ") + kLeagueLockFile));
    return result;
}

}  // namespace craps
