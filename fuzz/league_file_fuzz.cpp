// The league's files as the network may bring them: any bytes as standings, a table or
// the kept states, and as the league's configuration. What is taken must stay within the
// bounds and read back the same once written again; the table of what is taken renders.

#include "fuzz/fuzz_support.h"
#include "league/league_config.h"
#include "league/league_file.h"
#include "league/league_table.h"

using namespace craps;

namespace {

// Bank and name are compulsory in an entry, but the BBS may be empty, so its text is held to the
// width and the plain bytes only when there is one.
void CheckEntry(const LeagueEntry& entry) {
    fuzz::Check(IsBankText(entry.bank), "a bank taken is a bank");
    fuzz::Check(IsPlainName(entry.name, kPlayerNameWidth), "a name taken is printable and bounded");
    fuzz::Check(entry.bbs.empty() || IsPlainName(entry.bbs, kLeagueNameWidth), "a BBS taken is printable and bounded");
}

// A value read from a file, written again and read back: the same bytes.
template <typename Value, typename Decode, typename Encode>
void CheckReadsBack(const Value& value, Decode decode, Encode encode, const char* what) {
    // The comparison is between two encodings, not with the input: a file may spell a value in a
    // way the encoder would not, so only what we write ourselves has to come back byte for byte.
    const std::string again = encode(value);
    Value back;
    std::string problem;
    fuzz::Check(decode(again, back, problem) == error::kNone && encode(back) == again, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(fuzz::Bytes(data, size));
    std::string problem;
    if (Standings standings; DecodeStandings(bytes, standings, problem) == error::kNone) {
        fuzz::Check(standings.players.size() <= kLeagueRowsAtMost, "standings name at most the table's rows");
        for (const LeagueEntry& player : standings.players) CheckEntry(player);
        CheckReadsBack(standings, DecodeStandings, EncodeStandings, "standings read back as written");

        LeagueConfig config;
        config.league = standings.league;
        // The hub must not share the sender's address: standings from {21, 1, 100, 0} get a hub at
        // {21, 1, 99, 0}, and any other sender gets one at {21, 1, 100, 0}.
        config.address = config.hub = standings.from == FtnAddress{21, 1, 100, 0} ? FtnAddress{21, 1, 99, 0}
                                                                                   : FtnAddress{21, 1, 100, 0};
        config.bbs = "The Hub";
        config.members = {{standings.from, "/box"}};
        // League and month are copied from the standings, so neither can be the reason for a
        // refusal below.
        HubState state{standings.league, standings.month, 0, std::nullopt, {}, {}, {}, {}};
        std::string why;
        fuzz::Check(TakeStandings(state, config, config.members[0], standings, why) == error::kNone,
                    "standings of a member for the month are taken");
        // The arguments are those of the call before, so only what that call left in the state can
        // bring the refusal.
        fuzz::Check(TakeStandings(state, config, config.members[0], standings, why) != error::kNone && !why.empty(),
                    "the same standings again are refused, and say why");
        LeagueTable table = TableOf(state, config, 1, "2026-12-22 12:00");
        fuzz::Check(table.places.size() <= kLeagueRowsAtMost, "a table has at most its rows");
        LeagueTable sent;
        fuzz::Check(DecodeTable(EncodeTable(table), sent, problem) == error::kNone,
                    "the table made of standings is one a member takes");
        // The text is dropped; rendering is run for the crashes it may show.
        PlainLeagueTable(table);
    } else {
        fuzz::Check(!problem.empty(), "a refusal says why");
    }
    // The same bytes go to each decoder in turn, whatever the ones before made of them.
    if (LeagueTable table; DecodeTable(bytes, table, problem) == error::kNone) {
        fuzz::Check(table.places.size() <= kLeagueRowsAtMost, "a table has at most its rows");
        for (const LeagueEntry& place : table.places) CheckEntry(place);
        CheckReadsBack(table, DecodeTable, EncodeTable, "a table reads back as written");
        AnsiLeagueTable(table);
    }
    if (HubState hub; DecodeHubState(bytes, hub, problem) == error::kNone) {
        CheckReadsBack(hub, DecodeHubState, EncodeHubState, "the hub's state reads back as written");
    }
    // Either result will do here: the decoder only has to come back from any bytes.
    MemberState member;
    DecodeMemberState(bytes, member, problem);
    LeagueConfigRead read = ParseLeagueConfig(bytes, "league.cfg");
    // Exactly one of the two must hold: a configuration with an empty problem gives true != false
    // and passes, while both together or neither compare equal and stop the run.
    fuzz::Check(read.config.has_value() != !read.problem.empty(), "a configuration is taken or says why not");
    return 0;
}
