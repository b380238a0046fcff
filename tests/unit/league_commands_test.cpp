// The league's commands on real folders, as binkd leaves and takes the files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "commands/door_commands.h"
#include "game/player_record.h"
#include "league/league_commands.h"
#include "league/league_config.h"
#include "league/league_file.h"
#include "league/league_table.h"
#include "platform/fake/fake_platform.h"
#include "platform/linux/linux_files.h"
#include "tests/support/door_fixture.h"

namespace craps {
namespace {

using testing::TempDir;

std::string Record(const std::string& name, const std::string& date, const std::string& bank) {
    return EncodeRecord({name, date, 1, bank});
}

// One BBS of the league: its door's folder, with binkd's folders inside it.
struct Bbs {
    TempDir dir;
    LinuxFiles files{dir.Path()};
    FakeClock clock;

    // At the hub, members: "21:1/101 21:1/102", each with its box in in/ (in/21-1-101).
    Bbs(const std::string& address, const std::string& members = "") {
        clock.Set(2026, 12, 22, 12, 0, 0);
        ::mkdir(dir.File("in").c_str(), 0777);
        std::string lines;
        std::istringstream words(members);
        for (std::string member; words >> member;) {
            std::string box = "in/" + AddressSlug(*ParseFtnAddress(member));
            ::mkdir(dir.File(box).c_str(), 0777);
            lines += "member " + member + " " + dir.File(box) + "\n";
        }
        dir.Write("league.cfg", "league Test League\nbbs BBS " + address + "\naddress " + address +
                                    "\nhub 21:1/100\noutbound " + dir.File("out") + "\ninbound " + dir.File("in") +
                                    "\n" + lines);
    }
    // The command as `craps league COMMAND [ARGUMENT]` runs it: the configuration read,
    // under the league's lock.
    CommandRun Run(const std::string& command, const std::string& argument = "") {
        std::vector<std::string> words{command};
        if (!argument.empty()) words.push_back(argument);
        return RunCommand(*FindCommand(DoorCommands(), "league"), words, files, clock, {});
    }
    // What binkd would carry: the waiting file into the other BBS's inbound (at the hub,
    // the box of the member it came over the link of), then gone.
    void Carry(const std::string& waiting, Bbs& to, const std::string& box = "in") {
        to.dir.Write(box + "/" + waiting, dir.Read("out/craps-league/" + waiting));
        std::remove(dir.File("out/craps-league/" + waiting).c_str());
    }
};

TEST(LeagueCommands, SendQueuesOneFileAttachForTheHubAndARepeatReplacesItsFile) {
    Bbs member("21:1/101");
    member.dir.Write("CRAPSUSR.DAT", Record("Ann", "12-01-2026", " 900") + Record("Bob", "12-03-2026", " 120"));
    CommandRun run = member.Run("send");
    EXPECT_EQ(run.status, CommandStatus::kDone);
    EXPECT_EQ(run.line.substr(0, 57), "queued 2 players of December 2026 for the hub 21:1/100 (n");
    const std::string attach = "^" + member.dir.File("out/craps-league/craps-21-1-101.lgs") + "\n";
    EXPECT_EQ(member.dir.Read("out/00010064.flo"), attach);
    std::string problem;
    Standings sent;
    ASSERT_EQ(DecodeStandings(member.dir.Read("out/craps-league/craps-21-1-101.lgs"), sent, problem), error::kNone)
        << problem;
    ASSERT_EQ(sent.players.size(), 2u);
    EXPECT_EQ(sent.players[0].name, "Ann");
    EXPECT_EQ(sent.players[0].bank, "900");

    member.clock.Set(2026, 12, 22, 12, 0, 0);  // the same second: still a newer number
    ASSERT_EQ(member.Run("send").status, CommandStatus::kDone);
    EXPECT_EQ(member.dir.Read("out/00010064.flo"), attach);
    Standings again;
    ASSERT_EQ(DecodeStandings(member.dir.Read("out/craps-league/craps-21-1-101.lgs"), again, problem), error::kNone)
        << problem;
    EXPECT_GT(again.sequence, sent.sequence);

    // While binkd holds the hub's busy flag nothing is touched.
    member.dir.Write("out/00010064.bsy", "");
    const std::string state = member.dir.Read("LEAGUE.DAT");
    EXPECT_EQ(member.Run("send").status, CommandStatus::kBusy);
    EXPECT_EQ(member.dir.Read("LEAGUE.DAT"), state);
    EXPECT_EQ(member.dir.Read("out/00010064.flo"), attach);
}

TEST(LeagueCommands, TheCommandsRefuseTheWrongBbsAndAnUnusableConfiguration) {
    Bbs member("21:1/101");
    EXPECT_EQ(member.Run("merge").status, CommandStatus::kRefused);
    EXPECT_EQ(member.Run("shuffle").line, "usage: craps league [-q] send|merge|receive|status | forget ADDRESS");
    EXPECT_EQ(member.Run("forget").status, CommandStatus::kRefused);
    EXPECT_EQ(member.Run("forget", "21:1/102").line, "only the league's hub keeps its members' sequence numbers");
    member.dir.Write("league.cfg", "league Test League\nhub 21:1/100\n");
    CommandRun run = member.Run("send");
    EXPECT_EQ(run.status, CommandStatus::kRefused);
    EXPECT_EQ(run.line, "league.cfg has no bbs line");
    std::remove(member.dir.File("league.cfg").c_str());
    EXPECT_EQ(member.Run("send").line, "no league: there is no league.cfg");
    EXPECT_FALSE(member.dir.Exists("LEAGUE.DAT"));
}

TEST(LeagueCommands, TheHubMergesAndRefusesMalformedOldAndForeignFilesChangingNothing) {
    Bbs hub("21:1/100", "21:1/101 21:1/102");
    Bbs north("21:1/101"), south("21:1/102");
    north.dir.Write("CRAPSUSR.DAT", Record("Ann", "12-01-2026", " 900"));
    south.dir.Write("CRAPSUSR.DAT", Record("Ann", "12-02-2026", " 1500"));
    hub.dir.Write("CRAPSUSR.DAT", Record("Hal", "11-30-2026", " 5000"));  // last month's: not in this table
    ASSERT_EQ(north.Run("send").status, CommandStatus::kDone);
    const std::string oldStandings = north.dir.Read("out/craps-league/craps-21-1-101.lgs");
    north.Carry("craps-21-1-101.lgs", hub, "in/21-1-101");
    ASSERT_EQ(south.Run("send").status, CommandStatus::kDone);
    south.Carry("craps-21-1-102.lgs", hub, "in/21-1-102");

    CommandRun merged = hub.Run("merge");
    EXPECT_EQ(merged.status, CommandStatus::kDone);
    EXPECT_FALSE(merged.noteworthy);
    EXPECT_EQ(merged.line, "took 2 standings; the table of December 2026 (2 players) queued for 2 of 2 members");
    EXPECT_FALSE(hub.dir.Exists("in/21-1-101/craps-21-1-101.lgs"));
    const std::string table = hub.dir.Read("LEAGUE.TXT");
    EXPECT_LT(table.find("Ann                             BBS 21:1/102"),
              table.find("Ann                             BBS 21:1/101"));
    EXPECT_NE(table.find("as of 12-22-2026 at 12:00"), std::string::npos) << table;
    // One table file for all, sent and left for the others: no "^".
    EXPECT_EQ(hub.dir.Read("out/00010066.flo"), hub.dir.File("out/craps-league/craps-table.lgt") + "\n");

    // Then the network brings what must change nothing: an old file again, a broken one,
    // south's standings in north's box, files in the hub's own inbound that no member's
    // box holds, another program's file.
    const std::string state = hub.dir.Read("LEAGUE.DAT");
    hub.dir.Write("in/21-1-101/craps-21-1-101.lgs", oldStandings);
    hub.dir.Write("in/21-1-102/craps-21-1-102.lgs", "CRAPS-LEAGUE 1 STANDINGS\nleague Test League\n");
    std::string forged = oldStandings;
    forged.replace(forged.find("21:1/101"), 8, "21:1/102");
    forged.replace(forged.find("sequence ") + 9, 1, "9");  // far ahead: would lock south out
    hub.dir.Write("in/21-1-101/craps-21-1-102.lgs", forged);
    hub.dir.Write("in/craps-21-1-102.lgs", forged);
    hub.dir.Write("in/21-1-101/0001abcd.pkt", "mail of another program");
    merged = hub.Run("merge");
    EXPECT_EQ(merged.line.substr(0, 48), "took 0 standings, refused 3 (see door.ERR); the ");
    EXPECT_EQ(merged.status, CommandStatus::kDone);
    EXPECT_TRUE(merged.noteworthy);
    std::string nowState = hub.dir.Read("LEAGUE.DAT");
    // Only the table's own number and the notes of the refusals move on.
    auto kept = [](std::string text) {
        text.erase(text.find("sequence "), 20);
        return text.substr(0, text.find("\nmember "));
    };
    EXPECT_EQ(kept(nowState), kept(state));
    EXPECT_EQ(hub.dir.Read("LEAGUE.TXT"), table);
    for (const char* aside : {"in/21-1-101/craps-21-1-101.lgs.bad", "in/21-1-102/craps-21-1-102.lgs.bad",
                              "in/21-1-101/craps-21-1-102.lgs.bad", "in/craps-21-1-102.lgs", "in/21-1-101/0001abcd.pkt"})
        EXPECT_TRUE(hub.dir.Exists(aside)) << aside;
    const std::string log = hub.dir.Read("door.ERR");
    for (const char* why : {"an old file come again", "it is cut short",
                            "it says it is from 21:1/102, and it came in the box " })
        EXPECT_NE(log.find(why), std::string::npos) << why << "\n" << log;

    // South's next standings are taken: the forgery moved no number of south's.
    south.clock.Set(2026, 12, 22, 13, 0, 0);
    ASSERT_EQ(south.Run("send").status, CommandStatus::kDone);
    south.Carry("craps-21-1-102.lgs", hub, "in/21-1-102");
    EXPECT_EQ(hub.Run("merge").line.substr(0, 16), "took 1 standings");

    // Two standings of north's in its box at once, the newer under the name that sorts
    // first (binkd gave the later arrival another): the older is taken, then the newer
    // in its place, and neither is refused.
    std::string sent[2];
    for (int run = 0; run < 2; ++run) {
        north.clock.Set(2026, 12, 22, 14 + run, 0, 0);
        north.dir.Write("CRAPSUSR.DAT", Record("Ann", "12-01-2026", run == 0 ? " 950" : " 990"));
        ASSERT_EQ(north.Run("send").status, CommandStatus::kDone);
        sent[run] = north.dir.Read("out/craps-league/craps-21-1-101.lgs");
    }
    hub.dir.Write("in/21-1-101/craps-21-1-101.lgs", sent[1]);
    hub.dir.Write("in/21-1-101/craps-21-1-101.lgs.0", sent[0]);
    merged = hub.Run("merge");
    EXPECT_EQ(merged.line.substr(0, 17), "took 2 standings;") << merged.line;
    EXPECT_FALSE(merged.noteworthy) << merged.line;
    EXPECT_NE(hub.dir.Read("LEAGUE.TXT").find("BBS 21:1/101                     990\r\n"), std::string::npos)
        << hub.dir.Read("LEAGUE.TXT");
}

// What a merge says when its table cannot be queued for every member: a failure outweighs
// a busy member whichever comes first, and a busy one outweighs those done.
TEST(LeagueCommands, AMergeTellsTheWorstOfWhatQueueingItsTableMet) {
    enum Member { kFine, kBusyFlag, kListIsAFolder };
    const struct {
        Member north, south;
        CommandStatus status;
        int queued;
    } cases[] = {
        {kFine, kFine, CommandStatus::kDone, 2},
        {kBusyFlag, kFine, CommandStatus::kBusy, 1},
        {kFine, kBusyFlag, CommandStatus::kBusy, 1},
        {kListIsAFolder, kBusyFlag, CommandStatus::kFailure, 0},
        {kBusyFlag, kListIsAFolder, CommandStatus::kFailure, 0},
        {kListIsAFolder, kFine, CommandStatus::kFailure, 1},
    };
    for (const auto& c : cases) {
        Bbs hub("21:1/100", "21:1/101 21:1/102");
        hub.dir.Write("CRAPSUSR.DAT", Record("Hal", "12-01-2026", " 900"));
        ::mkdir(hub.dir.File("out").c_str(), 0777);
        const std::pair<Member, std::string> members[] = {{c.north, "out/00010065"}, {c.south, "out/00010066"}};
        for (const auto& [member, base] : members) {
            if (member == kBusyFlag) hub.dir.Write(base + ".bsy", "");
            if (member == kListIsAFolder) ::mkdir(hub.dir.File(base + ".flo").c_str(), 0777);
        }
        CommandRun merged = hub.Run("merge");
        const std::string what = std::to_string(c.north) + "/" + std::to_string(c.south) + ": " + merged.line;
        EXPECT_EQ(merged.status, c.status) << what;
        EXPECT_NE(merged.line.find("queued for " + std::to_string(c.queued) + " of 2 members"), std::string::npos)
            << what;
    }
}

TEST(LeagueCommands, RefusedFilesOfOneNameAreAllKept) {
    Bbs hub("21:1/100", "21:1/101");
    std::vector<std::string> expected = {"craps-21-1-101.lgs.bad"};
    for (int file = 0; file < 4; ++file) {
        hub.dir.Write("in/21-1-101/craps-21-1-101.lgs", "not standings " + std::to_string(file) + "\n");
        CommandRun merged = hub.Run("merge");
        EXPECT_NE(merged.line.find("refused 1"), std::string::npos) << merged.line;
        if (file > 0) expected.push_back("craps-21-1-101.lgs." + std::to_string(file) + ".bad");
    }
    for (std::size_t file = 0; file < expected.size(); ++file)
        EXPECT_EQ(hub.dir.Read("in/21-1-101/" + expected[file]), "not standings " + std::to_string(file) + "\n")
            << expected[file];
    EXPECT_NE(hub.dir.Read("door.ERR").find("kept as craps-21-1-101.lgs.3.bad"), std::string::npos);
}

TEST(LeagueCommands, StatusTellsEachMembersLastStandingsAndRefusalAndForgetLetsTheNextIn) {
    Bbs hub("21:1/100", "21:1/101 21:1/102");
    Bbs north("21:1/101");
    north.dir.Write("CRAPSUSR.DAT", Record("Ann", "12-01-2026", " 900"));
    ASSERT_EQ(north.Run("send").status, CommandStatus::kDone);
    const std::string standings = north.dir.Read("out/craps-league/craps-21-1-101.lgs");
    north.Carry("craps-21-1-101.lgs", hub, "in/21-1-101");
    ASSERT_EQ(hub.Run("merge").status, CommandStatus::kDone);
    hub.dir.Write("in/21-1-102/craps-21-1-102.lgs", "junk\n");
    hub.clock.Set(2026, 12, 22, 12, 30, 0);
    ASSERT_EQ(hub.Run("merge").status, CommandStatus::kDone);

    hub.clock.Set(2026, 12, 22, 14, 0, 0);
    CommandRun status = hub.Run("status");
    EXPECT_EQ(status.status, CommandStatus::kDone);
    EXPECT_EQ(status.line,
              "the hub 21:1/100 of Test League, December 2026, 2 members\n"
              "  21:1/101 BBS 21:1/101: 1 player this month, standings taken 12-22-2026 12:00 (2 hours ago); "
              "last refused never\n"
              "  21:1/102 (no standings yet): 0 players this month, standings taken never; last refused "
              "12-22-2026 12:30 (90 minutes ago): it is no league file");

    // The same standings again are an old file; forgotten, north's number no longer bars them.
    hub.dir.Write("in/21-1-101/craps-21-1-101.lgs", standings);
    EXPECT_NE(hub.Run("merge").line.find("refused 1"), std::string::npos);
    EXPECT_EQ(hub.Run("forget", "21:1/101").line.substr(0, 45), "forgot the last sequence number of 21:1/101 (");
    EXPECT_EQ(hub.Run("forget", "21:1/101").line, "no sequence number of 21:1/101 is kept; nothing changed");
    hub.dir.Write("in/21-1-101/craps-21-1-101.lgs", standings);
    EXPECT_EQ(hub.Run("merge").line.substr(0, 16), "took 1 standings");

    north.clock.Set(2026, 12, 22, 12, 10, 0);
    std::string problem;
    Standings queued;
    ASSERT_EQ(DecodeStandings(standings, queued, problem), error::kNone) << problem;
    EXPECT_EQ(north.Run("status").line,
              "the member 21:1/101 of Test League, hub 21:1/100\n"
              "  standings last queued 12-22-2026 12:00 (10 minutes ago) (number " +
                  std::to_string(queued.sequence) +
                  ")\n  table last taken never");
}

// Another run of the league's commands on the same BBS, holding LEAGUE.LCK from a process
// of its own until it is let go.
class LockHolder {
public:
    explicit LockHolder(const std::string& lockPath, int how = LOCK_EX) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(release_) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(release_[1]);
            int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0644);
            bool locked = fd >= 0 && ::flock(fd, how) == 0;
            (void)!::write(ready[1], locked ? "L" : "-", 1);
            char byte;
            (void)!::read(release_[0], &byte, 1);  // returns when the test lets go
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release_[0]);
        char byte = 0;
        holding_ = child_ > 0 && ::read(ready[0], &byte, 1) == 1 && byte == 'L';
        ::close(ready[0]);
    }
    ~LockHolder() { Release(); }
    bool Holding() const { return holding_; }
    void Release() {
        if (release_[1] >= 0) ::close(release_[1]);
        release_[1] = -1;
        if (child_ > 0) ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }

