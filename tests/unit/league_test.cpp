// The league's configuration, its files as the network brings them, and the hub's table.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "league/league_config.h"
#include "league/league_file.h"
#include "league/league_table.h"
#include "platform/platform.h"

namespace craps {
namespace {

// Holds the league's parsers, file codecs and hub merge to exact results and exact refusal texts,
// mostly on strings and structs built in memory. kHubConfig is the shared starting point: the
// configuration tests append a line to it or edit a copy, and the merge tests parse it to get the
// north member as members[0] and the point as members[1]. Player and Sent build rows and
// standings, Taken feeds them to TakeStandings, and TableOf then turns the gathered HubState into
// the table that is checked or printed. The text has nine lines, and the expected messages count
// on that and on their order, so a line added or moved here shifts the line numbers they name.
const std::string kHubConfig =
    "# the hub of a league of three\n"
    "league  Test League\n"
    "bbs     The Hub\n"
    "address 21:1/100\n"
    "hub     21:1/100\n"
    "outbound /var/spool/ftn/out/\n"
    "inbound /var/spool/ftn/in\n"
    "member  21:1/101   /var/spool/ftn/in/north/\n"
    "member  21:1/102.7 /var/spool/ftn/in/point\n";

// The address and hub lines of kHubConfig are the same, which is what makes IsHub() true here.
// Folders are compared without their closing slash: "/var/spool/ftn/out/" is kept as
// "/var/spool/ftn/out", and north's box loses its slash as well.
TEST(LeagueConfig, TakesEveryLineOfAHubsConfiguration) {
    LeagueConfigRead read = ParseLeagueConfig(kHubConfig, "league.cfg");
    // This must stop the test, not just record a failure, because the next line dereferences the
    // optional.
    ASSERT_TRUE(read.config) << read.problem;
    const LeagueConfig& config = *read.config;
    EXPECT_EQ(config.league, "Test League");
    EXPECT_EQ(config.bbs, "The Hub");
    EXPECT_TRUE(config.IsHub());
    EXPECT_EQ(config.outbound, "/var/spool/ftn/out");
    ASSERT_EQ(config.members.size(), 2u);
    EXPECT_EQ(FtnText(config.members[1].address), "21:1/102.7");
    EXPECT_EQ(config.members[0].box, "/var/spool/ftn/in/north");
    // kHubConfig sets neither table name, so these two are the defaults.
    EXPECT_EQ(config.ansiTable, "LEAGUE.ANS");
    EXPECT_EQ(config.plainTable, "LEAGUE.TXT");
}

TEST(LeagueConfig, TheExamplesAreConfigurationsTheDoorTakes) {
    for (const char* name : {"hub-league.cfg", "member-league.cfg"}) {
        // CRAPS_SOURCE_DIR has to be defined by the build as a string, so that the test finds the
        // examples whatever folder it runs in.
        std::ifstream file(std::string(CRAPS_SOURCE_DIR) + "/examples/league/" + name);
        std::stringstream bytes;
        bytes << file.rdbuf();
        LeagueConfigRead read = ParseLeagueConfig(bytes.str(), name);
        ASSERT_TRUE(read.config) << name << ": " << read.problem;
        // One check serves both examples: the hub's must list exactly two members, and the
        // member's may list any number but two. A third member added to the hub example fails
        // here.
        EXPECT_EQ(read.config->IsHub(), read.config->members.size() == 2) << name;
    }
}

TEST(LeagueConfig, AnUnusableConfigurationNamesItsLine) {
    const struct {
        std::string change;  // added at the end of the hub's configuration
        std::string problem;
    } cases[] = {
        {"colour red\n", "league.cfg line 10: \"colour\" is no setting of the league"},
        {"hub 21:1/101\n", "league.cfg line 10: hub is given a second time (first on line 5)"},
        {"member 21:1/101 /in/x\n", "league.cfg line 10: the member 21:1/101 is listed twice"},
        {"member 21:1 /in/x\n", "league.cfg line 10: \"21:1\" is no FTN address (zone:net/node or zone:net/node.point)"},
        {"member 0:1/5 /in/x\n", "league.cfg line 10: \"0:1/5\" is no FTN address"},
        {"member 21:1/40000 /in/x\n", "league.cfg line 10: \"21:1/40000\" is no FTN address"},
        {"member 21:1/100 /in/x\n", "league.cfg line 10: the hub is no member of its own league"},
        // A member without a box of its own could be forged by any other: what to add is said.
        {"member 21:1/103\n",
         "league.cfg line 10: the member 21:1/103 needs its own inbound box: add the folder that binkd's node line "
         "for it names as ibox (member 21:1/103 /var/spool/ftn/inb/21-1-103)"},
        {"member 21:1/103 in/103\n", "league.cfg line 10: the box of 21:1/103 must be a full path (from /)"},
        {"member 21:1/103 /var/spool/ftn/in/north\n",
         "league.cfg line 10: the box /var/spool/ftn/in/north is 21:1/101's already: each member needs a box of its own"},
        {"ansi-table\n", "league.cfg line 10: ansi-table has no value"},
    };
    for (const auto& c : cases) {
        LeagueConfigRead read = ParseLeagueConfig(kHubConfig + c.change, "league.cfg");
        // A refused text still counts as configured; only config stays empty. The two have to be
        // looked at separately to tell a broken configuration from none.
        EXPECT_TRUE(read.configured);
        EXPECT_FALSE(read.config) << c.change;
        // Only the start of the message is compared, so a case may stop before the tail of a long
        // one. A message shorter than expected fails the comparison and does not throw, since
        // substr cuts at the end of the string.
        EXPECT_EQ(read.problem.substr(0, c.problem.size()), c.problem) << read.problem;
    }
    const struct {
        std::string from, to, problem;
    } edits[] = {
        {"outbound /var/spool/ftn/out/", "outbound spool/out", "league.cfg line 6: outbound must be a full path"},
        {"bbs     The Hub", "bbs     " + std::string(41, 'x'), "league.cfg line 3: the bbs name must be 1 to 40"},
        {"member  21:1/101   /var/spool/ftn/in/north/\nmember  21:1/102.7 /var/spool/ftn/in/point\n", "",
         "league.cfg: this BBS is the hub, and the hub needs a member"},
    };
    for (const auto& e : edits) {
        std::string text = kHubConfig;
        // The text in "from" must stand in kHubConfig letter for letter, spaces included.
        // Otherwise find gives npos and replace throws std::out_of_range.
        text.replace(text.find(e.from), e.from.size(), e.to);
        LeagueConfigRead read = ParseLeagueConfig(text, "league.cfg");
        EXPECT_EQ(read.problem.substr(0, e.problem.size()), e.problem) << read.problem;
    }
    // A member reads the one inbound its hub's sessions land in; the hub reads only boxes.
    std::string hubWithoutInbound = kHubConfig;
    // 26 is the length of the line with its newline (8 for "inbound ", 17 for the path, 1 for the
    // end), so no empty line is left behind. Both numbers here and below must follow any change to
    // kHubConfig.
    hubWithoutInbound.erase(hubWithoutInbound.find("inbound /var/spool/ftn/in\n"), 26);
    EXPECT_TRUE(ParseLeagueConfig(hubWithoutInbound, "league.cfg").config);
    std::string member = hubWithoutInbound;
    // With an address that differs from the hub line the same text becomes a member's
    // configuration, and the inbound line that the hub could do without is now missed. The 16
    // characters replaced are "address 21:1/100".
    member.replace(member.find("address 21:1/100"), 16, "address 21:1/101");
    EXPECT_EQ(ParseLeagueConfig(member, "league.cfg").problem, "league.cfg has no inbound line");
}

TEST(FtnAddress, BsoFilesTheMailOfEveryAddressWhereBinkdLooks) {
    // The base name is the net and the node as four hex digits each: 5020 is 139c and 1042 is
    // 0412, giving "139c0412". A zone other than the home zone adds a suffix to the folder, ".002"
    // for zone 2. A point gets a folder named after its node, 102 being hex 66, and its own number
    // 7 becomes the file's base name "00000007".
    const struct {
        const char* address;
        int homeZone;
        const char* zoneFolder;
        const char* pointFolder;
        const char* baseName;
    } cases[] = {
        {"21:1/100", 21, "", "", "00010064"},
        {"21:32767/65", 21, "", "", "7fff0041"},
        {"2:5020/1042", 21, ".002", "", "139c0412"},
        {"21:1/102.7", 21, "", "00010066.pnt", "00000007"},
    };
    for (const auto& c : cases) {
        std::optional<FtnAddress> address = ParseFtnAddress(c.address);
        ASSERT_TRUE(address) << c.address;
        // The address must also print back as it was written, with the point shown only where
        // there is one.
        EXPECT_EQ(FtnText(*address), c.address);
        BsoPlace place = BsoPlaceOf(*address, c.homeZone);
        EXPECT_EQ(place.zoneFolder, c.zoneFolder) << c.address;
        EXPECT_EQ(place.pointFolder, c.pointFolder) << c.address;
        EXPECT_EQ(place.baseName, c.baseName) << c.address;
    }
    // The whole string has to be an address: a missing part, a dangling or second point, a domain
    // after @, a space in front, a minus sign and a zone of 100000 are each refused.
    for (const char* bad : {"", "21", "21:1", "21:1/", ":1/2", "21:1/2.", "21:1/2.3.4", "21:1/2@fidonet", " 21:1/2",
                            "21:-1/2", "100000:1/2"})
        EXPECT_FALSE(ParseFtnAddress(bad)) << bad;
}

// The name comes first here, while LeagueEntry itself is filled as bank, address, BBS, name. The
// address is dereferenced unchecked, so "from" must be a well-formed one.
LeagueEntry Player(const std::string& name, const std::string& bank, const char* from = "21:1/101",
                   const std::string& bbs = "North BBS") {
    return {bank, *ParseFtnAddress(from), bbs, name};
}

// Every row gets the sender's address, whatever address Player gave it. The BBS name is not
// adjusted in the same way: standings say "North BBS" for any sender, and each row keeps its own,
// so a test that needs another BBS must set both.
Standings Sent(const char* from, std::uint64_t sequence, std::vector<LeagueEntry> players,
               const std::string& month = "2026-12") {
    Standings standings{"Test League", *ParseFtnAddress(from), "North BBS", month, sequence, {}, {}};
    for (LeagueEntry& player : players) {
        player.from = standings.from;
        standings.players.push_back(player);
    }
    return standings;
}

// Standings the hub must take; a refusal fails the test with its reason.
::testing::AssertionResult Taken(HubState& state, const LeagueConfig& config, const LeagueMember& box,
                                 const Standings& standings) {
    std::string why;
    if (TakeStandings(state, config, box, standings, why) == error::kNone) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << why;
}

TEST(LeagueFile, EveryKindReadsBackAsItWasWritten) {
    // The second row carries a byte outside ASCII in the name and a bank in exponent form; both
    // have to come back as the same text.
    Standings standings = Sent("21:1/101", 1798000000, {Player("Ann", "1250.5"), Player("Bob \x81", "1.5E+12")});
    std::string problem;
    Standings back;
    ASSERT_EQ(DecodeStandings(EncodeStandings(standings), back, problem), error::kNone) << problem;
    EXPECT_EQ(back.players, standings.players);
    EXPECT_EQ(back.sequence, standings.sequence);

    // The places must stand best first, 1250.5 before 300, because DecodeTable refuses any other
    // order. Two players called Ann on two BBSes check that address and BBS are stored with each
    // row.
    LeagueTable table{"Test League", *ParseFtnAddress("21:1/100"), "2026-12", 7, Player("Cy", "900"),
                      {Player("Ann", "1250.5"), Player("Ann", "300", "21:1/102", "South BBS")}, {}, "2026-12-22 12:05"};
    LeagueTable tableBack;
    ASSERT_EQ(DecodeTable(EncodeTable(table), tableBack, problem), error::kNone) << problem;
    EXPECT_EQ(tableBack.places, table.places);
    EXPECT_EQ(tableBack.champion, table.champion);
    EXPECT_EQ(tableBack.madeAt, table.madeAt);

    const FtnAddress north = *ParseFtnAddress("21:1/101");
    // There is no champion here, so the state must read back without one (checked below), while
    // the table above covers a champion that is present. Each of the maps holds an entry under
    // north's address, so that losing one would show.
    HubState hub{"Test League", "2026-12", 9, std::nullopt, {{north, 5}}, table.places,
                 {{north, {4, "300"}}}, {{north, {"North BBS", 1798000000, 1798000100, "it is cut short"}}}};
    HubState hubBack;
    ASSERT_EQ(DecodeHubState(EncodeHubState(hub), hubBack, problem), error::kNone) << problem;
    EXPECT_EQ(hubBack.players, hub.players);
    EXPECT_EQ(hubBack.lastSequence, hub.lastSequence);
    EXPECT_EQ(hubBack.leftOut, hub.leftOut);
    EXPECT_EQ(hubBack.notes, hub.notes);
    EXPECT_FALSE(hubBack.champion);

    MemberState member{17, 23, 1798000000, 1798000200, "2026-12"};
    MemberState memberBack;
    ASSERT_EQ(DecodeMemberState(EncodeMemberState(member), memberBack, problem), error::kNone) << problem;
    EXPECT_EQ(memberBack.receivedAt, member.receivedAt);
    EXPECT_EQ(memberBack.receivedMonth, member.receivedMonth);

    // A file that went through a DOS editor, or two of them (CR CR LF), reads as written:
    // no value keeps a CR of its line's end.
    for (const char* ends : {"\r\n", "\r\r\n", "\r\r\r\n"}) {
        // Puts the given line end in place of each newline and copies all other bytes, so the
        // counts in the end line still hold.
        auto withEnds = [&](const std::string& bytes) {
            std::string out;
            for (char c : bytes) c == '\n' ? out += ends : out += c;
            return out;
        };
        Standings standingsAgain;
        ASSERT_EQ(DecodeStandings(withEnds(EncodeStandings(standings)), standingsAgain, problem), error::kNone)
            << problem;
        // In the standings these values run to the end of their lines, which is where a CR left
        // over would stick. PrintToString shows the line ends escaped, so that a failure tells
        // which of them it was.
        EXPECT_EQ(standingsAgain.league, standings.league) << ::testing::PrintToString(ends);
        EXPECT_EQ(standingsAgain.bbs, standings.bbs) << ::testing::PrintToString(ends);
        EXPECT_EQ(standingsAgain.players, standings.players) << ::testing::PrintToString(ends);
        LeagueTable tableAgain;
        ASSERT_EQ(DecodeTable(withEnds(EncodeTable(table)), tableAgain, problem), error::kNone) << problem;
        EXPECT_EQ(tableAgain.league, table.league) << ::testing::PrintToString(ends);
        EXPECT_EQ(tableAgain.places, table.places) << ::testing::PrintToString(ends);
        EXPECT_EQ(tableAgain.madeAt, table.madeAt) << ::testing::PrintToString(ends);
    }
}

TEST(LeagueFile, EveryCutOfAFileIsRefused) {
    std::string whole = EncodeTable({"Test League", *ParseFtnAddress("21:1/100"), "2026-12", 7, std::nullopt,
                                     {Player("Ann", "1250.5"), Player("Bob", "300")}, {}, "2026-12-22 12:05"});
    // Runs from the empty file up to the one that lacks only its last byte, so even a file cut
    // just before the final newline must be refused.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        std::string problem;
        LeagueTable table;
        // A marker that decoding must not disturb: the table may be filled only once the whole
        // file has been accepted.
        table.league = "as it was";
        EXPECT_EQ(DecodeTable(whole.substr(0, length), table, problem), error::kFileRefused) << length;
        EXPECT_FALSE(problem.empty());
        EXPECT_EQ(table.league, "as it was") << "a refused file leaves what it was read into alone";
    }
}

TEST(LeagueFile, AFileOutsideTheFormatIsRefusedAndSaysWhy) {
    // The number in the end line counts the lines between the first and itself. In "good" these
    // are league, from, bbs, month, sequence and player, hence "end 6". The cases below keep their
    // counts right unless the count is what they test, since a wrong one would be a second reason
    // to refuse.
    const std::string head = "CRAPS-LEAGUE 1 STANDINGS\nleague Test League\nfrom 21:1/101\nbbs North BBS\n";
    const std::string good = head + "month 2026-12\nsequence 5\nplayer 250\tAnn\nend 6\n";
    std::string problem;
    Standings standings;
    // The unspoiled file must be accepted first; without that the refusals below would prove
    // nothing about the one thing each case changes.
    ASSERT_EQ(DecodeStandings(good, standings, problem), error::kNone) << problem;
    std::string sixteen;
    // One player more than the fifteen a file may name. With league, from, bbs, month and sequence
    // that makes 21 lines, the count its case ends with.
    for (int i = 0; i < 16; ++i) sixteen += "player 250\tP" + std::to_string(i) + "\n";
    // Some cases hold two faults, and the message shows which is found first: the last one goes on
    // after its end line, but its size is what is reported. In "25O" the last character is the
    // letter O, and "player 250 Ann" has a space where the tab belongs, so it counts as one field.
    const struct {
        std::string bytes, problem;
    } cases[] = {
        {"", "it is no league file"},
        {"\x89PNG\r\n", "it is no league file"},
        {"CRAPS-LEAGUE 1 TABLE\nend 0\n", "it is a league file of another kind or version"},
        {good + "x", "it goes on after its end line"},
        {head + "sequence 5\nend 4\n", "it has no month line"},
        {head + "month 2026-12\nsequence 5\nplayer 250\tAnn\nend 7\n", "its end line counts 7 lines, and it has 6"},
        {head + "month 2026-13\nsequence 5\nend 5\n", "its month \"2026-13\" is no month"},
        {head + "month 2026-12\nsequence 0\nend 5\n", "its sequence number is no number"},
        {head + "month 2026-12\nsequence 5\nsequence 6\nend 6\n", "line 7 gives sequence again"},
        {head + "month 2026-12\nsequence 5\nplayer 25O\tAnn\nend 6\n", "a player line's bank is no bank"},
        {head + "month 2026-12\nsequence 5\nplayer 250\t" + std::string(31, 'A') + "\nend 6\n", "its player's name"},
        {head + "month 2026-12\nsequence 5\nplayer 250\tAnn\x07\nend 6\n", "its player's name"},
        {head + "month 2026-12\nsequence 5\nplayer 250 Ann\nend 6\n", "a player line has 1 fields"},
        {head + "month 2026-12\nsequence 5\npath ../../etc/passwd\nend 6\n", "line 7 has the unknown key \"path\""},
        {head + "month 2026-12\nsequence 5\n" + sixteen + "end 21\n", "it names more than 15 players"},
        {head + "month 2026-12\nsequence 5\nplayer 250\tAnn\nmore 3\t250\nend 7\n", "its more line follows no full tie"},
        {head + "month 2026-12\nsequence 5\nmore x\t250\nend 6\n", "its more line is no count and bank"},
        {head + "month 2026-12\nsequence 5\nx" + std::string(600, 'y') + "\nend 6\n", "line 7 is longer than 512"},
        {good + std::string(kLargestLeagueFile, '\n'), "it is larger than 16384 bytes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeStandings(c.bytes, standings, problem), error::kFileRefused) << c.problem;
        EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << problem;
    }
    // An empty line holds no key.
    EXPECT_EQ(DecodeStandings(head + "\nmonth 2026-12\nsequence 5\nend 5\n", standings, problem),
              error::kFileRefused);

    // A table counts its shared places down its rows: rows that are not best first are
    // no table the hub made.
    LeagueTable table{"Test League", *ParseFtnAddress("21:1/100"), "2026-12", 7, std::nullopt,
                      {Player("Ann", "300"), Player("Bob", "1250.5")}, {}, "2026-12-22 12:05"};
    // Bob's 1250.5 stands below Ann's 300 in the file. The order goes by amount; compared as text,
    // "300" would come before "1250.5" and the rows would pass.
    LeagueTable read;
    EXPECT_EQ(DecodeTable(EncodeTable(table), read, problem), error::kFileRefused);
    EXPECT_EQ(problem, "its places are not best first");
    // With the two rows exchanged and nothing else changed the table is accepted, which shows that
    // their order was the only reason for the refusal.
    std::swap(table.places[0], table.places[1]);
    EXPECT_EQ(DecodeTable(EncodeTable(table), read, problem), error::kNone) << problem;
}

TEST(LeagueTable, PlacesTheRichestFirstAndTwoOfOneNameOnTwoBbsesApart) {
    std::vector<LeagueEntry> players = {Player("Ann", "300", "21:1/102", "South BBS"), Player("Bob", "1.5E+03"),
                                        Player("Ann", "1250"), Player("Cy", "300", "21:1/101")};
    std::vector<LeagueEntry> places = RankedPlaces(players).rows;
    ASSERT_EQ(places.size(), 4u);
    // Bob's 1.5E+03 is 1500 and leads. Cy and the second Ann both have 300, and Cy comes first
    // although Ann was given earlier and is earlier in the alphabet: the lower address settles a
    // tie before the name does.
    const char* expected[][2] = {{"Bob", "21:1/101"}, {"Ann", "21:1/101"}, {"Cy", "21:1/101"}, {"Ann", "21:1/102"}};
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(places[i].name, expected[i][0]) << i;
        EXPECT_EQ(FtnText(places[i].from), expected[i][1]) << i;
    }
    // Twelve poorer players make sixteen. No two banks are equal around the cut, so the list ends
    // at exactly kLeaguePlaces rows.
    for (int i = 0; i < 12; ++i) players.push_back(Player("P" + std::to_string(i), std::to_string(i)));
    EXPECT_EQ(RankedPlaces(players).rows.size(), kLeaguePlaces);
}

// Banks of a board, best first: "900 250*3 100" for 900, 250, 250, 250, 100.
std::vector<std::string> Banks(const std::string& text) {
    std::vector<std::string> banks;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        // Without a star find gives npos, and substr(0, npos) below is then the whole word.
        // "250*3" gives "250" three times.
        std::size_t star = word.find('*');
        int times = star == std::string::npos ? 1 : std::stoi(word.substr(star + 1));
        for (int i = 0; i < times; ++i) banks.push_back(word.substr(0, star));
    }
    return banks;
}

