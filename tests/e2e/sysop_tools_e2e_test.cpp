// The sysop's tools on the built door: `craps players` changing the player file while
// eight nodes play, and a caller warned a minute before the sysop's idle limit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/door_fixture.h"
#include "tests/support/door_process.h"
#include "tests/support/shell.h"
#include "tests/support/visit_prompts.h"

namespace craps::testing {
namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// A record as the door keeps it, made here from its bytes: the test must not lean on the
// door's own codec to check the door's file.
std::string RecordBytes(const std::string& name, const std::string& date, float plays, const std::string& bank) {
    char playBytes[4];
    std::memcpy(playBytes, &plays, 4);
    return Padded(name, 30) + date + std::string(playBytes, 4) + Padded(bank, 15);
}

std::string Today() {
    std::time_t now = std::time(nullptr);
    char text[16];
    std::strftime(text, sizeof text, "%m-%d-%Y", std::localtime(&now));
    return text;
}

std::string DoorSys(const std::string& name) {
    std::string bytes;
    for (int line = 1; line <= 20; ++line)
        bytes += std::string(line == 1    ? "COM1:"
                             : line == 2  ? "38400"
                             : line == 3  ? "8"
                             : line == 10 ? name.c_str()
                             : line == 19 ? "60"
                             : line == 20 ? "NG"
                                          : "") +
                 "\r\n";
    return bytes;
}

std::string Configuration(const std::string& dropFile) {
    return "The Pit BBS\r\nJohn\r\nSysop\r\n" + dropFile + "\r\nDOOR.SYS\r\nSCORES.TXT\r\nSCORES.ANS\r\n999\r\nNO\r\n";
}

// `craps players WORDS` in the folder, as the sysop types it: its output and status.
std::pair<std::string, int> Players(const TempDir& dir, const std::vector<std::string>& words) {
    // Whoever runs the tests, named alone in the log (a run under sudo would add its user).
    std::string command = "cd " + Quote(dir.Path()) + " && env -u SUDO_USER " + Quote(CRAPS_BINARY) + " players";
    for (const std::string& word : words) command += " " + Quote(word);
    std::string output = Capture(command + " 2>&1; echo \"status $?\"");
    std::size_t at = output.rfind("status ");
    return {output.substr(0, at), std::atoi(output.c_str() + at + 7)};
}

// One visit of the caller: a $1 bet, then Q at the next bet screen. Returns the bank the
// closing screen showed, or empty when the visit did not go as a visit goes.
std::string BetOnceAndQuit(DoorProcess& door) {
    auto next = [&]() { return door.CallerAwaits(kPrompts, kStepSeconds); };
    if (next() != kAnsiQuestion) return {};
    door.CallerTypes("n\r");
    if (next() != kPressEnter) return {};
    door.CallerTypes("\r");
    if (next() != kMenu) return {};
    door.CallerTypes("p\r");
    if (next() != kBet) return {};
    // The Enter queued with the bet takes the come-out throw's prompt, which still
    // arrives on the line.
    door.CallerTypes("1;\r");
    int skip = 1;
    for (;;) {
        std::optional<std::size_t> prompt = next();
        if (!prompt) return {};
        if (*prompt == kBet) {
            door.CallerTypes("q\r");
            break;
        }
        if (skip > 0) {
            --skip;
            continue;
        }
        door.CallerTypes(*prompt == kCover ? "n\r" : "\r");
    }
    for (;;) {
        std::optional<std::size_t> prompt = next();
        if (!prompt) return {};
        if (*prompt != kPressEnter) continue;
        const std::string& shown = door.CallerSince();
        std::size_t at = shown.rfind("YOU HAVE $");
        if (at == std::string::npos) {
            door.CallerTypes("\r");
            continue;
        }
        std::string bank = shown.substr(at + 10, shown.find_first_of("\r\n", at) - at - 10);
        door.CallerTypes("\r");
        return door.WaitForExit(kStepSeconds) == 0 ? bank : std::string();
    }
}

TEST(PlayersWhileNodesPlay, EveryChangeLandsNoRecordIsLostOrTornAndEachIsLogged) {
    constexpr int kNodes = 8, kVisits = 3, kTargets = 15;
    TempDir dir;
    std::string players;
    for (int k = 0; k < kTargets; ++k)
        players += RecordBytes("Target " + std::to_string(k), Today(), 1, " " + std::to_string(100 + k));
    dir.Write("CRAPSUSR.DAT", players);
    for (int node = 1; node <= kNodes; ++node) {
        const std::string folder = "node" + std::to_string(node);
        ::mkdir(dir.File(folder).c_str(), 0777);
        dir.Write(folder + "/DOOR.SYS", DoorSys("Node " + std::to_string(node)));
        dir.Write(folder + ".cfg", Configuration(folder + "/DOOR.SYS"));
    }

    // Each node: visits one after another, each a bet and a save.
    std::atomic<int> playing = kNodes;
    std::vector<std::string> lastBank(kNodes + 1);
    std::vector<int> visits(kNodes + 1);
    std::vector<std::thread> nodes;
    for (int node = 1; node <= kNodes; ++node)
        nodes.emplace_back([&, node] {
            for (int visit = 0; visit < kVisits; ++visit) {
                DoorProcess door(dir.Path(), "node" + std::to_string(node) + ".cfg");
                std::string bank = BetOnceAndQuit(door);
                EXPECT_FALSE(bank.empty()) << "node " << node << " visit " << visit << ":\n" << door.CallerReceived();
                if (bank.empty()) break;
                lastBank[node] = bank;
                ++visits[node];
            }
            --playing;
        });

    // Meanwhile the sysop: banks set round after round, five players renamed in the first
    // round and one deleted in each of the next five, a ban and an unban in each.
    std::vector<std::string> changes;
    std::map<std::string, std::string> expected;  // name: bank
    for (int k = 0; k < kTargets; ++k) expected["Target " + std::to_string(k)] = std::to_string(100 + k);
    auto change = [&](const std::vector<std::string>& words, const std::string& line) {
        auto [output, status] = Players(dir, words);
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(output, "craps players: " + line + "\n");
        changes.push_back(line);
    };
    int rounds = 0;
    while (playing > 0 || rounds < 6) {
        for (int k = 0; k < 5; ++k) {
            std::string name = (rounds == 0 ? "Target " : "Renamed ") + std::to_string(k);
            if (rounds == 0) {
                change({"rename", name, "Renamed " + std::to_string(k)},
                       "renamed \"" + name + "\" to \"Renamed " + std::to_string(k) + "\"");
                expected["Renamed " + std::to_string(k)] = expected[name];
                expected.erase(name);
                name = "Renamed " + std::to_string(k);
            }
            std::string bank = std::to_string(rounds * 1000 + k);
            change({"set", name, "bank", bank},
                   "set the bank of \"" + name + "\" to " + bank + " (was " + expected[name] + ")");
            expected[name] = bank;
        }
        if (rounds >= 1 && rounds <= 5) {
            // The records after it move up under the nodes' feet: their saves find their
            // players by name.
            const std::string name = "Target " + std::to_string(4 + rounds);
            change({"delete", name}, "deleted \"" + name + "\" (record 6, bank " + expected[name] + ", last play " +
                                         Today() + ", plays 1)");
            expected.erase(name);
        }
        change({"ban", "Mallory"}, "banned \"Mallory\": the door turns the player away from the next visit on");
        change({"unban", "Mallory"}, "unbanned \"Mallory\"");
        ++rounds;
    }
    for (std::thread& node : nodes) node.join();

    // Every record whole, each name once, each bank as its last writer left it.
    const std::string file = dir.Read("CRAPSUSR.DAT");
    ASSERT_EQ(file.size() % 59, 0u) << "no torn record";
    std::map<std::string, std::string> found;
    for (std::size_t at = 0; at < file.size(); at += 59) {
        std::string name = file.substr(at, 30);
        name.erase(name.find_last_not_of(' ') + 1);
        std::string bank = file.substr(at + 44, 15);
        bank.erase(bank.find_last_not_of(' ') + 1);
        EXPECT_EQ(found.count(name), 0u) << name << " is filed twice";
        found[name] = bank.substr(bank.find_first_not_of(' '));
    }
    for (const auto& [name, bank] : expected) EXPECT_EQ(found[name], bank) << name;
    int allVisits = 0;
    for (int node = 1; node <= kNodes; ++node) {
        EXPECT_EQ(found["Node " + std::to_string(node)], lastBank[node].substr(lastBank[node].find_first_not_of(' ')))
            << "node " << node;
        allVisits += visits[node];
    }
    EXPECT_EQ(found.size(), expected.size() + kNodes) << "no record lost, none of nobody";
    std::cout << rounds << " rounds of the sysop's changes (" << changes.size() << " changes) while " << allVisits
              << " visits played\n";

    // The log: a line for each visit, and each change with the user who made it.
    std::string user = Capture("id -un");
    user.erase(user.find_last_not_of("\n") + 1);
    const std::string log = dir.Read("CRAPS.LOG");
    int visitLines = 0, changeLines = 0;
    for (std::size_t at = 0; at < log.size();) {
        std::size_t end = log.find('\n', at);
        std::string line = log.substr(at, end - at);
        at = end + 1;
        if (Has(line, "\treturned\t0")) ++visitLines;
        if (Has(line, "\tplayers\t" + user + "\t")) ++changeLines;
    }
    EXPECT_EQ(visitLines, allVisits);
    EXPECT_EQ(changeLines, static_cast<int>(changes.size()));
    for (const std::string& line : changes) EXPECT_TRUE(Has(log, "\tplayers\t" + user + "\t" + line + "\n")) << line;

    // Refusals leave the player file byte-equal, and nothing in the log.
    const std::string before = dir.Read("CRAPSUSR.DAT");
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"rename", "Renamed 0", "Node 1"}, {"set", "Node 2", "bank", "99999999"}, {"delete", "Nobody"}}) {
        auto [output, status] = Players(dir, words);
        EXPECT_EQ(status, 1) << output;
        EXPECT_TRUE(Has(output, "; nothing was changed\n")) << output;
    }
    EXPECT_EQ(dir.Read("CRAPSUSR.DAT"), before);
    EXPECT_EQ(dir.Read("CRAPS.LOG"), log);
}

