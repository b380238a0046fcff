/*
 * Writes and reads the league's text files: standings, table, and the states of hub and member.
 * All share one shape, a header with the kind, lines of a key and a value, and an end line that
 * counts them, so a file cut short is noticed. Writer builds that shape; on the way back
 * SplitLines checks it, ItemReader sorts the lines by key, and the decoders check the values. The
 * reader keeps the first problem found, and Result hands over a value only when there is none, so
 * decoders may go on with stand-by values after a failure.
 */
#include "league/league_file.h"

#include <algorithm>
#include <set>
#include <utility>

#include "common/numbers.h"
#include "league/league_config.h"
#include "platform/ascii_text.h"
#include "platform/platform.h"

namespace craps {

namespace {

// The kind follows directly, as in "CRAPS-LEAGUE 1 TABLE". SplitLines compares the whole header,
// so a change here makes files already written unreadable.
constexpr const char* kMagic = "CRAPS-LEAGUE 1 ";
// Measured without the line's end and the CRs before it.
constexpr std::size_t kLongestLine = 512;
// What the door keeps itself: the hub's state names every member's players. What is read
// is bounded by the league's size (LargestStateFile); this only keeps the decoder sane.
constexpr std::size_t kLargestStateFile = 256 * 1024 * 1024;

// One line, divided at its first space; later spaces belong to the value.
struct Item {
    std::string key;
    std::string value;
};

// Whether the bytes from..to of the text are digits, at least one.
bool IsDigits(const std::string& text, std::size_t from, std::size_t to) {
    // Callers test the text's length first, so that from lies within it.
    return from < to && AllDigits(std::string_view(text).substr(from, to - from));
}

std::optional<std::uint64_t> Sequence(const std::string& text) {
    // Eighteen digits stay below 10^18 and so fit in 64 bits: stoull cannot overflow or throw
    // here. Zero passes; SequenceOf refuses it where a real number is needed.
    if (text.size() > 18 || !IsDigits(text, 0, text.size())) return std::nullopt;
    return std::stoull(text);
}

// Empty pieces count, and there is at least one: "a\t\tb" gives three fields and an empty value
// gives one. A member line with no refusal therefore still has its five fields.
std::vector<std::string> Fields(const std::string& value) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab = 0; (tab = value.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(value.substr(start, tab - start));
    fields.push_back(value.substr(start));
    return fields;
}

// The header, the items and the end line, with every check that does not depend on
// the kind of file. Fails (error::kFileRefused) with the first problem found.
int SplitLines(const std::string& bytes, const std::string& kind, std::size_t limit, std::vector<Item>& items,
               std::string& problem) {
    items.clear();
    if (bytes.size() > limit) {
        problem = "it is larger than " + std::to_string(limit) + " bytes";
        return error::kFileRefused;
    }
    std::string header = kMagic + kind;
    std::size_t firstEnd = bytes.find('\n');
    // Without a newline the whole text is taken as the header, so that a foreign file gets the
    // right message.
    std::string first = bytes.substr(0, firstEnd == std::string::npos ? bytes.size() : firstEnd);
    while (!first.empty() && first.back() == '\r') first.pop_back();
    if (first != header) {
        // The shorter prefix tells another kind or version from a file that is not the league's at
        // all; at most 40 characters are quoted.
        problem = first.rfind("CRAPS-LEAGUE ", 0) == 0 ? "it is a league file of another kind or version (\"" +
                                                              first.substr(0, 40) + "\")"
                                                        : "it is no league file";
        return error::kFileRefused;
    }
    // For a header without a newline, firstEnd is npos and the sum wraps to 0. The loop then looks
    // at the header itself, finds no line end and reports the file as cut short.
    std::size_t at = firstEnd + 1;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) {
            problem = "it is cut short: its last line has no end";
            return error::kFileRefused;
        }
        std::string line = bytes.substr(at, end - at);
        // Every CR at the end goes, not one: a value is never read with a CR that writing
        // it back would turn into the line's end.
        while (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string where = "line " + std::to_string(items.size() + 2) + " ";
        if (line.size() > kLongestLine) {
            problem = where + "is longer than " + std::to_string(kLongestLine) + " bytes";
            return error::kFileRefused;
        }
        std::size_t blank = line.find(' ');
        Item item{line.substr(0, blank), blank == std::string::npos ? std::string() : line.substr(blank + 1)};
        // Keys are lower-case letters alone; a line that is empty or starts with a space has an
        // empty key and is refused.
        if (item.key.empty() || !std::all_of(item.key.begin(), item.key.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
            problem = where + "has no key";
            return error::kFileRefused;
        }
        // Moved on before the end line is looked at, so that at equals the size exactly when
        // nothing follows it.
        at = end + 1;
        if (item.key == "end") {
            if (at != bytes.size()) {
                problem = "it goes on after its end line";
                return error::kFileRefused;
            }
            // Compared as text: after three lines only "end 3" passes, not "end 03". Neither the
            // header nor the end line is counted, which must match what Writer counts.
            if (item.value != std::to_string(items.size())) {
                problem = "its end line counts " + item.value.substr(0, 20) + " lines, and it has " +
                          std::to_string(items.size());
                return error::kFileRefused;
            }
            return error::kNone;
        }
        items.push_back(std::move(item));
    }
    // Reached when the lines run out without an end line, also when nothing follows the header.
    problem = "it is cut short: it has no end line";
    return error::kFileRefused;
}

// The single lines of a kind, each taken once and at most once, and the list lines.
class ItemReader {
public:
    // Sorts the items by key and stops at the first problem. A key in neither set is a problem, so
    // a new kind of line must be added to the decoder's sets before a file may hold it.
    ItemReader(const std::vector<Item>& items, std::set<std::string> singles, std::set<std::string> lists)
        : singles_(std::move(singles)), lists_(std::move(lists)) {
        for (std::size_t index = 0; index < items.size() && problem_.empty(); ++index) {
            const Item& item = items[index];
            const std::string where = "line " + std::to_string(index + 2);
            if (singles_.count(item.key)) {
                // emplace does not overwrite, so a false second means the key was there before.
                if (!values_.emplace(item.key, item.value).second) problem_ = where + " gives " + item.key + " again";
            } else if (lists_.count(item.key)) {
                // List lines of different keys share one list in file order; a decoder with
                // several tells them apart by key.
                list_.push_back(item);
            } else {
                problem_ = where + " has the unknown key \"" + item.key.substr(0, 20) + "\"";
            }
        }
    }
    const std::string& Problem() const { return problem_; }
    // Asked before Value for lines that may be missing, since Value would report them.
    bool Has(const std::string& key) const { return values_.count(key) != 0; }
    // A single line's value; a missing one is a problem.
    std::string Value(const std::string& key) {
        auto found = values_.find(key);
        if (found != values_.end()) return found->second;
        // Decoding goes on with an empty text, which may fail further checks; the first problem is
        // the one reported.
        if (problem_.empty()) problem_ = "it has no " + key + " line";
        return {};
    }
    void Fail(const std::string& text) {
        if (problem_.empty()) problem_ = text;
    }
    const std::vector<Item>& List() const { return list_; }

private:
    // The keys allowed, not the keys found; those are in values_ and list_.
    std::set<std::string> singles_, lists_;
    std::map<std::string, std::string> values_;
    std::vector<Item> list_;
    // Empty means that nothing is wrong so far.
    std::string problem_;
};

void CheckName(ItemReader& reader, const std::string& what, const std::string& text, std::size_t width) {
    if (!IsPlainName(text, width))
        reader.Fail("its " + what + " must be 1 to " + std::to_string(width) + " printable characters");
}

// Gives back an empty address after a failure, so callers need no branch; the recorded problem
// keeps it from leaving the decoder.
FtnAddress Address(ItemReader& reader, const std::string& what, const std::string& text) {
    std::optional<FtnAddress> address = ParseFtnAddress(text);
    if (!address) reader.Fail("its " + what + " \"" + text.substr(0, 30) + "\" is no FTN address");
    return address.value_or(FtnAddress{});
}

std::uint64_t SequenceOf(ItemReader& reader, const std::string& text) {
    std::optional<std::uint64_t> sequence = Sequence(text);
    // Zero is refused because the hub's state uses it for no table made yet.
    if (!sequence || *sequence == 0) reader.Fail("its sequence number is no number from 1 to 18 digits long");
    return sequence.value_or(0);
}

std::string MonthOf(ItemReader& reader, const std::string& text) {
    if (!IsMonthText(text)) reader.Fail("its month \"" + text.substr(0, 20) + "\" is no month (yyyy-mm)");
    return text;
}

// A player's line: bank and name, or bank, address, BBS and name.
std::optional<LeagueEntry> EntryOf(ItemReader& reader, const Item& item, bool withBbs) {
    std::vector<std::string> fields = Fields(item.value);
    // Both forms start with the bank and end with the name, so only the two fields between them
    // depend on withBbs.
    if (fields.size() != (withBbs ? 4u : 2u)) {
        reader.Fail("a " + item.key + " line has " + std::to_string(fields.size()) + " fields");
        return std::nullopt;
    }
    LeagueEntry entry;
    entry.bank = fields[0];
    entry.name = fields.back();
    if (!IsBankText(entry.bank)) reader.Fail("a " + item.key + " line's bank is no bank");
    CheckName(reader, "player's name", entry.name, kPlayerNameWidth);
    if (withBbs) {
        entry.from = Address(reader, "player's address", fields[1]);
        entry.bbs = fields[2];
        CheckName(reader, "player's BBS", entry.bbs, kLeagueNameWidth);
    }
    // Looks at any problem of the reader, also one from before this line, so an entry comes back
    // only while the whole file is good.
    if (!reader.Problem().empty()) return std::nullopt;
    return entry;
}

// The left-out count of a list whose last entry is last: only past a full list, at
// its last row's bank.
LeftOut LeftOutOf(ItemReader& reader, const std::string& text, std::size_t rows, const LeagueEntry* last) {
    std::vector<std::string> fields = Fields(text);
    // At most nine digits, so the count stays below 10^9 and fits a std::size_t of 32 bits too.
    std::optional<std::uint64_t> count = fields.size() == 2 && fields[0].size() <= 9 ? Sequence(fields[0]) : std::nullopt;
    // The count is empty unless there are two fields, and it is tested first, so fields[1] is read
    // only when it exists.
    if (!count || *count == 0 || !IsBankText(fields[1])) {
        reader.Fail("its more line is no count and bank");
        return {};
    }
    // The banks are compared as numbers, not as text. A null last means an empty list, which can
    // have no tie cut off.
    if (rows != kLeagueRowsAtMost || last == nullptr || NumberValue(last->bank) != NumberValue(fields[1]))
        reader.Fail("its more line follows no full tie");
    return {static_cast<std::size_t>(*count), fields[1]};
}

// The count comes first, then the bank, as LeftOutOf reads them: three left out at 500 give
// "3\t500".
std::string LeftOutText(const LeftOut& leftOut) { return std::to_string(leftOut.count) + "\t" + leftOut.bank; }

std::optional<std::uint64_t> TimeOf(ItemReader& reader, const std::string& key) {
    // A missing line means it has not happened yet and reads as 0; an empty result is kept for a
    // line that is no number.
    if (!reader.Has(key)) return 0;
    std::optional<std::uint64_t> time = Sequence(reader.Value(key));
    if (!time) reader.Fail("its " + key + " line is no time");
    return time;
}

// The length comes first, so that the fixed positions exist. Day, hour and minute are checked for
// being digits, not for their range.
bool IsMadeText(const std::string& text) {
    return text.size() == 16 && IsMonthText(text.substr(0, 7)) && text[7] == '-' && IsDigits(text, 8, 10) &&
           text[10] == ' ' && IsDigits(text, 11, 13) && text[13] == ':' && IsDigits(text, 14, 16);
}

// The counterpart of EntryOf: the fields and their order must change in both together.
std::string EntryText(const LeagueEntry& entry, bool withBbs) {
    return withBbs ? entry.bank + "\t" + FtnText(entry.from) + "\t" + entry.bbs + "\t" + entry.name
                   : entry.bank + "\t" + entry.name;
}

// Writes a file of the kind from its lines.
class Writer {
public:
    explicit Writer(const std::string& kind) : text_(kMagic + kind + "\n") {}
    // Writes the value as it stands, so it must hold no newline: that would begin a line the count
    // does not know. Merge replaces control characters in a refusal for this reason.
    void Line(const std::string& key, const std::string& value) {
        text_ += key + " " + value + "\n";
        ++count_;
    }
    std::string Done() const { return text_ + "end " + std::to_string(count_) + "\n"; }

private:
    std::string text_;
    std::size_t count_ = 0;
};

// The end of every decoder: the value read, or the problem found and the value left alone.
template <typename Value>
int Result(const ItemReader& reader, Value& value, Value& out, std::string& problem) {
    problem = reader.Problem();
    if (!problem.empty()) return error::kFileRefused;
    out = std::move(value);
    return error::kNone;
}

}  // namespace

std::string EncodeStandings(const Standings& standings) {
    Writer writer("STANDINGS");
    writer.Line("league", standings.league);
    writer.Line("from", FtnText(standings.from));
    writer.Line("bbs", standings.bbs);
    writer.Line("month", standings.month);
    writer.Line("sequence", std::to_string(standings.sequence));
    // Without address and BBS, which the lines above give once for all players.
    for (const LeagueEntry& player : standings.players) writer.Line("player", EntryText(player, false));
    // Left out for a count of 0, which LeftOutOf would refuse.
    if (standings.leftOut.count) writer.Line("more", LeftOutText(standings.leftOut));
    return writer.Done();
}

int DecodeStandings(const std::string& bytes, Standings& out, std::string& problem) {
    std::vector<Item> items;
    if (int failure = SplitLines(bytes, "STANDINGS", kLargestLeagueFile, items, problem)) return failure;
    ItemReader reader(items, {"league", "from", "bbs", "month", "sequence", "more"}, {"player"});
    Standings standings;
    standings.league = reader.Value("league");
    standings.from = Address(reader, "address", reader.Value("from"));
    standings.bbs = reader.Value("bbs");
    standings.month = MonthOf(reader, reader.Value("month"));
    standings.sequence = SequenceOf(reader, reader.Value("sequence"));
    CheckName(reader, "league", standings.league, kLeagueNameWidth);
    CheckName(reader, "BBS", standings.bbs, kLeagueNameWidth);
    if (reader.List().size() > kLeagueRowsAtMost)
        reader.Fail("it names more than " + std::to_string(kLeagueRowsAtMost) + " players");
    for (const Item& item : reader.List()) {
        if (!reader.Problem().empty()) break;
        if (std::optional<LeagueEntry> player = EntryOf(reader, item, false)) {
            // Taken from the head of the file, so its players cannot be given to another BBS.
            player->from = standings.from;
            player->bbs = standings.bbs;
            standings.players.push_back(*player);
        }
    }
    // Read after the players, because its bank must equal that of the last one. After a problem
    // the list may be incomplete and the comparison would mean nothing.
    if (reader.Has("more") && reader.Problem().empty())
        standings.leftOut = LeftOutOf(reader, reader.Value("more"), standings.players.size(),
                                      standings.players.empty() ? nullptr : &standings.players.back());
    return Result(reader, standings, out, problem);
}

std::string EncodeTable(const LeagueTable& table) {
    Writer writer("TABLE");
    writer.Line("league", table.league);
    writer.Line("from", FtnText(table.from));
    writer.Line("month", table.month);
    writer.Line("sequence", std::to_string(table.sequence));
    if (table.champion) writer.Line("champion", EntryText(*table.champion, true));
    for (const LeagueEntry& place : table.places) writer.Line("place", EntryText(place, true));
    if (table.leftOut.count) writer.Line("more", LeftOutText(table.leftOut));
    // Optional: a table without the line decodes as well and leaves madeAt empty.
    if (!table.madeAt.empty()) writer.Line("made", table.madeAt);
    return writer.Done();
}

int DecodeTable(const std::string& bytes, LeagueTable& out, std::string& problem) {
    std::vector<Item> items;
    if (int failure = SplitLines(bytes, "TABLE", kLargestLeagueFile, items, problem)) return failure;
    ItemReader reader(items, {"league", "from", "month", "sequence", "champion", "more", "made"}, {"place"});
    LeagueTable table;
    table.league = reader.Value("league");
    table.from = Address(reader, "address", reader.Value("from"));
    table.month = MonthOf(reader, reader.Value("month"));
    table.sequence = SequenceOf(reader, reader.Value("sequence"));
    CheckName(reader, "league", table.league, kLeagueNameWidth);
    // Wrapped in an Item, so the champion's line goes through the same checks as a place.
    if (reader.Has("champion")) table.champion = EntryOf(reader, {"champion", reader.Value("champion")}, true);
    if (reader.List().size() > kLeagueRowsAtMost)
        reader.Fail("it has more than " + std::to_string(kLeagueRowsAtMost) + " places");
    for (const Item& item : reader.List()) {
        if (!reader.Problem().empty()) break;
        if (std::optional<LeagueEntry> place = EntryOf(reader, item, true)) {
            // Shared places are counted down the rows: they must come best first.
            if (!table.places.empty() && NumberValue(place->bank) > NumberValue(table.places.back().bank))
                reader.Fail("its places are not best first");
            table.places.push_back(*place);
        }
    }
    if (reader.Has("more") && reader.Problem().empty())
        table.leftOut = LeftOutOf(reader, reader.Value("more"), table.places.size(),
                                  table.places.empty() ? nullptr : &table.places.back());
    if (reader.Has("made")) {
        table.madeAt = reader.Value("made");
        if (!IsMadeText(table.madeAt)) reader.Fail("its made line is no date and time");
    }
    return Result(reader, table, out, problem);
}

// With no members 65,536 bytes, with 100 members 65,536 + 256,000 = 321,536. A longer line per
// member in the hub's state calls for a larger share here.
std::size_t LargestStateFile(std::size_t members) { return 64 * 1024 + members * 2560; }

std::string EncodeHubState(const HubState& state) {
    Writer writer("HUB");
    writer.Line("league", state.league);
    writer.Line("month", state.month);
    writer.Line("sequence", std::to_string(state.tableSequence));
    if (state.champion) writer.Line("champion", EntryText(*state.champion, true));
    for (const auto& [address, sequence] : state.lastSequence)
        writer.Line("seen", FtnText(address) + "\t" + std::to_string(sequence));
    // All players stand in one list, so each line carries its address and BBS.
    for (const LeagueEntry& player : state.players) writer.Line("player", EntryText(player, true));
    // Puts the BBS's address before the count and bank, so this line has three fields where the
    // one in standings has two.
    for (const auto& [address, leftOut] : state.leftOut) writer.Line("more", FtnText(address) + "\t" + LeftOutText(leftOut));
    for (const auto& [address, note] : state.notes)
        writer.Line("member", FtnText(address) + "\t" + note.bbs + "\t" + std::to_string(note.takenAt) + "\t" +
                                  std::to_string(note.refusedAt) + "\t" + note.refusal);
    return writer.Done();
}

int DecodeHubState(const std::string& bytes, HubState& out, std::string& problem) {
    std::vector<Item> items;
    if (int failure = SplitLines(bytes, "HUB", kLargestStateFile, items, problem)) return failure;
    ItemReader reader(items, {"league", "month", "sequence", "champion"}, {"seen", "player", "more", "member"});
    HubState state;
    state.league = reader.Value("league");
    state.month = MonthOf(reader, reader.Value("month"));
    // Sequence and not SequenceOf, because 0 is allowed here: a new hub's state starts with it.
    std::optional<std::uint64_t> sequence = Sequence(reader.Value("sequence"));
    if (!sequence) reader.Fail("its sequence number is no number");
    state.tableSequence = sequence.value_or(0);
    if (reader.Has("champion")) state.champion = EntryOf(reader, {"champion", reader.Value("champion")}, true);
    for (const Item& item : reader.List()) {
        if (!reader.Problem().empty()) break;
        if (item.key == "player") {
            if (std::optional<LeagueEntry> player = EntryOf(reader, item, true)) state.players.push_back(*player);
            continue;
        }
        std::vector<std::string> fields = Fields(item.value);
        if (item.key == "more") {
            if (fields.size() != 3) reader.Fail("a more line is no address, count and bank");
            // Fail does not leave the loop body, so the fields are counted again before they are
            // read.
            if (fields.size() == 3)
                state.leftOut[Address(reader, "BBS's address", fields[0])] = {
                    static_cast<std::size_t>(Sequence(fields[1]).value_or(0)), fields[2]};
            continue;
        }
        if (item.key == "member") {
            // The field count guards the indexes: with any other number of fields both times are
            // empty, and the line is reported.
            std::optional<std::uint64_t> taken = fields.size() == 5 ? Sequence(fields[2]) : std::nullopt;
            std::optional<std::uint64_t> refused = fields.size() == 5 ? Sequence(fields[3]) : std::nullopt;
            if (!taken || !refused) reader.Fail("a member line is no address, BBS, two times and a refusal");
            if (fields.size() == 5)
                state.notes[Address(reader, "member's address", fields[0])] = {fields[1], taken.value_or(0),
                                                                               refused.value_or(0), fields[4]};
            continue;
        }
        // What is left can only be a seen line, as the reader has let through no other list keys
        // than the four.
        std::optional<std::uint64_t> seen = fields.size() == 2 ? Sequence(fields[1]) : std::nullopt;
        if (!seen) reader.Fail("a seen line is no address and number");
        if (fields.size() == 2) state.lastSequence[Address(reader, "member's address", fields[0])] = seen.value_or(0);
    }
    return Result(reader, state, out, problem);
}

// The two numbers are written even when 0, since the decoder requires them; the times and the
// month appear once there is something to tell.
std::string EncodeMemberState(const MemberState& state) {
    Writer writer("MEMBER");
    writer.Line("sent", std::to_string(state.sent));
    writer.Line("received", std::to_string(state.received));
    if (state.sentAt) writer.Line("queued", std::to_string(state.sentAt));
    if (state.receivedAt) writer.Line("taken", std::to_string(state.receivedAt));
    if (!state.receivedMonth.empty()) writer.Line("month", state.receivedMonth);
    return writer.Done();
}

int DecodeMemberState(const std::string& bytes, MemberState& out, std::string& problem) {
    std::vector<Item> items;
    if (int failure = SplitLines(bytes, "MEMBER", kLargestLeagueFile, items, problem)) return failure;
    // No list lines at all: each key may appear once, and any other is a problem.
    ItemReader reader(items, {"sent", "received", "queued", "taken", "month"}, {});
    std::optional<std::uint64_t> sent = Sequence(reader.Value("sent")), received = Sequence(reader.Value("received"));
    if (!sent || !received) reader.Fail("its numbers are no numbers");
    // Filled by position, so the order must follow the members of MemberState: queued becomes
    // sentAt and taken becomes receivedAt.
    MemberState state{sent.value_or(0), received.value_or(0), TimeOf(reader, "queued").value_or(0),
                      TimeOf(reader, "taken").value_or(0), {}};
    if (reader.Has("month")) state.receivedMonth = MonthOf(reader, reader.Value("month"));
    return Result(reader, state, out, problem);
}

}  // namespace craps
