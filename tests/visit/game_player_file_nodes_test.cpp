// Several copies of the door on one player file at once, as on a BBS with several nodes.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>

#include "common/numbers.h"
#include "game/month_hand_over.h"
#include "game/player_file.h"
#include "game/scoreboard.h"
#include "tests/support/game_fixture.h"

namespace craps::testing {
namespace {

constexpr int kNodes = 8;

// Runs work in kNodes processes, each with a door of its own on the directory, started
// together; true when every one of them ended well.
bool OnEveryNode(const std::string& directory, const std::function<void(Door&, int)>& work) {
    int gate[2];
    if (::pipe(gate) != 0) return false;
    std::vector<pid_t> children;
    for (int node = 0; node < kNodes; ++node) {
        pid_t child = ::fork();
        if (child < 0) return false;
        if (child == 0) {
            ::close(gate[1]);
            char byte;
            (void)!::read(gate[0], &byte, 1);  // returns when the parent opens the gate
            int status = 0;
            try {
                FakePlatform platform(directory);
                platform.clock.Set(1991, 4, 2, 9, 0, 0);
                Door door(platform);
                door.session.isLocal = true;
                work(door, node);
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(child);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    bool allWell = true;
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        allWell = allWell && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return allWell;
}

std::map<std::string, std::pair<int, float>> Players(const std::string& bytes) {
    std::map<std::string, std::pair<int, float>> players;
    for (std::size_t at = 0; at + kRecordLength <= bytes.size(); at += kRecordLength) {
        PlayerRecord record = DecodeRecord(bytes.substr(at, kRecordLength));
        auto& entry = players[record.name];
        ++entry.first;
        entry.second = NumberValue(record.bank);
    }
    return players;
}

// The clock every node shares: 31 March 1991 until the month turns, which the test makes
// happen for all nodes at once by creating a file.
class TurningClock : public Clock {
public:
    explicit TurningClock(std::string turnedFile) : turnedFile_(std::move(turnedFile)) {}
    LocalTime Now() override {
        bool april = ::access(turnedFile_.c_str(), F_OK) == 0;
        clock_.Set(1991, april ? 4 : 3, april ? 1 : 31, april ? 0 : 23, april ? 0 : 59, 30);
        return clock_.Now();
    }

private:
    std::string turnedFile_;
    FakeClock clock_;
};

class TurningPlatform : public FakePlatform {
public:
    TurningPlatform(const std::string& directory, const std::string& turnedFile)
        : FakePlatform(directory), turningClock(turnedFile) {}
    Clock& TheClock() override { return turningClock; }
    TurningClock turningClock;
};

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }
void Touch(const std::string& path) { ::close(::open(path.c_str(), O_WRONLY | O_CREAT, 0644)); }

std::string NodePlayer(int node, int k) { return "Node " + std::to_string(node) + " player " + std::to_string(k); }
float NodeAmount(int node, int k) { return static_cast<float>(node * 100 + k); }

// Eight nodes each file 500 new players and save each three times. Part-way through,
// node 0 sees the month turn and hands it over; from then on every node starts each
// visit with the hand-over check, as a door started in the new month does, while visits
// begun in March are still saving.
TEST(PlayerFileNodes, EightNodesFilingAndSavingOverTheTurnOfTheMonthLoseNoRecord) {
    TempDir dir;
    constexpr int kEach = 500;
    constexpr int kSaves = 3;
    const std::string turned = dir.File("month-turned");
    const std::string handedOver = dir.File("handed-over");
    // Last month's file: its richest player is the champion to be.
    std::string march;
    for (int k = 0; k < 40; ++k)
        march += EncodeRecord({"March " + std::to_string(k), "03-30-1991", 1, NumberText(k == 17 ? 9000.0f : 100.0f + static_cast<float>(k))});
    dir.Write(kPlayerFile, march);

    // Each node notes for each of its players whether its last save came after the
    // hand-over (it must be in the file), before the month turned (it must not), or in
    // between (either).
    bool ok = OnEveryNode(dir.Path(), [&](Door&, int node) {
        TurningPlatform platform(dir.Path(), turned);
        Door door(platform);
        door.session.isLocal = true;
        std::string notes;
        for (int k = 0; k < kEach; ++k) {
            if (node == 0 && k == kEach / 2) {
                Touch(turned);
                MonthlyHandOver(door);
                Touch(handedOver);
            }
            if (Exists(turned)) MonthlyHandOver(door);
            door.session.callerName = NodePlayer(node, k);
            FindOrCreatePlayer(door);
            char fate = '?';
            for (int save = 0; save < kSaves; ++save) {
                bool last = save == kSaves - 1;
                if (last && Exists(handedOver)) fate = 'Y';
                door.play.bank += NodeAmount(node, k);
                SavePlayer(door);
                if (last && fate == '?' && !Exists(turned)) fate = 'N';
            }
            notes += fate;
        }
        std::ofstream(dir.File("node-" + std::to_string(node))) << notes;
    });
    ASSERT_TRUE(ok);

    std::string bytes = dir.Read(kPlayerFile);
    EXPECT_EQ(bytes.size() % kRecordLength, 0u) << "no torn record";
    std::map<std::string, int> copies;
    std::map<std::string, PlayerRecord> records;
    for (std::size_t at = 0; at + kRecordLength <= bytes.size(); at += kRecordLength) {
        PlayerRecord record = DecodeRecord(bytes.substr(at, kRecordLength));
        ++copies[record.name];
        records[record.name] = record;
        EXPECT_EQ(record.date, "04-01-1991") << record.name << ": only this month's players";
    }
    int expected = 0, uncertain = 0, found = 0, lost = 0, stray = 0;
    for (int node = 0; node < kNodes; ++node) {
        std::string notes = dir.Read("node-" + std::to_string(node));
        ASSERT_EQ(notes.size(), static_cast<std::size_t>(kEach));
        for (int k = 0; k < kEach; ++k) {
            std::string key = PlayerKey(NodePlayer(node, k));
            int count = copies.count(key) ? copies[key] : 0;
            char fate = notes[static_cast<std::size_t>(k)];
            if (fate == 'Y') ++expected;
            if (fate == '?') ++uncertain;
            if (count > 0) ++found;
            if (fate == 'Y' && count == 0) ++lost;
            if (fate == 'N' && count > 0) ++stray;
            EXPECT_LE(count, 1) << key << ": filed once";
            if (count > 0) {
                // The bank of every save: 250, then the amount added at each of them.
                EXPECT_EQ(NumberValue(records[key].bank), 250 + kSaves * NodeAmount(node, k)) << key;
                copies.erase(key);
            }
        }
        if (node == 0) {
            // It handed over between two of its own players.
            EXPECT_EQ(notes.substr(0, kEach / 2), std::string(kEach / 2, 'N'));
            EXPECT_EQ(notes.substr(kEach / 2), std::string(kEach / 2, 'Y'));
        }
    }
    std::cout << "records expected " << expected << " (and " << uncertain << " saved while the month turned), found "
              << found << ", lost " << lost << "\n";
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(stray, 0) << "players saved before the month turned belong to last month";
    EXPECT_GE(expected, kEach / 2);
    EXPECT_TRUE(copies.empty()) << copies.size() << " records of nobody, first: " << copies.begin()->first;
    EXPECT_EQ(dir.Read(kChampionFile), PlayerKey("March 17") + "\r\n") << "handed over once, to last month's best";
}

// A visit begun on the last evening of March saves after another node has handed the
// month over: its record goes into the new file under the new date, so that the next
// start in April finds an April file and does not hand over a second time.
TEST(PlayerFileNodes, AVisitFromLastMonthSavedAfterTheHandOverIsFiledUnderToday) {
    TempDir dir;
    dir.Write(kPlayerFile, EncodeRecord({"Rich Rita", "03-02-1991", 1, " 9000"}));
    FakePlatform lateNode(dir.Path()), morningNode(dir.Path());
    Door late(lateNode), morning(morningNode);
    late.session.isLocal = morning.session.isLocal = true;
    late.session.playsPerDay = "3";
    lateNode.clock.Set(1991, 3, 31, 23, 50, 0);
    late.session.callerName = "Night Owl";
    MonthlyHandOver(late);
    FindOrCreatePlayer(late);
    ApplyDailyLimit(late);
    late.play.bank = 400;

    morningNode.clock.Set(1991, 4, 1, 0, 5, 0);
    lateNode.clock.Set(1991, 4, 1, 0, 10, 0);
    MonthlyHandOver(morning);
    SavePlayer(late);
    PlayerRecord saved = DecodeRecord(dir.Read(kPlayerFile));
    EXPECT_EQ(saved.name, PlayerKey("Night Owl"));
    EXPECT_EQ(saved.date, "04-01-1991");
    EXPECT_EQ(saved.plays, 1);
    EXPECT_EQ(NumberValue(saved.bank), 400);

    morningNode.clock.Set(1991, 4, 1, 0, 15, 0);
    MonthlyHandOver(morning);
    EXPECT_EQ(dir.Read(kPlayerFile).size(), kRecordLength) << "not handed over again";
    EXPECT_EQ(dir.Read(kChampionFile), PlayerKey("Rich Rita") + "\r\n");
}

// The same new callers arriving on every node at once: each is filed once, and every node
// finds them at the same record. A lookup that let another node in between its scan and
// its append would file a caller twice, or two callers at one place.
TEST(PlayerFileNodes, EightNodesFilingTheSameNewCallersFileEachOnce) {
    TempDir dir;
    constexpr int kCallers = 200;
    bool ok = OnEveryNode(dir.Path(), [&](Door& door, int node) {
        std::string numbers;
        for (int k = 0; k < kCallers; ++k) {
            door.session.callerName = "Caller " + std::to_string(k);
            FindOrCreatePlayer(door);
            numbers += std::to_string(door.play.recordNumber) + "\n";
        }
        std::ofstream(dir.File("node-" + std::to_string(node))) << numbers;
    });
    ASSERT_TRUE(ok);

    std::string bytes = dir.Read(kPlayerFile);
    EXPECT_EQ(bytes.size(), kCallers * kRecordLength) << "one record for each caller";
    std::map<std::string, long> filedAt;
    for (std::size_t at = 0; at + kRecordLength <= bytes.size(); at += kRecordLength)
        filedAt.emplace(DecodeRecord(bytes.substr(at, kRecordLength)).name, static_cast<long>(at / kRecordLength) + 1);
    EXPECT_EQ(filedAt.size(), static_cast<std::size_t>(kCallers)) << "no caller filed twice";
    for (int node = 0; node < kNodes; ++node) {
        std::istringstream numbers(dir.Read("node-" + std::to_string(node)));
        int astray = 0;
        std::string first;
        for (int k = 0; k < kCallers; ++k) {
            long number = 0;
            ASSERT_TRUE(numbers >> number) << "node " << node;
            std::string key = PlayerKey("Caller " + std::to_string(k));
            if (filedAt.count(key) && filedAt[key] == number) continue;
            if (astray++ == 0) first = key + " at record " + std::to_string(number);
        }
        EXPECT_EQ(astray, 0) << "node " << node << " found callers elsewhere than the file holds them, first "
                             << first;
    }
}

TEST(PlayerFileNodes, EightNodesStartingTheNewMonthTogether) {
    TempDir dir;
    std::string march;
    for (int k = 0; k < 50; ++k)
        march += EncodeRecord({"March " + std::to_string(k), "03-31-1991", 1, NumberText(static_cast<float>(k == 17 ? 9000 : k))});
    dir.Write(kPlayerFile, march);
    bool ok = OnEveryNode(dir.Path(), [](Door& door, int node) {
        MonthlyHandOver(door);
        door.session.callerName = "April " + std::to_string(node);
        FindOrCreatePlayer(door);
        door.play.bank = 300;
        SavePlayer(door);
    });
    ASSERT_TRUE(ok);
    auto players = Players(dir.Read(kPlayerFile));
    EXPECT_EQ(players.size(), static_cast<std::size_t>(kNodes)) << "only this month's callers, none lost";
    for (int node = 0; node < kNodes; ++node) EXPECT_EQ(players[PlayerKey("April " + std::to_string(node))].second, 300);
    EXPECT_EQ(dir.Read(kChampionFile), PlayerKey("March 17") + "\r\n");
}

}  // namespace
}  // namespace craps::testing