// The sysop sets two minutes: the caller who types nothing at the menu reads the warning
// a minute before the end, on the line and on the sysop's screen, and is sent back.
TEST(IdleLimit, ACallerIsWarnedAMinuteBeforeTheSysopsIdleLimitEndsTheVisit) {
    TempDir dir;
    dir.Write("DOOR.SYS", DoorSys("Jane Caller"));
    dir.Write("craps.cfg", Configuration("DOOR.SYS"));
    DoorProcess door(dir.Path(), "craps.cfg", true, 80, 25, {"CRAPS_IDLE=2"});
    ASSERT_EQ(door.CallerAwaits(kPrompts, kStepSeconds), kAnsiQuestion);
    door.CallerTypes("n\r");
    ASSERT_EQ(door.CallerAwaits(kPrompts, kStepSeconds), kPressEnter);
    door.CallerTypes("\r");
    ASSERT_EQ(door.CallerAwaits(kPrompts, kStepSeconds), kMenu);
    const auto prompted = std::chrono::steady_clock::now();
    door.CallerTypes("i");  // a key, no Enter: the limit counts from the prompt
    const std::string warning = "You have one minute left to answer, or you will be returned to the BBS.";
    ASSERT_TRUE(door.CallerSees(warning, 90));
    const double warnedAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - prompted).count();
    EXPECT_NEAR(warnedAfter, 60, 3);
    EXPECT_TRUE(Has(door.CallerReceived(), "\a\r\n" + warning + "\r\ni")) << "a line of its own, the key after it";
    EXPECT_TRUE(door.ScreenShows(warning));
    ASSERT_TRUE(door.CallerSees("No input in 2 minutes! You will now be returned to the BBS.", 90));
    const double endedAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - prompted).count();
    EXPECT_NEAR(endedAfter, 121, 3);
    EXPECT_EQ(door.WaitForExit(kStepSeconds), 4);
    EXPECT_TRUE(Has(dir.Read("CRAPS.LOG"), "\tidle\t4\n"));
}

}  // namespace
}  // namespace craps::testing