private:
    pid_t child_ = -1;
    int release_[2] = {-1, -1};
    bool holding_ = false;
};

// While another run holds the league's lock a command waits: it reads, queues and writes
// nothing, and does it all once the lock is let go. Its own hold is one of its own: it
// waits for a holder that would share the lock too.
TEST(LeagueCommands, ACommandWaitsForTheLockAnotherRunHolds) {
    const struct {
        const char* command;
        const char* address;
        const char* extra;
        std::vector<std::string> written;  // what the command leaves once it has run
        int holder;                        // how the other run holds the lock
    } cases[] = {
        {"send", "21:1/101", "", {"LEAGUE.DAT", "out/00010064.flo", "out/craps-league/craps-21-1-101.lgs"}, LOCK_EX},
        {"merge", "21:1/100", "21:1/101",
         {"LEAGUE.DAT", "LEAGUE.TXT", "LEAGUE.ANS", "LEAGUE.TBL", "out/00010065.flo", "out/craps-league/craps-table.lgt"},
         LOCK_EX},
        {"send", "21:1/101", "", {"LEAGUE.DAT", "out/00010064.flo", "out/craps-league/craps-21-1-101.lgs"}, LOCK_SH},
    };
    for (const auto& c : cases) {
        Bbs bbs(c.address, c.extra);
        bbs.dir.Write("CRAPSUSR.DAT", Record("Ann", "12-01-2026", " 900"));
        LockHolder other(bbs.dir.File("LEAGUE.LCK"), c.holder);
        ASSERT_TRUE(other.Holding()) << c.command;

        std::atomic<bool> returned{false};
        CommandRun run;
        std::thread command([&] {
            run = bbs.Run(c.command);
            returned = true;
        });
        // Time enough for a run that did not wait to have finished many times over.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(returned) << c.command << " ran while the lock was held";
        for (const std::string& name : c.written) EXPECT_FALSE(bbs.dir.Exists(name)) << c.command << ": " << name;

        other.Release();
        command.join();
        EXPECT_EQ(run.status, CommandStatus::kDone) << c.command << ": " << run.line;
        for (const std::string& name : c.written) EXPECT_TRUE(bbs.dir.Exists(name)) << c.command << ": " << name;
    }
}

