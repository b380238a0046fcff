// Several copies of the door on one player file at once, as on a BBS with several nodes.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "common/numbers.h"
#include "game/player_file.h"
#include "game/scoreboard.h"
#include "tests/game_fixture.h"

namespace craps::testing {
namespace {

// The expected player counts in both tests are worked out from this number.
constexpr int kNodes = 8;

// Runs work in kNodes processes, each with a door of its own on the directory, started
// together; true when every one of them ended well.
bool OnEveryNode(const std::string& directory, const std::function<void(Door&, int)>& work) {
    // The pipe is a starting gate and carries no data. Every child blocks in read until the last
    // write end is closed, then all see end of file together. That is why each child closes its
    // own copy of gate[1] first; keeping it would leave the child waiting for itself.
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
            // No exception may leave the child, or it would go on running the parent's test code.
            // _exit ends it without the parent's exit handlers or buffered output.
            try {
                FakePlatform platform(directory);
                // Every node has the same date, April 1991, which makes the March records of the
                // hand-over test last month's.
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
        // A child killed by a signal counts as failed too. The wait comes first on each pass, so
        // all children are collected even after one has failed.
        allWell = allWell && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return allWell;
}

// Maps each name to how many records carry it and the bank of the last one. A partial record at
// the end is ignored here, so the caller checks the file's length itself.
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

TEST(PlayerFileNodes, EightNodesCreatingAndSavingLoseNoRecord) {
    TempDir dir;
    constexpr int kEach = 60;
    bool ok = OnEveryNode(dir.Path(), [](Door& door, int node) {
        // The first round creates the players and the second must find them again; a lost or
        // doubled record shows in the count or in the bank.
        for (int round = 0; round < 2; ++round) {
            for (int k = 0; k < kEach; ++k) {
                door.session.callerName = "Node " + std::to_string(node) + " player " + std::to_string(k);
                FindOrCreatePlayer(door);
                door.play.bank += static_cast<float>(node * 100 + k);
                SavePlayer(door);
            }
            // Everybody also comes in under one name at the same moment.
            door.session.callerName = "Everybody";
            FindOrCreatePlayer(door);
            SavePlayer(door);
        }
    });
    ASSERT_TRUE(ok);
    std::string bytes = dir.Read(kPlayerFile);
    EXPECT_EQ(bytes.size() % kRecordLength, 0u);
    auto players = Players(bytes);
    // 8 nodes with 60 players each, plus the one shared name: 481.
    EXPECT_EQ(players.size(), static_cast<std::size_t>(kNodes * kEach + 1));
    for (int node = 0; node < kNodes; ++node) {
        for (int k = 0; k < kEach; ++k) {
            auto found = players.find(PlayerKey("Node " + std::to_string(node) + " player " + std::to_string(k)));
            ASSERT_NE(found, players.end()) << node << " " << k;
            EXPECT_EQ(found->second.first, 1) << "filed once";
            // 250, then the node's amount added in each of the two rounds.
            EXPECT_EQ(found->second.second, 250 + 2 * static_cast<float>(node * 100 + k)) << node << " " << k;
        }
    }
    EXPECT_EQ(players[PlayerKey("Everybody")].first, 1);
}

TEST(PlayerFileNodes, EightNodesStartingTheNewMonthTogether) {
    TempDir dir;
    std::string march;
    // March 17 alone has 9000 and the others at most 49, so the champion is beyond doubt.
    for (int k = 0; k < 50; ++k)
        march += EncodeRecord({"March " + std::to_string(k), "03-31-1991", 1, NumberText(static_cast<float>(k == 17 ? 9000 : k))});
    dir.Write(kPlayerFile, march);
    bool ok = OnEveryNode(dir.Path(), [](Door& door, int node) {
        // Nodes may reach this at different moments, so one can already have saved its April
        // player while another is still handing over; that record must survive.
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
