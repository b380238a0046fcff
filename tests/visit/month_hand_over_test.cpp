// The month's change against the clock: a first record of an earlier month, this year's
// or an earlier year's, hands the month over; one of a later month (a clock set wrong, a
// damaged record) stops the visit and changes nothing; an archive of the month is never
// written over. Every file of the folder is read back after each visit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "game/month_hand_over.h"
#include "game/player_record.h"
#include "game/scoreboard.h"
#include "platform/ascii_text.h"
#include "platform/keys.h"
#include "startup/entry.h"
#include "terminal/visit_record.h"
#include "tests/support/door_fixture.h"
#include "tests/support/watched_files.h"

namespace craps::testing {
namespace {

namespace fs = std::filesystem;

std::string Record(const std::string& name, const std::string& date, const std::string& bank) {
    return EncodeRecord(PlayerRecord{name, date, 1, bank});
}

// Every file of the folder and its bytes; a link as where it leads.
std::map<std::string, std::string> FolderBytes(const TempDir& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        std::string name = entry.path().filename().string();
        files[name] = fs::is_symlink(entry.path()) ? "link to " + fs::read_symlink(entry.path()).string()
                                                    : dir.Read(name);
    }
    return files;
}

struct Today {
    int year, month, day;
};

// A remote visit on the day: the caller answers the ANSI question and the title, and the
// sysop ends the visit with F10 at the menu, so that nothing but the start writes.
std::optional<ExitStatus> VisitOn(const TempDir& dir, Today today) {
    FakePlatform platform(dir.Path());
    platform.clock.Set(today.year, today.month, today.day, 10, 0, 0);
    Door door(platform);
    platform.CallerTypes("n\r\r", 1);
    platform.PressLocal(SpecialKey(scan::kF10), 30);
    try {
        RunDoor(door, "craps.cfg");
    } catch (const VisitEnded& ended) {
        return ended.status;
    }
    return std::nullopt;
}

// The visit log's line of the last visit: how it ended.
std::string EndWordOf(const std::string& log) {
    std::vector<std::string> lines = TextLines(log);
    if (lines.empty()) return {};
    std::string last = lines.back();
    std::size_t tab = last.rfind('\t');
    std::size_t before = last.rfind('\t', tab - 1);
    return last.substr(before + 1, tab - before - 1);
}

TEST(MonthHandOver, TheFirstRecordsMonthAgainstTodaysDecides) {
    const std::string janeToday = "Jane Caller";
    const struct {
        const char* what;
        Today today;
        const char* firstDate;  // record 1's; the other records are of the same month
        const char* archive;    // where the month goes, or "" when it stays
        const char* problem;    // when the visit stops: door.ERR's line after the entry
    } cases[] = {
        {"an earlier month this year", {2027, 3, 15}, "02-28-2027", "CRAPSUSR.2027-02", ""},
        {"the same month last year", {2026, 12, 20}, "12-15-2025", "CRAPSUSR.2025-12", ""},
        {"a later month of last year", {2027, 3, 15}, "11-30-2026", "CRAPSUSR.2026-11", ""},
        {"this month", {2027, 3, 15}, "03-01-2027", "", ""},
        {"next month", {2027, 3, 15}, "04-01-2027", "",
         "record 1 has the date \"04-01-2027\", later than today, 03-15-2027: the clock is wrong or the file is "
         "damaged; nothing was changed"},
        {"next year, over the new year", {2026, 12, 20}, "01-05-2027", "",
         "record 1 has the date \"01-05-2027\", later than today, 12-20-2026: the clock is wrong or the file is "
         "damaged; nothing was changed"},
        {"next year, an earlier month", {2027, 3, 15}, "01-10-2028", "",
         "record 1 has the date \"01-10-2028\", later than today, 03-15-2027: the clock is wrong or the file is "
         "damaged; nothing was changed"},
        {"the same month next year", {2027, 3, 15}, "03-02-2028", "",
         "record 1 has the date \"03-02-2028\", later than today, 03-15-2027: the clock is wrong or the file is "
         "damaged; nothing was changed"},
        {"a damaged date", {2027, 3, 15}, "03-32-2027", "",
         "record 1 has the date \"03-32-2027\", which is no date; nothing was changed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteRemoteVisitFiles(dir, "NG");
        const std::string others = std::string(c.firstDate).substr(0, 2) + "-02" + std::string(c.firstDate).substr(5);
        const std::string month = Record("Ann", c.firstDate, " 900") + Record("Bob", others, " 950") +
                                  Record("Cyd", others, "0");
        dir.Write(kPlayerFile, month);
        dir.Write(kChampionFile, "Old Champ\r\n");
        dir.Write("SCORES.ANS", "old ansi board");
        dir.Write("SCORES.TXT", "old plain board");
        std::map<std::string, std::string> expected = FolderBytes(dir);

        std::optional<ExitStatus> status = VisitOn(dir, c.today);
        std::map<std::string, std::string> after = FolderBytes(dir);
        char today[16];
        std::snprintf(today, sizeof today, "%02d-%02d-%04d", c.today.month, c.today.day, c.today.year);
        const std::string jane = EncodeRecord(PlayerRecord{PlayerKey(janeToday), today, 0, " 250"});
        if (*c.problem != '\0') {
            EXPECT_EQ(status, ExitStatus::kFailure);
            std::vector<std::string> log = TextLines(after["door.ERR"]);
            ASSERT_EQ(log.size(), 4u) << after["door.ERR"];
            EXPECT_EQ(log[0], "VORMISTADE CRAPS ERROR 63 ");
            EXPECT_EQ(log[1], "at line 25010 ");
            EXPECT_EQ(log[2].rfind(std::string("on ") + today + " at ", 0), 0u) << log[2];
            EXPECT_EQ(log[3], std::string("VORMISTADE CRAPS: player file CRAPSUSR.DAT: ") + c.problem);
            EXPECT_EQ(EndWordOf(after["CRAPS.LOG"]), "failure");
            after.erase("door.ERR");
        } else {
            EXPECT_EQ(status, ExitStatus::kSysopKick);
            EXPECT_EQ(EndWordOf(after["CRAPS.LOG"]), "sysop-kick");
            if (*c.archive != '\0') {
                // The month kept whole, its richest player the champion, and the new month
                // begun with the caller alone; the boards go until a visit writes them.
                expected[c.archive] = month;
                expected[kChampionFile] = PlayerKey("Bob") + "\r\n";
                expected[kPlayerFile] = jane;
                expected.erase("SCORES.ANS");
                expected.erase("SCORES.TXT");
            } else {
                expected[kPlayerFile] = month + jane;
            }
        }
        after.erase("CRAPS.LOG");
        // The nodes' claims on the players in the door: a lock file with nothing in it.
        EXPECT_EQ(after["CRAPSUSR.LCK"], "");
        after.erase("CRAPSUSR.LCK");
        EXPECT_EQ(after, expected);
    }
}

// The month's archives in the folder, by name, and their bytes (not the unfinished copies
// that a node killed while writing one leaves behind).
std::map<std::string, std::string> Archives(const TempDir& dir, const std::string& month) {
    std::map<std::string, std::string> archives;
    for (const auto& [name, bytes] : FolderBytes(dir))
        if (name.rfind("CRAPSUSR." + month, 0) == 0) archives[name] = bytes;
    return archives;
}

// A month handed over a second time (the sysop brought its archive back as the player
// file and a later month began, or a copy of the month stands) goes under the next free
// name, says so in door.ERR and leaves the champion alone; no archive, and nothing a link
// in the way points to, is written over, and a month already kept byte for byte is not
// kept twice.
TEST(MonthHandOver, AnArchiveOutlivesASecondHandOverOfItsMonth) {
    TempDir dir, outside;
    WriteRemoteVisitFiles(dir, "NG");
    const std::string february = Record("Ann", "02-10-2027", " 900") + Record("Bob", "02-11-2027", " 300");
    dir.Write(kPlayerFile, february);
    dir.Write("CRAPSUSR.2027-02", "kept by hand");

    dir.Write(kChampionFile, "Real Champ\r\n");

    ASSERT_EQ(VisitOn(dir, {2027, 3, 1}), ExitStatus::kSysopKick);
    EXPECT_EQ(dir.Read("CRAPSUSR.2027-02"), "kept by hand");
    EXPECT_EQ(dir.Read("CRAPSUSR.2027-02.1"), february);
    // A month handed over before keeps the champion its first hand-over wrote.
    EXPECT_EQ(dir.Read(kChampionFile), "Real Champ\r\n");
    EXPECT_NE(dir.Read("door.ERR").find("CRAPSUSR.2027-02.1 holds a second hand-over of the month 2027-02, whose "
                                        "first is in CRAPSUSR.2027-02"),
              std::string::npos);

    // Brought back as it was and handed over once more: the month is in .1 already, byte
    // for byte, and no copy of it is made.
    fs::copy_file(dir.File("CRAPSUSR.2027-02.1"), dir.File(kPlayerFile), fs::copy_options::overwrite_existing);
    ASSERT_EQ(VisitOn(dir, {2027, 4, 1}), ExitStatus::kSysopKick);
    EXPECT_EQ(Archives(dir, "2027-02"), (std::map<std::string, std::string>{{"CRAPSUSR.2027-02", "kept by hand"},
                                                                            {"CRAPSUSR.2027-02.1", february}}));

    // Brought back with a player more, past a link that someone left in the way.
    const std::string more = february + Record("Cyd", "02-12-2027", " 100");
    dir.Write(kPlayerFile, more);
    fs::create_symlink(outside.File("elsewhere"), dir.File("CRAPSUSR.2027-02.2"));
    ASSERT_EQ(VisitOn(dir, {2027, 5, 1}), ExitStatus::kSysopKick);
    EXPECT_EQ(dir.Read("CRAPSUSR.2027-02"), "kept by hand");
    EXPECT_EQ(dir.Read("CRAPSUSR.2027-02.1"), february);
    EXPECT_EQ(fs::read_symlink(dir.File("CRAPSUSR.2027-02.2")), outside.File("elsewhere"));
    EXPECT_EQ(dir.Read("CRAPSUSR.2027-02.3"), more);
    EXPECT_TRUE(fs::is_empty(outside.Path())) << "nothing written through the link";
    EXPECT_EQ(dir.Read(kChampionFile), "Real Champ\r\n");
}

// The hand-over of February on 1 March, stopped at each file call in turn, by kill -9 or
// by the call failing as on a full disk; then the next visit. The first hand-over of a
// month leaves one archive, the month byte for byte, and its champion; a second hand-over
// of a month (the clock set back after the first) leaves its own archive beside the
// first, a line in door.ERR, and the first one's champion. So at every stop.
TEST(MonthHandOver, StoppedAtAnyFileCallItLeavesOneArchiveOfTheMonthAndTheRightChampion) {
    const std::string february = Record("Ann", "02-10-2027", " 900") + Record("Bob", "02-11-2027", " 950") +
                                 Record("Cyd", "02-12-2027", "0");
    // The real month, handed over already, and two days of February played again on a
    // clock set back to them.
    const std::string realFebruary = Record("Dee", "02-03-2027", " 5000") + Record("Eve", "02-04-2027", " 300");
    const std::string replayed = Record("Fay", "02-27-2027", " 260");
    const struct {
        const char* what;
        std::map<std::string, std::string> before;  // besides the visit's files
        std::map<std::string, std::string> archives;
        std::string champion;
        bool noted;  // door.ERR tells of a second hand-over
    } scenarios[] = {
        {"the month's first hand-over",
         {{kPlayerFile, february}, {kChampionFile, "Old Champ\r\n"}},
         {{"CRAPSUSR.2027-02", february}},
         PlayerKey("Bob") + "\r\n",
         false},
        {"a second hand-over after the clock was set back",
         {{kPlayerFile, replayed}, {"CRAPSUSR.2027-02", realFebruary}, {kChampionFile, PlayerKey("Dee") + "\r\n"}},
         {{"CRAPSUSR.2027-02", realFebruary}, {"CRAPSUSR.2027-02.1", replayed}},
         PlayerKey("Dee") + "\r\n",
         true},
    };
    const std::string jane = EncodeRecord(PlayerRecord{PlayerKey("Jane Caller"), "03-01-2027", 0, " 250"});
    for (const auto& scenario : scenarios) {
        for (bool kill : {true, false}) {
            bool stoppedOnce = false;
            for (int stop = 1;; ++stop) {
                SCOPED_TRACE(std::string(scenario.what) + (kill ? ", killed at call " : ", failing at call ") +
                             std::to_string(stop));
                TempDir dir;
                WriteRemoteVisitFiles(dir, "NG");
                for (const auto& [name, bytes] : scenario.before) dir.Write(name, bytes);
                dir.Write("SCORES.ANS", "old ansi board");
                dir.Write("SCORES.TXT", "old plain board");

                int calls = 0;
                std::string stoppedAt;
                auto hook = [&](const std::string& call, const std::string& name) {
                    if (++calls != stop) return 0;
                    stoppedAt = call + " " + name;
                    if (kill) ::raise(SIGKILL);
                    return FileErrorCode(ENOSPC);
                };
                auto handOver = [&] {
                    WatchedPlatform platform(dir.Path(), hook);
                    platform.clock.Set(2027, 3, 1, 9, 0, 0);
                    Door door(platform);
                    door.session.ansiScoreboardFile = "SCORES.ANS";
                    door.session.plainScoreboardFile = "SCORES.TXT";
                    try {
                        MonthlyHandOver(door);
                    } catch (const VisitEnded&) {
                    }
                };
                bool stopped = false;
                if (kill) {
                    pid_t node = ::fork();
                    if (node == 0) {
                        handOver();
                        ::_exit(0);
                    }
                    int status = 0;
                    ::waitpid(node, &status, 0);
                    stopped = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
                } else {
                    handOver();
                    stopped = !stoppedAt.empty();
                }
                // Past the last call: the hand-over ran to its end, which the loop has
                // checked as well by now.
                if (!stopped) break;
                stoppedOnce = true;

                ASSERT_EQ(VisitOn(dir, {2027, 3, 1}), ExitStatus::kSysopKick) << dir.Read("door.ERR");
                EXPECT_EQ(Archives(dir, "2027-02"), scenario.archives);
                EXPECT_EQ(dir.Read(kChampionFile), scenario.champion);
                EXPECT_EQ(dir.Read(kPlayerFile), jane);
                EXPECT_FALSE(dir.Exists("SCORES.ANS"));
                std::string notes;
                for (const std::string& line : TextLines(dir.Exists("door.ERR") ? dir.Read("door.ERR") : ""))
                    if (line.find("second hand-over") != std::string::npos) notes = line;
                // A disk too full for door.ERR's line loses the line, and only that.
                if (scenario.noted && !(!kill && stoppedAt == "Append door.ERR")) {
                    EXPECT_EQ(notes, "VORMISTADE CRAPS: month's archive CRAPSUSR.2027-02.1 holds a second hand-over "
                                     "of the month 2027-02, whose first is in CRAPSUSR.2027-02; CHAMP.DAT keeps that "
                                     "one's champion. Was the clock set back?");
                } else {
                    EXPECT_EQ(notes, "");
                }
            }
            EXPECT_TRUE(stoppedOnce) << scenario.what;
        }
    }
}

}  // namespace
}  // namespace craps::testing
