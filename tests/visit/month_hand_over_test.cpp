// The month's change against the clock: a first record of an earlier month, this year's
// or an earlier year's, hands the month over; one of a later month (a clock set wrong, a
// damaged record) stops the visit and changes nothing; an archive of the month is never
// written over. Every file of the folder is read back after each visit.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "game/player_record.h"
#include "game/scoreboard.h"
#include "platform/ascii_text.h"
#include "platform/keys.h"
#include "startup/entry.h"
#include "terminal/visit_record.h"
#include "tests/support/door_fixture.h"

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

// A month handed over a second time (the sysop brought its archive back as the player
// file and a later month began, or a copy of last year's month of the same name stands)
// goes under the next free name; no archive, and nothing a link in the way points to,
// is written over.
TEST(MonthHandOver, AnArchiveOutlivesASecondHandOverOfItsMonth) {
    TempDir dir, outside;
    WriteRemoteVisitFiles(dir, "NG");
    const std::string february = Record("Ann", "02-10-2027", " 900") + Record("Bob", "02-11-2027", " 300");
    dir.Write(kPlayerFile, february);
    dir.Write("CRAPSUSR.2027-02", "kept by hand");

    ASSERT_EQ(VisitOn(dir, {2027, 3, 1}), ExitStatus::kSysopKick);
    EXPECT_EQ(dir.Read("CRAPSUSR.2027-02"), "kept by hand");
    EXPECT_EQ(dir.Read("CRAPSUSR.2027-02.1"), february);

    // Brought back, and handed over once more, past a link that someone left in the way.
    fs::copy_file(dir.File("CRAPSUSR.2027-02.1"), dir.File(kPlayerFile), fs::copy_options::overwrite_existing);
    fs::create_symlink(outside.File("elsewhere"), dir.File("CRAPSUSR.2027-02.2"));
    ASSERT_EQ(VisitOn(dir, {2027, 4, 1}), ExitStatus::kSysopKick);
    EXPECT_EQ(dir.Read("CRAPSUSR.2027-02"), "kept by hand");
    EXPECT_EQ(dir.Read("CRAPSUSR.2027-02.1"), february);
    EXPECT_EQ(fs::read_symlink(dir.File("CRAPSUSR.2027-02.2")), outside.File("elsewhere"));
    EXPECT_EQ(dir.Read("CRAPSUSR.2027-02.3"), february);
    EXPECT_TRUE(fs::is_empty(outside.Path())) << "nothing written through the link";
    EXPECT_EQ(dir.Read(kChampionFile), PlayerKey("Ann") + "\r\n");
}

}  // namespace
}  // namespace craps::testing
