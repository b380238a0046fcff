// The sysop's tools without a visit, under a scripted clock: the night's maintenance that
// hands the month over with no caller, the reset, and what a visit makes of the sysop's
// settings: a banned caller, a BBS that files its callers by their alias.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <sys/stat.h>

#include "game/ban_list.h"
#include "game/player_record.h"
#include "game/scoreboard.h"
#include "game/top_five.h"
#include "league/league_file.h"
#include "platform/fake/fake_platform.h"
#include "platform/linux/linux_files.h"
#include "startup/entry.h"
#include "commands/door_commands.h"
#include "terminal/visit_record.h"
#include "tests/support/door_fixture.h"

namespace craps::testing {
namespace {

// Runs the maintenance and reset commands, and whole visits, on temporary folders under scripted
// clocks, and checks the files, logs and result lines they leave. Bbs sets up one door folder; its
// Run looks a command up in the door's table and runs it on that folder, so a later run finds what
// an earlier one wrote, and the tests move the clock between runs to cross a month. The alias test
// plays a visit in the same kind of folder and then runs maintenance, so that one caller's name
// can be followed from the drop file to the web page.
std::string Record(const std::string& name, const std::string& date, const std::string& bank) {
    return EncodeRecord({name, date, 1, bank});
}

// An empty part counts as found, so a check is worth something only with a text to look for.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Nine lines, the number the door insists on. The fourth names the drop file and the fifth its
// type, which here happen to read the same; the scoreboard files follow.
const std::string kConfiguration =
    "The Pit BBS\r\nJohn\r\nSysop\r\nDOOR.SYS\r\nDOOR.SYS\r\nSCORES.TXT\r\nSCORES.ANS\r\n3\r\nNO\r\n";

// A member BBS's door folder with binkd's outbound in it, and a folder for the web page.
struct Bbs {
    TempDir dir;
    // Built from dir's path, so dir has to stay declared before it.
    LinuxFiles files{dir.Path()};
    FakeClock clock;
    // The third value is the user that the visit log records for a run; the reset test changes it
    // to "jane".
    CommandSettings settings{"", "", "cron"};