TEST(LeagueCommands, AMemberTakesTheNewestTableOfTheMonthFromTheHubOnly) {
    Bbs north("21:1/101");
    LeagueTable table{"Test League", *ParseFtnAddress("21:1/100"), "2026-12", 50, std::nullopt,
                      {{"700", *ParseFtnAddress("21:1/102"), "South BBS", "Ann"}}, {}, {}};
    north.dir.Write("in/craps-table.lgt", EncodeTable(table));
    table.sequence = 60;
    table.places[0].bank = "800";
    north.dir.Write("in/craps-table.lgt.0", EncodeTable(table));  // binkd's name for a second one
    CommandRun run = north.Run("receive");
    EXPECT_EQ(run.line, "took the table of December 2026 (1 player) from the hub 21:1/100");
    EXPECT_NE(north.dir.Read("LEAGUE.TXT").find("South BBS                        800"), std::string::npos);
    EXPECT_NE(north.dir.Read("LEAGUE.ANS").find("\x1b[1;32mSouth BBS"), std::string::npos);
    EXPECT_FALSE(north.dir.Exists("in/craps-table.lgt"));

    const std::string shown = north.dir.Read("LEAGUE.TXT");
    const struct {
        std::uint64_t sequence;
        const char* month;
        const char* from;
    } refused[] = {{60, "2026-12", "21:1/100"}, {70, "2026-11", "21:1/100"}, {70, "2026-12", "21:1/102"}};
    for (const auto& r : refused) {
        table.sequence = r.sequence;
        table.month = r.month;
        table.from = *ParseFtnAddress(r.from);
        north.dir.Write("in/craps-table.lgt", EncodeTable(table));
        EXPECT_EQ(north.Run("receive").line, "no new table in " + north.dir.File("in") + ", refused 1 (see door.ERR)");
        EXPECT_EQ(north.dir.Read("LEAGUE.TXT"), shown);
    }
}