TEST(LeagueTable, EqualBanksShareAPlaceAndTheCutNeverSplitsATie) {
    // A place is one more than the number of richer rows, so after "900 250*3" the next is #5, not
    // #3. "=" marks a shared place. Banks are equal by amount and not by spelling: 250, 250.0 and
    // 2.5E+02 all share the first place.
    const struct {
        const char* banks;
        const char* places;  // each row's place as the table prints it
        std::size_t shown, hidden;
    } cases[] = {
        {"900 500 250 100", "#1) #2) #3) #4)", 4, 0},
        {"900 250*3 100", "#1) =2) =2) =2) #5)", 5, 0},
        {"250 250.0 2.5E+02", "=1) =1) =1)", 3, 0},
        // Twelve rows, the tenth and eleventh equal: the cut takes the whole tie.
        {"900*3 800 700 600 500 400 300*2 200", "=1) =1) =1) #4) #5) #6) #7) #8) =9) =9) #11)", 10, 0},
        {"12 11 10 9 8 7 6 5 4 3*3 2", "#1) #2) #3) #4) #5) #6) #7) #8) #9) =10) =10) =10) #13)", 12, 0},
        // A tie past fifteen rows: fifteen shown, the rest of it counted, nobody below.
        {"900 800 250*20 100", "", 15, 7},
        {"250*30", "", 15, 15},
        {"12 11 10 9 8 7 6 5 4 3 2 1", "", 10, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> banks = Banks(c.banks);
        std::vector<SharedPlace> places = SharedPlaces(banks);
        // An empty string means that the case checks only the cut, not the printed places.
        if (*c.places) {
            std::string printed;
            for (const SharedPlace& place : places) printed += (printed.empty() ? "" : " ") + PlaceText(place);
            EXPECT_EQ(printed, c.places) << c.banks;
        }
        // The cut aims at kLeaguePlaces rows and moves down to take in a tie that crosses it, as
        // far as kLeagueRowsAtMost. For "900 800 250*20 100" it shows 2 + 13 = 15 rows and hides
        // the other 7 at 250; the 100 is not counted. With twelve different banks ten are shown
        // and hidden is 0, because the two below belong to no tie at the cut.
        BoardCut cut = CutBoard(banks, kLeaguePlaces, kLeagueRowsAtMost);
        EXPECT_EQ(cut.shown, c.shown) << c.banks;
        EXPECT_EQ(cut.hidden, c.hidden) << c.banks;
    }
    // Rows a shorter list left out count with the tie they belong to, and only with it.
    std::vector<std::string> banks = Banks("900 250*14");
    // All fifteen rows fit, so the 6 come from the left-out entry alone: its 250 is the bank of
    // the tie at the bottom. The entry at 100 in the next line matches no such tie and adds
    // nothing.
    EXPECT_EQ(CutBoard(banks, 10, 15, {{6, "250"}}).hidden, 6u);
    EXPECT_EQ(CutBoard(banks, 10, 15, {{6, "100"}}).hidden, 0u);
}

TEST(LeagueTable, TwoBbsesRankTheSameTiesAlikeWhateverOrderTheyCameIn) {
    LeagueConfig config = *ParseLeagueConfig(kHubConfig, "league.cfg").config;
    const LeagueMember& north = config.members[0];
    const LeagueMember& point = config.members[1];
    std::vector<LeagueEntry> northPlayers, pointPlayers;
    for (int i = 0; i < 8; ++i) northPlayers.push_back(Player("N" + std::to_string(i), "250"));
    // Two at 900 and seven at 250, which with north's eight makes fifteen at 250 and seventeen
    // rows in all.
    for (int i = 0; i < 9; ++i) pointPlayers.push_back(Player("P" + std::to_string(i), i < 2 ? "900" : "250"));
    Standings fromNorth = Sent("21:1/101", 5, northPlayers), fromPoint = Sent("21:1/102.7", 5, pointPlayers);
    // Sent and Player both wrote "North BBS", so the point's own name is set on the standings and
    // on each row.
    fromPoint.bbs = "Point BBS";
    for (LeagueEntry& player : fromPoint.players) player.bbs = "Point BBS";
    std::string tables[2];
    for (int order = 0; order < 2; ++order) {
        // Each order starts from an empty state. Sequence numbers are kept per sender, so both
        // members may send number 5.
        HubState state{"Test League", "2026-12", 0, std::nullopt, {}, {}, {}, {}};
        ASSERT_TRUE(Taken(state, config, order ? point : north, order ? fromPoint : fromNorth));
        ASSERT_TRUE(Taken(state, config, order ? north : point, order ? fromNorth : fromPoint));
        // The table's number and time are the same in both rounds, so that a difference in the
        // text can only come from the order of arrival.
        tables[order] = PlainLeagueTable(TableOf(state, config, 10, "2026-12-22 12:05"));
    }
    EXPECT_EQ(tables[0], tables[1]);
    // 2 at $900, then 15 at $250: 13 of them shown as the third place shared, 2 counted.
    const std::string& table = tables[0];
    EXPECT_NE(table.find("   =1)  P0 "), std::string::npos) << table;
    EXPECT_NE(table.find("   =3)  N0 "), std::string::npos) << table;
    EXPECT_NE(table.find("\r\n        and 2 more at $250\r\n        as of 12-22-2026 at 12:05\r\n"), std::string::npos)
        << table;
    // Each of the fifteen rows shown is in a tie, 2 at first place and 13 at third, and each
    // prints one "=". The text may therefore hold no other equals sign.
    EXPECT_EQ(std::count(table.begin(), table.end(), '='), 15);
}

TEST(LeagueTable, TheHubTakesOnlyNewStandingsOfItsMembersForItsMonth) {
    LeagueConfig config = *ParseLeagueConfig(kHubConfig, "league.cfg").config;
    const LeagueMember& north = config.members[0];
    HubState state{"Test League", "2026-12", 0, std::nullopt, {}, {}, {}, {}};
    ASSERT_TRUE(Taken(state, config, north, Sent("21:1/101", 5, {Player("Ann", "900"), Player("Bob", "100")})));
    const HubState before = state;

    Standings otherLeague = Sent("21:1/101", 6, {});
    // Its number 6 is above the 5 already taken, so the league's name is the only thing wrong with
    // it.
    otherLeague.league = "Another League";
    const struct {
        Standings standings;
        std::string problem;
    } refused[] = {
        {Sent("21:1/101", 5, {Player("Ann", "99999")}), "its sequence number 5 is not above 5, the last taken from 21:1/101"},
        {Sent("21:1/101", 4, {}), "its sequence number 4 is not above 5"},
        // In north's box, whatever it says it is: another member's standings, a stranger's.
        {Sent("21:1/102.7", 9, {Player("Mallory", "99999")}),
         "it says it is from 21:1/102.7, and it came in the box /var/spool/ftn/in/north of 21:1/101"},
        {Sent("21:1/103", 9, {}), "it says it is from 21:1/103, and it came in the box"},
        {Sent("21:1/101", 9, {}, "2026-11"), "it is of the month 2026-11, and the league is in 2026-12"},
        {otherLeague, "it is of the league \"Another League\", not of Test League"},
    };
    for (const auto& r : refused) {
        std::string problem;
        EXPECT_EQ(TakeStandings(state, config, north, r.standings, problem), error::kFileRefused) << r.problem;
        EXPECT_EQ(problem.substr(0, r.problem.size()), r.problem) << problem;
        // Comparing the encoded states covers everything that is saved in one step: a refusal may
        // leave no row, sequence number or note behind.
        EXPECT_EQ(EncodeHubState(state), EncodeHubState(before));
    }
    // Newer standings of a member stand in for its earlier ones.
    ASSERT_TRUE(Taken(state, config, north, Sent("21:1/101", 6, {Player("Ann", "950")})));
    // Number 1 is accepted although north is already at 6, because each member's numbers are
    // counted apart.
    ASSERT_TRUE(Taken(state, config, config.members[1], Sent("21:1/102.7", 1, {Player("Ann", "400")})));
    LeagueTable table = TableOf(state, config, 10, "2026-12-22 12:05");
    // Ann's 950 from north and the other Ann's 400 from the point. Bob's 100 is gone, since
    // north's later standings did not name him; added to the earlier ones they would have made
    // three rows.
    ASSERT_EQ(table.places.size(), 2u);
    EXPECT_EQ(table.places[0].bank, "950");
    EXPECT_EQ(FtnText(table.places[1].from), "21:1/102.7");
    // A member taken off the list leaves the table.
    config.members.pop_back();
    EXPECT_EQ(TableOf(state, config, 11, "2026-12-22 12:05").places.size(), 1u);
}

TEST(LeagueTable, TheFirstMergeOfAMonthKeepsLastMonthsBestAsChampion) {
    LeagueConfig config = *ParseLeagueConfig(kHubConfig, "league.cfg").config;
    HubState state{"Test League", "2026-11", 0, std::nullopt, {}, {}, {}, {}};
    ASSERT_TRUE(Taken(state, config, config.members[0], Sent("21:1/101", 5, {Player("Ann", "900")}, "2026-11")));
    // Hal is built with Player's default address and BBS, north's, yet the champion below is of
    // "The Hub": the hub's own players are entered under the hub's name from the configuration.
    TakeOwnPlayers(state, config, {{Player("Hal", "1900")}, {}});
    // Leaving November picks the best of all gathered rows, Hal's 1900 over Ann's 900, before the
    // rows are cleared for the new month.
    EnterMonth(state, "2026-12");
    ASSERT_TRUE(state.champion);
    EXPECT_EQ(state.champion->name, "Hal");
    EXPECT_EQ(state.champion->bbs, "The Hub");
    EXPECT_TRUE(state.players.empty());
    // The sequence numbers outlive the month. If they were cleared with the players, standings
    // already taken could pass as new again.
    EXPECT_EQ(state.lastSequence.at(*ParseFtnAddress("21:1/101")), 5u);
    EnterMonth(state, "2026-12");  // a second merge in the month keeps it
    EXPECT_TRUE(state.champion);
    EnterMonth(state, "2027-01");  // a month nobody played has no champion
    EXPECT_FALSE(state.champion);
}

TEST(LeagueTable, TheFilesShowEachPlaceWithItsBbsInTheScoreboardsColumns) {
    LeagueTable table{"Test League", *ParseFtnAddress("21:1/100"), "2026-12", 7,
                      Player("Hal", "1900", "21:1/100", "The Hub"),
                      {Player("Ann", "1250.5"), Player("Ann", "300", "21:1/102", "South BBS")}, {}, {}};
    std::string plain = PlainLeagueTable(table);
    EXPECT_EQ(plain.find('\x1b'), std::string::npos);
    // Whole lines are compared with their CR LF, so a shift of a single column fails. The month
    // "2026-12" is printed in words, and each Ann stands beside her own BBS.
    for (const char* line : {"             Test League, December 2026\r\n",
                                    "   #1)  Ann                             North BBS                     1250.5\r\n",
                                    "   #2)  Ann                             South BBS                        300\r\n",
                                    "             Last Month's League Champ: Hal of The Hub\r\n"})
        EXPECT_NE(plain.find(line), std::string::npos) << line << plain;
    std::string ansi = AnsiLeagueTable(table);
    // rfind with position 0 looks only at the very start, so this says that the text begins by
    // clearing the screen.
    EXPECT_EQ(ansi.rfind("\x1b[2J\r\n", 0), 0u);
    // The name is filled up to 30 columns, 3 letters and 27 spaces, before the two spaces and the
    // next colour code. Colour codes take no room on the screen and must not be counted in the
    // width.
    EXPECT_NE(ansi.find("\x1b[1;36mAnn" + std::string(27, ' ') + "  \x1b[1;32mNorth BBS"), std::string::npos);
    // Without places the table prints a sentence where the rows would be.
    table.places.clear();
    EXPECT_NE(PlainLeagueTable(table).find("No scores have come in this month yet."), std::string::npos);
}

}  // namespace
}  // namespace craps