    Bbs() {
        dir.Write("craps.cfg", kConfiguration);
        ::mkdir(dir.File("in").c_str(), 0777);
        ::mkdir(dir.File("www").c_str(), 0777);
    }
    // Optional: without it a folder has no league.cfg and no web folder in its settings, so
    // maintenance is left with the door's own files. The outbound folder is named here but not
    // created, and the maintenance test finds the packet in it after a run.
    void JoinLeague() {
        dir.Write("league.cfg", "league Test League\nbbs The Pit\naddress 21:1/101\nhub 21:1/100\noutbound " +
                                    dir.File("out") + "\ninbound " + dir.File("in") + "\n");
        settings.web = dir.File("www");
    }
    // The looked-up command is dereferenced without a check, so the name must be one from the
    // door's table.
    CommandRun Run(const char* command, const std::vector<std::string>& words) {
        return RunCommand(*FindCommand(DoorCommands(), command), words, files, clock, settings);
    }
    CommandRun Maintenance() { return Run("maintenance", {"craps.cfg"}); }
    // The files a run may change, by name.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> bytes;
        // A file that does not exist gets no entry, so comparing two of these maps also shows a
        // file that appeared or vanished. The names include the second archive of each month,
        // ending in ".1".
        for (const char* name : {kPlayerFile, kChampionFile, "SCORES.TXT", "SCORES.ANS", "CRAPSUSR.2026-12",
                                 "CRAPSUSR.2026-12.1", "CRAPSUSR.2027-01", "CRAPSUSR.2027-01.1"})
            if (dir.Exists(name)) bytes[name] = dir.Read(name);
        return bytes;
    }
};

TEST(Maintenance, TheFirstRunOfAMonthHandsItOverWithNoVisitAndTheSecondChangesNothing) {
    Bbs bbs;
    bbs.JoinLeague();
    // Records have a fixed length and no separator, so two of them are simply joined. Bob is
    // second in the file but has the larger bank, so he must win by amount and not by position.
    const std::string december = Record("Ann", "12-05-2026", " 900") + Record("Bob", "12-20-2026", " 1500");
    bbs.dir.Write(kPlayerFile, december);
    bbs.dir.Write(kChampionFile, "Old Champ\r\n");
    bbs.dir.Write("SCORES.TXT", "December's board\r\n");

    // The last night of December: the month stands, its boards are brought up to date.
    bbs.clock.Set(2026, 12, 31, 23, 0, 0);
    CommandRun lastNight = bbs.Maintenance();
    EXPECT_EQ(lastNight.status, CommandStatus::kDone) << lastNight.line;
    EXPECT_TRUE(lastNight.line.starts_with("no month to hand over\n")) << lastNight.line;
    EXPECT_EQ(bbs.dir.Read(kPlayerFile), december);
    TopFive top = EmptyTopFive();
    // The expected board is built from the file's own bytes, cut at kRecordLength, so the names
    // and banks have the form in which the command reads them.
    PlaceInTopFive(top, DecodeRecord(december.substr(0, kRecordLength)));
    PlaceInTopFive(top, DecodeRecord(december.substr(kRecordLength)));
    EXPECT_EQ(bbs.dir.Read("SCORES.TXT"), PlainScoreboard(top, "Old Champ"));

    // Two in the morning of the first: nobody has called yet.
    bbs.clock.Set(2027, 1, 1, 2, 0, 0);
    CommandRun first = bbs.Maintenance();
    EXPECT_EQ(first.status, CommandStatus::kDone) << first.line;
    // A run can be done and still have lines; this flag decides whether they are worth showing to
    // anyone, and here they are not.
    EXPECT_FALSE(first.WorthTelling()) << "a quiet run says nothing of a night that went well";
    EXPECT_TRUE(first.line.starts_with("handed the month over: kept CRAPSUSR.2026-12, champion Bob\n"
                                       "rewrote the scoreboard files SCORES.ANS and SCORES.TXT from CRAPSUSR.DAT\n"
                                       "league receive: no new table in "))
        << first.line;
    EXPECT_EQ(bbs.dir.Read("CRAPSUSR.2026-12"), december) << "the month kept whole";
    // The champion is written as a player key, the name in the fixed width of a record's name
    // field, and not as the bare "Bob". The scoreboards below carry the same form.
    EXPECT_EQ(bbs.dir.Read(kChampionFile), PlayerKey("Bob") + "\r\n");
    EXPECT_EQ(bbs.dir.Read(kPlayerFile), "");
    EXPECT_EQ(bbs.dir.Read("SCORES.TXT"), PlainScoreboard(EmptyTopFive(), PlayerKey("Bob")));
    EXPECT_EQ(bbs.dir.Read("SCORES.ANS"), AnsiScoreboard(EmptyTopFive(), PlayerKey("Bob")));
    // The league's hub is sent January's standings, and the page shows January.
    Standings sent;
    std::string problem;
    // The file name comes from the address in league.cfg: 21:1/101 gives 21-1-101. Decoding must
    // succeed before the fields of sent mean anything, so a failure stops the test here.
    ASSERT_EQ(DecodeStandings(bbs.dir.Read("out/craps-league/craps-21-1-101.lgs"), sent, problem), error::kNone)
        << problem;
    EXPECT_EQ(sent.month, "2027-01");
    // The hand-over comes before the league step, so the packet is built from the emptied player
    // file and carries January with no players.
    EXPECT_TRUE(sent.players.empty());
    EXPECT_TRUE(Has(first.line, "\nleague send: queued 0 players of January 2027 for the hub 21:1/100")) << first.line;
    const std::string page = bbs.dir.Read("www/index.html");
    EXPECT_TRUE(Has(page, "This BBS's top five, January 2027")) << page;
    EXPECT_TRUE(Has(page, "December 2026")) << "last month among the champions";
    EXPECT_TRUE(Has(bbs.dir.Read("www/scores.json"), "\"month\": \"2027-01\""));
    EXPECT_TRUE(Has(first.line, "\nweb: wrote " + bbs.dir.File("www") + "/index.html")) << first.line;
    // The log line holds the time, the command, the user and the first line of the result,
    // separated by tabs.
    EXPECT_TRUE(Has(bbs.dir.Read(kVisitLog),
                    "2027-01-01T02:00:00+00:00\tmaintenance\tcron\thanded the month over: kept CRAPSUSR.2026-12, "
                    "champion Bob\n"));

    // Later that night: nothing to hand over, not a byte of the door's files changed.
    const std::map<std::string, std::string> after = bbs.Files();
    bbs.clock.Set(2027, 1, 1, 4, 0, 0);
    CommandRun second = bbs.Maintenance();
    EXPECT_EQ(second.status, CommandStatus::kDone) << second.line;
    EXPECT_TRUE(second.line.starts_with("no month to hand over\n")) << second.line;
    EXPECT_EQ(bbs.Files(), after);
    // A second hand-over would have found the December name taken and made this file.
    EXPECT_FALSE(bbs.dir.Exists("CRAPSUSR.2026-12.1"));
}

// A record dated after today means that the clock or the file is wrong, and handing over then
// could end a month too early. The run fails as a whole: the scoreboards, which come after the
// hand-over, are not written either.
TEST(Maintenance, AWrongClockOrAnUnusableConfigurationChangesNothing) {
    Bbs bbs;
    const std::string later = Record("Ann", "02-05-2027", " 900");
    bbs.dir.Write(kPlayerFile, later);
    bbs.clock.Set(2027, 1, 1, 2, 0, 0);
    CommandRun run = bbs.Maintenance();
    // kFailure is for a run that started and had to stop; the cases below, which cannot start for
    // want of a usable configuration, give kRefused.
    EXPECT_EQ(run.status, CommandStatus::kFailure);
    EXPECT_TRUE(Has(run.line, "record 1 has the date \"02-05-2027\", later than today, 01-01-2027")) << run.line;
    EXPECT_EQ(bbs.dir.Read(kPlayerFile), later);
    EXPECT_FALSE(bbs.dir.Exists("SCORES.TXT")) << "nothing after a hand-over that stopped";
    EXPECT_TRUE(Has(bbs.dir.Read(kErrorLog), "later than today")) << "logged as a visit logs it";

    const struct {
        std::vector<std::string> words;
        CommandStatus status;
        std::string line;
    } cases[] = {
        {{}, CommandStatus::kRefused, kMaintenanceUsage},
        {{"missing.cfg"}, CommandStatus::kRefused, "configuration file missing.cfg cannot be read: no such file or directory"},
        {{"short.cfg"}, CommandStatus::kRefused, "configuration file short.cfg ends before line 3 (it needs 9 lines)"},
    };
    // Two lines, so the third is the first one missing, and the message must name it.
    bbs.dir.Write("short.cfg", "The Pit BBS\r\nJohn\r\n");
    for (const auto& c : cases) {
        CommandRun refused = bbs.Run("maintenance", c.words);
        EXPECT_EQ(refused.status, c.status) << refused.line;
        EXPECT_EQ(refused.line, c.line);
    }
    EXPECT_EQ(bbs.dir.Read(kPlayerFile), later);
}

TEST(Reset, EndsTheMonthNowArchivedAsTheHandOverArchivesIt) {
    Bbs bbs;
    const std::string january = Record("Ann", "01-05-2027", " 900") + Record("Bob", "01-14-2027", " 150");
    bbs.dir.Write(kPlayerFile, january);
    bbs.clock.Set(2027, 1, 15, 12, 0, 0);
    bbs.settings.user = "jane";
    // Without the word --yes the command refuses and the player file keeps its bytes, so a
    // mistyped command cannot end the month.
    EXPECT_EQ(bbs.Run("reset", {"craps.cfg"}).status, CommandStatus::kRefused) << "not without --yes";
    EXPECT_EQ(bbs.dir.Read(kPlayerFile), january);

    CommandRun reset = bbs.Run("reset", {"--yes", "craps.cfg"});
    EXPECT_EQ(reset.status, CommandStatus::kDone) << reset.line;
    EXPECT_EQ(reset.line,
              "ended the month now: kept CRAPSUSR.2027-01, champion Ann\n"
              "rewrote the scoreboard files SCORES.ANS and SCORES.TXT from CRAPSUSR.DAT");
    EXPECT_EQ(bbs.dir.Read("CRAPSUSR.2027-01"), january);
    EXPECT_EQ(bbs.dir.Read(kChampionFile), PlayerKey("Ann") + "\r\n");
    EXPECT_EQ(bbs.dir.Read(kPlayerFile), "");
    EXPECT_EQ(bbs.dir.Read("SCORES.TXT"), PlainScoreboard(EmptyTopFive(), PlayerKey("Ann")));
    EXPECT_TRUE(Has(bbs.dir.Read(kVisitLog), "\treset\tjane\tended the month now: kept CRAPSUSR.2027-01, champion Ann\n"));
    EXPECT_TRUE(bbs.dir.Read(kVisitLog).starts_with("2027-01-15T12:00:00")) << "the log has the time of the run: "
                                                                             << bbs.dir.Read(kVisitLog);

    // The rest of January is played in a fresh file; its real end keeps it beside the first,
    // and January's champion stays the one its first end found.
    const std::string rest = Record("Cy", "01-20-2027", " 4000");
    bbs.dir.Write(kPlayerFile, rest);
    bbs.clock.Set(2027, 1, 20, 12, 0, 0);
    // What counts is the month of the records against the month of the clock, both January here;
    // the archive that already exists for January makes no difference.
    EXPECT_TRUE(bbs.Maintenance().line.starts_with("no month to hand over")) << "the reset is no new month";
    bbs.clock.Set(2027, 2, 1, 2, 0, 0);
    CommandRun february = bbs.Maintenance();
    // CRAPSUSR.2027-01 is taken by the reset, so the rest of the month goes to the same name with
    // ".1" and the first archive is not overwritten.
    EXPECT_TRUE(february.line.starts_with("handed the month over: kept CRAPSUSR.2027-01.1, champion Ann"))
        << february.line;
    EXPECT_EQ(bbs.dir.Read("CRAPSUSR.2027-01"), january);
    EXPECT_EQ(bbs.dir.Read("CRAPSUSR.2027-01.1"), rest);
    EXPECT_EQ(bbs.dir.Read(kChampionFile), PlayerKey("Ann") + "\r\n");
    EXPECT_EQ(bbs.dir.Read(kPlayerFile), "");
}

// A DOOR.SYS of 36 lines: the real name on line 10, the handle on line 36.
std::string LongDoorSys(const std::string& realName, const std::string& alias) {
    std::string bytes;
    for (int line = 1; line <= 36; ++line) {
        std::string text = line == 1 ? "COM1:" : line == 2 ? "2400" : line == 3 ? "8" : line == 10 ? realName
                           : line == 19 ? "30" : line == 20 ? "NG" : line == 36 ? alias : "";
        bytes += text + "\r\n";
    }
    return bytes;
}

TEST_F(DoorTest, ABannedCallerIsToldSoOnOneLineAndReturnedToTheBbs) {
    dir.Write("craps.cfg", kConfiguration);
    dir.Write("DOOR.SYS", LongDoorSys("Mallory Smith", ""));
    // The caller is on the second line, so a match on the first name alone would let them in.
    dir.Write(kBanFile, "Eve\nMallory Smith\n");
    const std::string players = Record("Mallory Smith", "03-14-1991", " 5000");
    dir.Write(kPlayerFile, players);
    EXPECT_EQ(RunToEnd([&] { RunDoor(door, "craps.cfg"); }), ExitStatus::kRefused);
    const std::string sent = platform.line.sent;
    // The row of blanks every visit starts with, then the one line, and nothing else.
    EXPECT_EQ(sent, std::string(79, ' ') + "\r\nThe sysop has closed this game to you. Returning you to the BBS.\r\n");
    // The ban turns the caller away but leaves the record they already have.
    EXPECT_EQ(dir.Read(kPlayerFile), players);
    EXPECT_FALSE(dir.Exists("SCORES.TXT"));
    EXPECT_TRUE(Has(dir.Read(kVisitLog), "\tMallory Smith\tCOM1 2400\t\t\t0\tbanned\t1\n")) << dir.Read(kVisitLog);
    // Compares the last warning only, so others may come before it.
    EXPECT_EQ(platform.warnings.back(), "Mallory Smith is banned and was turned away: exit status 1");
}

// Each drop file that carries a handle, and a BBSDEV.DRP beside one that does not: with
// CRAPS_NAME=alias the caller is filed, shown and published by the handle alone.
TEST(AliasNames, AnAliasNamedBbsShowsAndPublishesOnlyTheAlias) {
    // This format has fixed offsets and no lines, so it starts as 128 blanks and single fields are
    // laid over them.
    std::string pcboard(128, ' ');
    // The name is exactly 13 characters, the same number it replaces; any other length would shift
    // the fields behind it.
    pcboard.replace(84, 13, "Jane Q Caller");
    pcboard[11] = 'N', pcboard.replace(13, 5, "2400 "), pcboard[109] = 30, pcboard[110] = 0, pcboard[125] = '1';
    const struct {
        const char* what;
        const char* doorType;
        std::string dropFile;
        std::string bbsdev;  // line 4 the handle, when there is one
        std::string filed;   // the handle as the door files it, in code page 437
    } cases[] = {
        {"DOOR.SYS", "DOOR.SYS", LongDoorSys("Jane Q Caller", "Nightjar"), "", "Nightjar"},
        {"DOOR32.SYS", "DOOR32.SYS",
         "2\r\n0\r\n2400\r\nThe Pit 1.0\r\n7\r\nJane Q Caller\r\nNightjar\r\n20\r\n30\r\n0\r\n1\r\n", "",
         "Nightjar"},
        // BBSDEV.DRP is UTF-8: its handle is filed in the door's code page 437.
        {"PCBOARD and BBSDEV.DRP", "PCBOARD", pcboard,
         "1.0\r\nsocket\r\n5\r\nNightjär\r\nkey\r\n80\r\n25\r\nY\r\nN\r\n\r\n\r\nIBM437\r\n", "Nightj\x84r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bbs bbs;
        bbs.JoinLeague();
        bbs.dir.Write("craps.cfg", "The Pit BBS\r\nJohn\r\nSysop\r\nDROP\r\n" + std::string(c.doorType) +
                                       "\r\nSCORES.TXT\r\nSCORES.ANS\r\n3\r\nNO\r\n");
        bbs.dir.Write("DROP", c.dropFile);
        // The platform works on the same folder as bbs, so the maintenance run further down reads
        // the records and logs this visit writes.
        FakePlatform platform(bbs.dir.Path());
        platform.clock.Set(2027, 1, 2, 10, 0, 0);
        // The visit and the command have separate clocks. Maintenance is an hour later on the same
        // day, so the record's date is not in the future and the month is not over.
        bbs.clock.Set(2027, 1, 2, 11, 0, 0);
        platform.settings["CRAPS_NAME"] = "alias";
        if (!c.bbsdev.empty()) {
            bbs.dir.Write("BBSDEV.DRP", c.bbsdev);
            platform.settings["BBSDEV_DRP"] = bbs.dir.File("BBSDEV.DRP");
        }
        // Plain text, the title, Quit at the menu, ENTER under the scoreboard.
        platform.CallerTypes("n\r", 1);
        platform.CallerTypes("\r", 5);
        platform.CallerTypes("q\r", 10);
        platform.CallerTypes("\r", 20);
        {
            // The inner block destroys the door before maintenance opens the same files.
            Door door(platform);
            try {
                RunDoor(door, "craps.cfg");
            } catch (const VisitEnded& ended) {
                EXPECT_EQ(ended.status, ExitStatus::kReturned);
            }
            // Columns 2 to 9 are eight characters, the length of the handle in all three cases,
            // with the code page 437 letter counted as one.
            EXPECT_EQ(door.screen().RowText(24, 2, 9), c.filed) << "the status line";
        }
        ASSERT_EQ(bbs.Maintenance().status, CommandStatus::kDone);
        // The order matters, because the loops below pick entries by index: 1 to 3 are the
        // scoreboards and the visit log, which carry the handle as filed, and 4 and 5 are the web
        // files.
        const std::string published[] = {bbs.dir.Read(kPlayerFile),        bbs.dir.Read("SCORES.TXT"),
                                         bbs.dir.Read("SCORES.ANS"),       bbs.dir.Read(kVisitLog),
                                         bbs.dir.Read("www/index.html"),   bbs.dir.Read("www/scores.json"),
                                         bbs.dir.Read("out/craps-league/craps-21-1-101.lgs"), platform.line.sent};
        for (const std::string& bytes : published) {
            EXPECT_FALSE(Has(bytes, "Jane")) << bytes;
        }
        // The key of the first record must come from the handle, so the caller is also found again
        // under it.
        EXPECT_EQ(bbs.dir.Read(kPlayerFile).substr(0, kNameWidth), PlayerKey(c.filed));
        for (std::size_t i = 1; i < 4; ++i) EXPECT_TRUE(Has(published[i], c.filed)) << published[i];
        // Stops before the letter whose bytes depend on the encoding, because the web files need
        // not hold it as the door files it.
        for (std::size_t i = 4; i < 6; ++i) EXPECT_TRUE(Has(published[i], "Nightj")) << published[i];
        for (const std::string& warning : platform.warnings) EXPECT_FALSE(Has(warning, "Jane")) << warning;
    }
}

// The settings are checked before the visit reaches the caller or the player file, so an error in
// them costs no data and shows in the sysop's warnings alone.
TEST_F(DoorTest, ASettingTheDoorCannotReadOrADropFileWithoutTheAliasStopsTheStart) {
    const struct {
        const char* name;
        const char* idle;
        std::string dropFile;
        ExitStatus status;
        const char* warning;
    } cases[] = {
        {"nickname", "", LongDoorSys("Jane Caller", "jc"), ExitStatus::kRefused,
         "CRAPS_NAME must be real or alias, not \"nickname\""},
        {"", "1", LongDoorSys("Jane Caller", "jc"), ExitStatus::kRefused,
         "CRAPS_IDLE must be whole minutes from 2 to 60, not \"1\""},
        {"", "5m", LongDoorSys("Jane Caller", "jc"), ExitStatus::kRefused,
         "CRAPS_IDLE must be whole minutes from 2 to 60, not \"5m\""},
        {"alias", "", LongDoorSys("Jane Caller", ""), ExitStatus::kFailure,
         "DOOR.SYS drop file DOOR.SYS carries no alias on line 36, and CRAPS_NAME=alias files callers by their "
         "alias; have the BBS write it, name a BBSDEV.DRP in BBSDEV_DRP, or set CRAPS_NAME=real"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        FakePlatform fresh(dir.Path());
        fresh.settings["CRAPS_NAME"] = c.name;
        fresh.settings["CRAPS_IDLE"] = c.idle;
        dir.Write("craps.cfg", kConfiguration);
        dir.Write("DOOR.SYS", c.dropFile);
        Door visit(fresh);
        // Stays empty if RunDoor returns without ending the visit, and the comparison below then
        // fails.
        std::optional<ExitStatus> ended;
        try {
            RunDoor(visit, "craps.cfg");
        } catch (const VisitEnded& end) {
            ended = end.status;
        }
        // A setting that cannot be read is refused; a drop file that lacks the alias is a failure,
        // since the setting itself was valid.
        EXPECT_EQ(ended, c.status);
        // Must hold before front() is called, which is undefined on an empty list.
        ASSERT_FALSE(fresh.warnings.empty());
        EXPECT_TRUE(Has(fresh.warnings.front(), c.warning)) << fresh.warnings.front();
        EXPECT_EQ(fresh.line.sent, "") << "nothing reaches the caller";
        EXPECT_FALSE(dir.Exists(kPlayerFile));
    }
}

}  // namespace
}  // namespace craps::testing