// A record tied on bank with a full board's last player is placed, or only counted in
// the tie past it, by one look at its raw name when the name is plain. Each case fills
// the board with nine players at 900 and then gives its players at 250 in file order:
// the first six fill the board, so the tie at the tenth place runs past fifteen rows,
// and the rest are read against the board's last. A 30-byte name that the door's ^X
// makes longer is no league name. What send queues must be what the
// whole file ranked at once gives, each record read as the league reads it.
TEST(LeagueCommands, SendsTheSameBoardAsTheWholeFileRankedWhateverTheNamesAtTheCut) {
    using Row = std::pair<std::string, std::string>;  // name bytes, bank text
    const std::string w29(29, 'W');
    const struct {
        const char* what;
        std::vector<Row> tied;
    } cases[] = {
        {"a leading blank", {{"Bob", "250"}, {"Cal", "250"}, {"Dan", "250"}, {"Eve", "250"}, {"Fay", "250"},
                             {"Gus", "250"}, {" Ann", "250"}, {" Hal", "250"}, {"Hal", "250"}, {" Gus", "250"}}},
        // A DEL shows as "^?", below the last's "_" though its raw byte is above it.
        {"control bytes", {{"A1", "250"}, {"A2", "250"}, {"A3", "250"}, {"A4", "250"}, {"A5", "250"},
                           {"Kim_", "250"}, {"Kim\x7f", "250"}, {"Kim\x01", "250"}, {"Zed\x01", "250"},
                           {"Kim^@", "250"}, {"Kim\x1f", "250"}, {std::string(29, 'Z') + "\x01", "250"}}},
        {"equal names on the cut", {{"A1", "250"}, {"A2", "250"}, {"A3", "250"}, {"A4", "250"}, {"A5", "250"},
                                    {"Lee", "250"}, {"Lee", "250"}, {"Lee", "250"}, {"Lee", "250"}}},
        {"names apart only after the eighth byte",
         {{"A1", "250"}, {"A2", "250"}, {"A3", "250"}, {"A4", "250"}, {"A5", "250"}, {"Maryanne B", "250"},
          {"Maryanne C", "250"}, {"Maryanne A", "250"}, {"Maryanne Ab", "250"}, {"Maryanne A", "250"}}},
        {"names of thirty bytes apart only at the last",
         {{"A1", "250"}, {"A2", "250"}, {"A3", "250"}, {"A4", "250"}, {"A5", "250"}, {w29 + "M", "250"},
          {w29 + "Z", "250"}, {w29 + "A", "250"}, {w29 + "M", "250"}, {w29, "250"}, {w29 + "\x7f", "250"},
          {w29 + "B", "250"}}},
        // Code page 437 bytes sort above every ASCII byte; 255 is no byte of a league name.
        {"code page 437 bytes", {{"A1", "250"}, {"A2", "250"}, {"A3", "250"}, {"A4", "250"}, {"A5", "250"},
                                 {"Jos\x82", "250"}, {"Josz", "250"}, {"Jos\xe9", "250"}, {"Jos\x81", "250"},
                                 {"\x9a" "ber", "250"}}},
        {"a byte 255", {{"A1", "250"}, {"A2", "250"}, {"A3", "250"}, {"A4", "250"}, {"A5", "250"},
                        {"Jos", "250"}, {"Zed\xff", "250"}, {"Jos\xff", "250"}, {"Zoe", "250"}}},
        {"banks of the last's value written otherwise",
         {{"A1", "250"}, {"A2", "250"}, {"A3", "250"}, {"A4", "250"}, {"A5", "250"}, {"Moe", " 250"},
          {"Zoe", "        250"}, {"Ann", "2.5E+02"}, {"Zed", "2.5E+02"}, {"Zip", "250.0"}, {"Zack", "  250  "}}},
        // Ranked above the tie at the cut, it becomes the tenth place: nobody at 250 is left.
        {"a higher bank and a later name", {{"A1", "250"}, {"A2", "250"}, {"A3", "250"}, {"A4", "250"},
                                            {"A5", "250"}, {"Moe", "250"}, {"Zara", "251"}, {"Zed", "250"}}},
        // Banks with a fraction about a last bank with one: 250.7 is above 250.5 whichever
        // way it is written, 250.25 below it.
        {"a last bank with a fraction", {{"A1", "250.5"}, {"A2", "250.5"}, {"A3", "250.5"}, {"A4", "250.5"},
                                         {"A5", "250.5"}, {"Moe", "250.5"}, {"Zed", " 250.7"}, {"Zoe", "250.7"},
                                         {"Ned", " 250.25"}, {"Lou", "250.25"}, {"Zack", " 250.5"}}},
        {"the last's own bank with an exponent",
         {{"A1", "250"}, {"A2", "250"}, {"A3", "250"}, {"A4", "250"}, {"A5", "250"}, {"Moe", "2.5E+02"},
          {"Zed", " 250"}, {"Ned", " 250"}, {"Zoe", "2.5E+02"}, {"Lou", "2.5E+02"}}},
    };
    for (const auto& c : cases) {
        std::vector<Row> rows;
        for (int top = 1; top <= 9; ++top) rows.push_back({"Top" + std::to_string(top), " 900"});
        rows.insert(rows.end(), c.tied.begin(), c.tied.end());
        std::string file;
        std::vector<LeagueEntry> whole;
        for (const auto& [name, bank] : rows) {
            file += Record(name, "12-01-2026", bank);
            // Each record as the league reads it in full, and all of them ranked at once.
            PlayerRecord record = DecodeRecord(Record(name, "12-01-2026", bank));
            LeagueEntry player;
            player.bank = Trimmed(record.bank);
            player.name = Trimmed(PrintableText(record.name));
            if (IsBankText(player.bank) && IsPlainName(player.name, kPlayerNameWidth)) whole.push_back(player);
        }
        RankedBoard expected = RankedPlaces(whole);
        ASSERT_GE(expected.rows.size(), kLeaguePlaces) << c.what;

        Bbs member("21:1/101");
        member.dir.Write("CRAPSUSR.DAT", file);
        CommandRun run = member.Run("send");
        ASSERT_EQ(run.status, CommandStatus::kDone) << c.what << ": " << run.line;
        std::string problem;
        Standings sent;
        ASSERT_EQ(DecodeStandings(member.dir.Read("out/craps-league/craps-21-1-101.lgs"), sent, problem), error::kNone)
            << c.what << ": " << problem;
        auto shown = [](const std::vector<LeagueEntry>& players) {
            std::vector<Row> named;
            for (const LeagueEntry& player : players) named.push_back({player.name, player.bank});
            return named;
        };
        EXPECT_EQ(shown(sent.players), shown(expected.rows)) << c.what;
        EXPECT_EQ(sent.leftOut.count, expected.leftOut.count) << c.what;
        EXPECT_EQ(sent.leftOut.bank, expected.leftOut.bank) << c.what;
    }
}

}  // namespace
}  // namespace craps
