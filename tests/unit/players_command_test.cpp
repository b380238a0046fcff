// `craps players` on a player file of a few records: what each command changes, what it
// refuses without touching a byte, and the visit log's line for each change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/door_commands.h"
#include "game/ban_list.h"
#include "game/player_editor.h"
#include "game/player_record.h"
#include "platform/fake/fake_platform.h"
#include "platform/linux/linux_files.h"
#include "terminal/visit_record.h"
#include "tests/support/door_fixture.h"

namespace craps {
namespace {

using testing::TempDir;

// Bank is passed as the text the record stores, blank included: a nonzero amount starts with one
// (" 900"), while a bank set to zero is plain "0". The defaults keep the cases down to the fields
// that matter to them.
std::string Record(const std::string& name, const std::string& bank, const std::string& date = "01-02-2027",
                   float plays = 1) {
    // The record's fields go in as name, date, plays, bank, which is not the order of this
    // helper's parameters.
    return EncodeRecord({name, date, plays, bank});
}

// Ann, Bob, Cy and a name in code page 437 (Zoë, ë as byte 0x89), in that order.
const std::string kZoe = "Zo\x89";
// Bob alone has another date and two plays, so a command that rewrote more of his record than it
// was told to would show in the comparison.
std::string Players() {
    return Record("Ann", " 900") + Record("Bob", " 250", "01-01-2027", 2) + Record("Cy", " 262.5") +
           Record(kZoe, " 40");
}

// Goes through the door's command table as the command line would, so the word "players" must be
// in it: the result of the lookup is dereferenced unchecked. "jane" is the user that the visit log
// names.
CommandRun Players(Files& files, Clock& clock, const std::vector<std::string>& words) {
    return RunCommand(*FindCommand(DoorCommands(), "players"), words, files, clock, {"", "", "jane"});
}

// A fresh directory holding just the player file, with a clock that stands still. What one Run
// changes is there for the next, so a test can build on its earlier commands.
struct Folder {
    TempDir dir;
    // Built from dir's path, so dir has to stay declared above it: members are initialised in the
    // order of their declaration.
    LinuxFiles files{dir.Path()};
    FakeClock clock;
    Folder() {
        // This moment is the "2027-01-02T06:30:00+00:00" that the log comparison expects; change
        // both together.
        clock.Set(2027, 1, 2, 6, 30, 0);
        dir.Write(kPlayerFile, Players());
    }
    CommandRun Run(const std::vector<std::string>& words) { return Players(files, clock, words); }
};

// Each case gives the whole file expected afterwards, so the neighbours' bytes are checked along
// with the changed record. Typed amounts are stored in their shortest form: "0012.50" lands as "
// 12.5", and the log line gives 12.5 too.
TEST(PlayersCommand, EachChangeLandsInPlaceAndIsLoggedWithItsUser) {
    const struct {
        std::vector<std::string> words;
        std::string players;  // the file after it
        const char* line;
    } cases[] = {
        {{"set", "Bob", "bank", "1000"},
         Record("Ann", " 900") + Record("Bob", " 1000", "01-01-2027", 2) + Record("Cy", " 262.5") + Record(kZoe, " 40"),
         "set the bank of \"Bob\" to 1000 (was 250)"},
        {{"set", "Cy", "bank", "0"},
         Record("Ann", " 900") + Record("Bob", " 250", "01-01-2027", 2) + Record("Cy", "0") + Record(kZoe, " 40"),
         "set the bank of \"Cy\" to 0 (was 262.5)"},
        {{"set", "Zoë", "bank", "0012.50"},  // typed in UTF-8, found in code page 437
         Record("Ann", " 900") + Record("Bob", " 250", "01-01-2027", 2) + Record("Cy", " 262.5") + Record(kZoe, " 12.5"),
         "set the bank of \"Zoë\" to 12.5 (was 40)"},
        {{"rename", "Bob", "Robert Smith"},
         Record("Ann", " 900") + Record("Robert Smith", " 250", "01-01-2027", 2) + Record("Cy", " 262.5") +
             Record(kZoe, " 40"),
         "renamed \"Bob\" to \"Robert Smith\""},
        {{"delete", "Ann"},  // the others move up in their order
         Record("Bob", " 250", "01-01-2027", 2) + Record("Cy", " 262.5") + Record(kZoe, " 40"),
         "deleted \"Ann\" (record 1, bank 900, last play 01-02-2027, plays 1)"},
        {{"delete", "Zoë"}, Record("Ann", " 900") + Record("Bob", " 250", "01-01-2027", 2) + Record("Cy", " 262.5"),
         "deleted \"Zoë\" (record 4, bank 40, last play 01-02-2027, plays 1)"},
    };
    for (const auto& c : cases) {
        // A new folder for each case: all start from the same four records, and the log can hold
        // no line but this case's own.
        Folder folder;
        CommandRun run = folder.Run(c.words);
        EXPECT_EQ(run.status, CommandStatus::kDone) << run.line;
        EXPECT_EQ(run.line, c.line);
        EXPECT_EQ(folder.dir.Read(kPlayerFile), c.players) << c.line;
        // Compared whole, not searched: one change makes exactly one line, of time, command, user
        // and text with tabs between. The text is the very line the command answered with.
        EXPECT_EQ(folder.dir.Read(kVisitLog), "2027-01-02T06:30:00+00:00\tplayers\tjane\t" + std::string(c.line) + "\n");
    }
}

// The limits are tried just past their edge: a name of 31 characters against 30, an amount of
// eight digits against seven. Names match by case, so "bob" finds nobody, but blanks at the end
// don't count: "Ann   " collides with Ann.
TEST(PlayersCommand, ARefusedChangeLeavesEveryFileByteEqual) {
    const struct {
        std::vector<std::string> words;
        const char* line;
    } cases[] = {
        {{"rename", "Bob", "Ann"}, "\"Ann\" is the name of another player (record 1); nothing was changed"},
        {{"rename", "Bob", "Ann   "}, "\"Ann\" is the name of another player (record 1); nothing was changed"},
        {{"rename", "Bob", std::string(31, 'x')},
         "a player's name holds at most 30 characters; \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\" has 31; nothing was changed"},
        {{"rename", "Bob", " Bob"}, "a player's name must not be empty or begin with a blank; nothing was changed"},
        {{"rename", "Bob", "Bob\t2"}, "a player's name must not hold control characters; nothing was changed"},
        {{"rename", "Bob", "Bob"}, "the two names are the same; nothing was changed"},
        {{"rename", "bob", "Robert"}, "nobody is filed as \"bob\" in CRAPSUSR.DAT; nothing was changed"},
        {{"set", "Bob", "bank", "12345678"},
         "the bank holds amounts from 0 to 9999999 with at most seven significant digits; 12345678 would be kept "
         "as 1.234568E+07; nothing was changed"},
        {{"set", "Bob", "bank", "0.123456789"},
         "the bank holds amounts from 0 to 9999999 with at most seven significant digits; 0.123456789 would be "
         "kept as 0.1234568; nothing was changed"},
        {{"set", "Bob", "bank", "-5"},
         "\"-5\" is no amount: give digits, perhaps with a point (500, 262.5); nothing was changed"},
        {{"set", "Bob", "bank", "1e3"},
         "\"1e3\" is no amount: give digits, perhaps with a point (500, 262.5); nothing was changed"},
        {{"set", "Bob", "bank", "nan"},
         "\"nan\" is no amount: give digits, perhaps with a point (500, 262.5); nothing was changed"},
        {{"set", "Nobody", "bank", "5"}, "nobody is filed as \"Nobody\" in CRAPSUSR.DAT; nothing was changed"},
        {{"delete", "Ann Other"}, "nobody is filed as \"Ann Other\" in CRAPSUSR.DAT; nothing was changed"},
        {{"set", "Bob", "money", "5"}, kPlayersUsage},
        {{"shuffle"}, kPlayersUsage},
    };
    for (const auto& c : cases) {
        Folder folder;
        const std::string before = folder.dir.Read(kPlayerFile);
        CommandRun run = folder.Run(c.words);
        EXPECT_EQ(run.status, CommandStatus::kRefused) << c.line;
        EXPECT_EQ(run.line, c.line);
        EXPECT_EQ(folder.dir.Read(kPlayerFile), before) << c.line;
        // The folder starts with neither a log nor a ban list, so their absence shows that a
        // refusal doesn't even create them.
        EXPECT_FALSE(folder.dir.Exists(kVisitLog)) << c.line;
        EXPECT_FALSE(folder.dir.Exists(kBanFile)) << c.line;
    }
    // Without a player file there is nobody, and no file is made.
    TempDir empty;
    LinuxFiles files(empty.Path());
    FakeClock clock;
    EXPECT_EQ(Players(files, clock, {"delete", "Ann"}).status, CommandStatus::kRefused);
    // Listing is no refusal here: a missing file reads as one without players, and the heading is
    // still printed.
    EXPECT_EQ(Players(files, clock, {"list"}).line,
              "0 players in CRAPSUSR.DAT\nRECORD  NAME                                     BANK  LAST PLAY   PLAYS");
    // Checked after both commands, so neither the delete nor the list may leave an empty file
    // behind.
    EXPECT_FALSE(empty.Exists(kPlayerFile));
}

TEST(PlayersCommand, ListsInTheFilesOrderOrByBankAndShowsOnePlayer) {
    Folder folder;
    CommandRun list = folder.Run({"list"});
    EXPECT_EQ(list.line,
              "4 players in CRAPSUSR.DAT\n"
              "RECORD  NAME                                     BANK  LAST PLAY   PLAYS\n"
              "     1  Ann                                       900  01-02-2027      1\n"
              "     2  Bob                                       250  01-01-2027      2\n"
              "     3  Cy                                      262.5  01-02-2027      1\n"
              "     4  Zoë                                        40  01-02-2027      1");
    // Dee is record 5 but takes place 2: equal banks keep the file's order, so Ann stays ahead of
    // her. The first column now counts places, not records: Bob, record 2, stands at 4.
    folder.dir.Write(kPlayerFile, Players() + Record("Dee", " 900"));  // tied with Ann, filed after her
    CommandRun byBank = folder.Run({"list", "--bank"});
    EXPECT_EQ(byBank.line,
              "5 players in CRAPSUSR.DAT\n"
              " PLACE  NAME                                     BANK  LAST PLAY   PLAYS\n"
              "     1  Ann                                       900  01-02-2027      1\n"
              "     2  Dee                                       900  01-02-2027      1\n"
              "     3  Cy                                      262.5  01-02-2027      1\n"
              "     4  Bob                                       250  01-01-2027      2\n"
              "     5  Zoë                                        40  01-02-2027      1");
    // Asserted, since the "banned yes" expected of the next command rests on this ban.
    ASSERT_EQ(folder.Run({"ban", "Cy"}).status, CommandStatus::kDone);
    EXPECT_EQ(folder.Run({"show", "Cy"}).line,
              "\"Cy\", record 3 of CRAPSUSR.DAT\nname        Cy\nrecord      3 of CRAPSUSR.DAT\nbank        262.5\n"
              "last play   01-02-2027\nplays then  1\nbanned      yes");
}

TEST(PlayersCommand, BansAreAFileOfTheirOwnMatchedAsTheDoorMatchesACaller) {
    Folder folder;
    const std::string players = folder.dir.Read(kPlayerFile);
    // Mallory has no record in the player file: a name can be banned before it has ever played.
    EXPECT_EQ(folder.Run({"ban", "Mallory"}).line,
              "banned \"Mallory\": the door turns the player away from the next visit on");
    EXPECT_EQ(folder.Run({"ban", "Zoë"}).status, CommandStatus::kDone);
    // What stands already is no refusal: a script may ban twice.
    CommandRun again = folder.Run({"ban", "Mallory   "});
    // The blanks typed after the name are dropped before the list is searched, so this is the
    // entry made above and not a second one.
    EXPECT_EQ(again.status, CommandStatus::kDone);
    EXPECT_EQ(again.line, "\"Mallory\" is banned already; nothing was changed");
    EXPECT_EQ(folder.Run({"unban", "Ann"}).line, "\"Ann\" is not banned; nothing was changed");
    // One name a line in the order of the bans, with Zoë in code page 437 although she was typed
    // in UTF-8.
    EXPECT_EQ(folder.dir.Read(kBanFile), "Mallory\n" + kZoe + "\n");
    EXPECT_EQ(folder.dir.Read(kPlayerFile), players) << "the player file keeps its format and its bytes";
    std::vector<std::string> keys;
    // The keys are a copy taken now: the checks below ask this vector, not the file, and the later
    // unban doesn't alter it.
    ASSERT_EQ(ReadBanList(folder.files, keys), 0);
    // The caller's name as a drop file gives it: the first 30 bytes, exactly.
    EXPECT_TRUE(OnBanList(keys, "Mallory"));
    // Of these 37 bytes the first 30 count, Mallory and 23 blanks, which is the same key as the
    // bare name.
    EXPECT_TRUE(OnBanList(keys, "Mallory" + std::string(30, ' ')));
    EXPECT_FALSE(OnBanList(keys, "mallory"));
    EXPECT_TRUE(OnBanList(keys, kZoe));
    EXPECT_EQ(folder.Run({"bans"}).line, "2 names in CRAPSBAN.TXT\nMallory\nZoë");
    EXPECT_EQ(folder.Run({"unban", "Mallory"}).line, "unbanned \"Mallory\"");
    EXPECT_EQ(folder.dir.Read(kBanFile), kZoe + "\n");
    const std::string log = folder.dir.Read(kVisitLog);
    // Two bans and one unban make the three lines. The repeated ban, the unban of Ann and the
    // listing changed nothing and so logged nothing.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
    // A list edited by hand: blank lines, a line end of DOS.
    folder.dir.Write(kBanFile, "\r\nEve  \r\n\r\n");
    // The vector still holds the two earlier keys; the comparison below passes only if reading
    // replaces them rather than adding to them.
    ASSERT_EQ(ReadBanList(folder.files, keys), 0);
    // Neither the blank lines nor the one holding just a line end give a key, and Eve's trailing
    // blanks and carriage return don't become part of hers.
    EXPECT_EQ(keys, std::vector<std::string>{PlayerKey("Eve")});
}

// A typed name must come out as the bytes the door would file, or a command could not find the
// player. Text that can't be converted is kept as typed, and an escape byte turns into the two
// characters ^[.
TEST(PlayersCommand, TypedNamesAreTakenAsTheDoorFilesACallersName) {
    const struct {
        std::string typed, filed;
    } cases[] = {
        {"Jane Caller", "Jane Caller"},
        {"Zoë", kZoe},                          // UTF-8 into code page 437
        {"\x89", "\x89"},                       // the file's own byte, not UTF-8: as it is
        {"日本", "日本"},                        // no such characters on the PC: the bytes as typed
        {"Eve\x1b[2J", "Eve^[[2J"},             // made printable, as a drop file's name is
    };
    for (const auto& c : cases) EXPECT_EQ(TypedName(c.typed), c.filed) << c.typed;
    // The way back for display: the padding blanks go and byte 0x89 becomes ë in UTF-8 again.
    EXPECT_EQ(ShownName(kZoe + "   "), "Zoë");
}

}  // namespace
}  // namespace craps
