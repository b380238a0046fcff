// The league's commands at scale, each a run of the built door as cron starts it: `send`
// and `merge` over a player file of a million records, beside the door's own scan of the
// same file (the closing's top five, in a process of its own); and `merge` at a hub of
// 500 members, each with standings in its box, beside a `cat` of the same files.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/benches.h"
#include "bench/limits.h"
#include "bench/measure.h"
#include "bench/player_files.h"
#include "bench/pty_door.h"
#include "common/door.h"
#include "game/months.h"
#include "game/player_record.h"
#include "game/top_five.h"
#include "league/ftn_address.h"
#include "league/league_file.h"
#include "platform/fake/fake_platform.h"

namespace craps::bench {

namespace {

std::string DoorBinary() {
    const char* other = std::getenv("CRAPS_BENCH_DOOR");
    return other && *other ? other : CRAPS_BINARY;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A run of a shell line whose last command is exec'd: its time and its own peak memory.
CommandRun Run(const std::string& line) { return RunCommand({"/bin/sh", "-c", line}); }

struct Figures {
    std::vector<double> seconds;
    long peakKiB = -1;
    void Add(const CommandRun& run) {
        Require(run.seconds >= 0, "a run failed");
        seconds.push_back(run.seconds);
        peakKiB = std::max(peakKiB, static_cast<long>(run.usage.ru_maxrss));
    }
};

void PrintRow(const char* what, const Figures& figures, const Figures& baseline) {
    Summary summary = Summarise(figures.seconds), base = Summarise(baseline.seconds);
    std::printf("%-58s %-26s %8.2f %12s\n", what, TimeText(summary).c_str(), summary.median / base.median,
                MiB(figures.peakKiB).c_str());
}

std::string LeagueConfig(const std::string& address, const std::string& dir, const std::string& members) {
    return "league Bench League\nbbs Bench " + address + "\naddress " + address + "\nhub 21:1/100\noutbound " + dir +
           "/out\ninbound " + dir + "/in\n" + members;
}

// The member's standings of the month, a number above the last run's.
std::string Standings(int node, std::uint64_t sequence, const std::string& month) {
    craps::Standings standings;
    standings.league = "Bench League";
    standings.from = {21, 1, node, 0};
    standings.bbs = "Bench 21:1/" + std::to_string(node);
    standings.month = month;
    standings.sequence = sequence;
    for (int player = 0; player < 10; ++player)
        standings.players.push_back({std::to_string(100000 - player * 1000 - node), {}, {}, PlayerName(node * 100 + player)});
    return EncodeStandings(standings);
}

int ScanTable(long records, int repeats) {
    std::printf("send and merge over a player file of %s records (%s), median (interquartile range) of %d runs:\n",
                Thousands(records).c_str(), MiB(records * static_cast<long>(kRecordLength) / 1024).c_str(), repeats);
    std::printf("%-58s %-26s %8s %12s\n", "", "time", "vs scan", "peak RSS");
    for (const char* kind : {"spread", "tied"}) {
        ScratchDir dir(std::string("craps-bench-league-") + kind);
        // Banks spread as a month leaves them; or every player at the bank of a first visit,
        // the worst case for ties.
        const std::string file = dir.Path() + "/" + kPlayerFile;
        if (std::string(kind) == "tied") {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            for (long number = 1; number <= records; ++number) out << EncodeRecord({PlayerName(number), TodayText(), 0, " 250"});
        } else {
            WritePlayerFile(file, records, TodayText(), 0);
        }
        const std::string member = dir.Path() + "/member", hub = dir.Path() + "/hub";
        for (const std::string& bbs : {member, hub}) {
            std::filesystem::create_directories(bbs + "/in/21-1-101");
            std::filesystem::copy_file(file, bbs + "/" + kPlayerFile);
        }
        dir.Write("member/league.cfg", LeagueConfig("21:1/101", member, ""));
        dir.Write("hub/league.cfg", LeagueConfig("21:1/100", hub, "member 21:1/101 " + hub + "/in/21-1-101\n"));
        Figures send, merge, scan;
        for (int repeat = 0; repeat <= repeats; ++repeat) {
            CommandRun sent = Run("cd " + Quoted(member) + " && exec " + Quoted(DoorBinary()) + " league -q send");
            CommandRun merged = Run("cd " + Quoted(hub) + " && exec " + Quoted(DoorBinary()) + " league -q merge");
            CommandRun scanned = RunCommand({"/proc/self/exe", "--top-five-case", member});
            if (repeat == 0) continue;  // the file in the page cache, the programs paged in
            send.Add(sent);
            merge.Add(merged);
            scan.Add(scanned);
        }
        if (std::string(kind) == "tied") {
            double ratio = Summarise(send.seconds).median / Summarise(scan.seconds).median;
            Record(Limit::kSendTied, ratio, TimeText(Summarise(send.seconds).median) + " against " +
                                                TimeText(Summarise(scan.seconds).median) + " at " +
                                                Thousands(records) + " records");
        }
        std::printf("%s:\n", std::string(kind) == "tied" ? "every player at $250" : "banks spread to $500 000");
        PrintRow("  craps league send", send, scan);
        PrintRow("  craps league merge (the hub's own players)", merge, scan);
        PrintRow("  the door's top five of the same file (a process)", scan, scan);
    }
    std::printf("Target: peak RSS under 8 MiB, time within 1.5x of the door's own scan.\n\n");
    return 0;
}

// The merge's figures at a hub: the ratio to cat (negative when the merge did not run
// to its end) and the merge's peak memory.
struct HubFigures {
    double ratio = -1;
    long peakKiB = -1;
    std::string words;
};

HubFigures ManyMembers(int members, int repeats) {
    std::printf("merge at a hub of %d members, each with standings in its box, median (interquartile range) of %d runs:\n",
                members, repeats);
    ScratchDir dir("craps-bench-league-hub");
    std::string lines;
    for (int node = 1; node <= members; ++node) {
        std::string box = dir.Path() + "/in/" + AddressSlug({21, 1, node, 0});
        std::filesystem::create_directories(box);
        lines += "member 21:1/" + std::to_string(node) + " " + box + "\n";
    }
    // The hub is 21:1/9999: its members are the nodes from 1 up.
    std::string config = LeagueConfig("21:1/9999", dir.Path(), lines);
    config.replace(config.find("hub 21:1/100"), 12, "hub 21:1/9999");
    dir.Write("league.cfg", config);
    const std::string month = MonthOfDate(TodayText());
    Figures merge, cat;
    HubFigures figures;
    for (int repeat = 0; repeat <= repeats; ++repeat) {
        for (int node = 1; node <= members; ++node) {
            std::string name = "in/" + AddressSlug({21, 1, node, 0}) + "/craps-" + AddressSlug({21, 1, node, 0}) + ".lgs";
            dir.Write(name, Standings(node, 1000 + static_cast<std::uint64_t>(repeat), month));
        }
        CommandRun catted = Run("exec cat " + Quoted(dir.Path()) + "/in/*/*.lgs > /dev/null");
        CommandRun merged = Run("cd " + Quoted(dir.Path()) + " && exec " + Quoted(DoorBinary()) +
                                " league -q merge 2> merge-words");
        if (merged.seconds < 0) {
            std::string words;
            std::ifstream said(dir.Path() + "/merge-words");
            std::getline(said, words);
            std::printf("the merge did not run to its end at %d members: %s\n\n", members, words.c_str());
            figures.words = "refused: " + words;
            return figures;
        }
        if (repeat == 0) continue;
        merge.Add(merged);
        cat.Add(catted);
    }
    std::printf("%-58s %-26s %8s %12s\n", "", "time", "vs cat", "peak RSS");
    PrintRow("craps league merge", merge, cat);
    PrintRow("cat of the same inbound files (fork to reaping)", cat, cat);
    std::printf("Target: within 2x a cat of the same files, its memory the same at any number of members.\n\n");
    figures.ratio = Summarise(merge.seconds).median / Summarise(cat.seconds).median;
    figures.peakKiB = merge.peakKiB;
    figures.words = TimeText(Summarise(merge.seconds).median) + " against " + TimeText(Summarise(cat.seconds).median) +
                    ", peak " + MiB(merge.peakKiB);
    return figures;
}

}  // namespace

int RunTopFiveCase(const std::string& directory) {
    FakePlatform platform(directory);
    Door door(platform);
    door.session.isLocal = true;
    TopFive top = ReadTopFive(door);
    return top.name[0].empty() ? 1 : 0;
}

int RunLeagueBench() {
    try {
        int repeats = static_cast<int>(EnvironmentNumber("CRAPS_BENCH_REPEATS", 7));
        ScanTable(LargeRecordCount(), repeats);
        int members = static_cast<int>(EnvironmentNumber("CRAPS_BENCH_MEMBERS", 500));
        HubFigures small = ManyMembers(members, repeats);
        Record(Limit::kMerge500, small.ratio, small.words);
        HubFigures large = ManyMembers(members * 10, std::max(1, repeats / 2));
        Record(Limit::kMerge5000, large.ratio, large.words);
        if (small.peakKiB > 0 && large.peakKiB > 0)
            Record(Limit::kMergeMemory, static_cast<double>(large.peakKiB) / static_cast<double>(small.peakKiB),
                   MiB(large.peakKiB) + " against " + MiB(small.peakKiB));
        else
            Record(Limit::kMergeMemory, -1, "no merge at both sizes");
    } catch (const std::exception& failure) {
        std::printf("FAILED: %s\n\n", failure.what());
        return 1;
    }
    return 0;
}

}  // namespace craps::bench
