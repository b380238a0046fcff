// Files that a hostile or unlucky sysop leaves: a player file whose first record is
// damaged, and FIFOs where the door's files should be. Nothing of the month is lost and
// no node hangs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

#include "game/player_record.h"
#include "game/month_hand_over.h"
#include "game/scoreboard.h"
#include "platform/keys.h"
#include "startup/entry.h"
#include "tests/support/game_fixture.h"

namespace craps::testing {
namespace {

std::string Record(const std::string& name, const std::string& date, const std::string& bank) {
    return EncodeRecord(PlayerRecord{name, date, 1, bank});
}

// Bytes that look like nothing, the same every run.
std::string NoiseBytes(std::size_t count) {
    std::string bytes;
    unsigned state = 12345;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += static_cast<char>(state >> 16);
    }
    return bytes;
}

class DamagedPlayerFile : public GameTest {};

TEST_F(DamagedPlayerFile, OnlyARealDateOfAnotherMonthHandsTheMonthOver) {
    const std::string ann = Record("Ann", "03-02-1991", " 900");
    const std::string rest = Record("Bob", "03-03-1991", " 300");
    std::string nulDate = ann;
    nulDate.replace(kNameWidth, kDateWidth, std::string(kDateWidth, '\0'));
    std::string badDate = ann;
    badDate.replace(kNameWidth, kDateWidth, "13-45-2026");
    std::string feb30 = ann;
    feb30.replace(kNameWidth, kDateWidth, "02-30-1991");
    const struct {
        const char* what;
        std::string file;
        bool handedOver;
        std::string champion;  // CHAMP.DAT after the visit
    } cases[] = {
        {"a date of ten NUL bytes", nulDate + rest, false, "Computer\r\n"},
        {"a file of random bytes", NoiseBytes(3 * kRecordLength), false, "Computer\r\n"},
        {"the date 13-45-2026", badDate + rest, false, "Computer\r\n"},
        {"the date 02-30-1991", feb30 + rest, false, "Computer\r\n"},
        // The clock says March 1991: February's file is handed over and kept.
        {"a real date of another month", Record("Ann", "02-20-1991", " 900") + Record("Bob\x01\x1b", "02-21-1991", " 950"),
         true, "Bob^A^[" + std::string(kNameWidth - 5, ' ') + "\r\n"},  // the name's controls made printable
    };
    for (const auto& c : cases) {
        TempDir folder;
        FakePlatform fake(folder.Path());
        fake.clock.Set(1991, 3, 15, 10, 0, 0);
        Door visit(fake);
        folder.Write(kPlayerFile, c.file);
        folder.Write(kChampionFile, "Computer\r\n");
        std::optional<ExitStatus> status = RunToEnd([&] { MonthlyHandOver(visit); });
        if (c.handedOver) {
            EXPECT_EQ(status, std::nullopt) << c.what;
            EXPECT_EQ(folder.Read(kPlayerFile), "") << c.what;
            EXPECT_EQ(folder.Read("CRAPSUSR.1991-02"), c.file) << c.what;
        } else {
            EXPECT_EQ(status, ExitStatus::kFailure) << c.what;
            EXPECT_EQ(folder.Read(kPlayerFile), c.file) << c.what << ": no byte of the month is lost";
            EXPECT_FALSE(folder.Exists("CRAPSUSR.1991-02")) << c.what;
            std::string log = folder.Read("door.ERR");
            EXPECT_NE(log.find("player file CRAPSUSR.DAT: record 1 has the date"), std::string::npos) << log;
            EXPECT_NE(log.find("ERROR 63 "), std::string::npos) << log;
        }
        EXPECT_EQ(folder.Read(kChampionFile), c.champion) << c.what;
    }
}

// A FIFO in place of each file the door opens: the visit ends at once, through the
// refusal or the error handler as a file that cannot be read does, with a line that says
// what the name is.
TEST(FifoInPlace, OfEveryFileEndsTheVisitAtOnceAndSaysWhatItIs) {
    const struct {
        const char* name;
        const char* argument;
        ExitStatus status;
        const char* line;  // the start of the sysop's line
    } cases[] = {
        {"craps.cfg", "craps.cfg", ExitStatus::kFailure, "configuration file craps.cfg (a FIFO, not a file)"},
        {"DOOR.SYS", "craps.cfg", ExitStatus::kFailure, "DOOR.SYS drop file DOOR.SYS (a FIFO, not a file)"},
        {"CRAPSUSR.DAT", "craps.cfg", ExitStatus::kFailure, "Please notify SYSOP"},
        {"CHAMP.DAT", "craps.cfg", ExitStatus::kFailure, "Please notify SYSOP"},
        {"SCORES.TXT", "craps.cfg", ExitStatus::kFailure, "Please notify SYSOP"},
        {"SCORES.ANS", "craps.cfg", ExitStatus::kFailure, "Please notify SYSOP"},
        {"door.ERR", "craps.cfg", ExitStatus::kFailure, "VORMISTADE CRAPS: the error log door.ERR could not be"},
        {"CRAPS.LOG", "LOCAL", ExitStatus::kSysopKick, "The visit log CRAPS.LOG could not be written"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteRemoteVisitFiles(dir, "NG");
        if (std::string(c.name) == "door.ERR") std::filesystem::create_directory(dir.File(kPlayerFile));
        std::filesystem::remove(dir.File(c.name));
        ASSERT_EQ(::mkfifo(dir.File(c.name).c_str(), 0644), 0);
        FakePlatform platform(dir.Path());
        Door door(platform);
        // A visit that nothing stops ends when the sysop presses F10.
        platform.PressLocal(SpecialKey(scan::kF10), 30);
        if (std::string(c.argument) == "LOCAL")
            platform.TypeLocal("n\r\r", 1);
        else
            platform.CallerTypes("n\r\rq\r", 1);  // the closing sequence reads and writes the rest
        auto started = std::chrono::steady_clock::now();
        std::optional<ExitStatus> status;
        try {
            RunDoor(door, c.argument);
        } catch (const VisitEnded& ended) {
            status = ended.status;
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
        bool said = false;
        for (const std::string& warning : platform.warnings) said = said || warning.rfind(c.line, 0) == 0;
        EXPECT_TRUE(said) << c.name << ": " << ::testing::PrintToString(platform.warnings);
        bool named = false;
        for (const std::string& warning : platform.warnings) named = named || warning.find("FIFO") != std::string::npos;
        if (std::string(c.name) != "door.ERR" && std::string(c.name) != "CRAPS.LOG") {
            EXPECT_TRUE(named) << c.name;
        }
    }
}

}  // namespace
}  // namespace craps::testing
