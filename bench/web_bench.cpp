// `craps web` as cron runs it over a BBS of some years: a large player file and ten years
// of monthly archives, beside a plain read of the same files (cat); and many nodes
// started at once, each one's time from its own start to the menu, beside the bound the
// machine's CPU sets and beside one node started alone.
#include <poll.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/benches.h"
#include "bench/limits.h"
#include "bench/measure.h"
#include "bench/player_files.h"
#include "bench/pty_door.h"
#include "game/months.h"
#include "game/player_record.h"

namespace craps::bench {

namespace {

// Ten years of twelve months.
constexpr int kArchives = 120;

// Makes one shell word of the text. Inside single quotes only the quote itself is special, so it's
// becomes 'it'\''s': close, an escaped quote, open again.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The first day of the month so many months before today's, as the door dates a record.
std::string MonthsAgo(int months) {
    std::string today = TodayText();
    int month = std::stoi(today.substr(0, 2)), year = std::stoi(today.substr(6, 4));
    // Counting months from year 0 lets the subtraction cross a year without a special case. Five
    // months before 03-15-2024 is 2024 * 12 + 2 - 5 = 24285, which is 2023 with remainder 9, so
    // 10-01-2023.
    int index = year * 12 + (month - 1) - months;
    char text[32];
    std::snprintf(text, sizeof text, "%02d-01-%04d", index % 12 + 1, index / 12);
    return text;
}

// Counts the CPUs this process may run on, which a container or taskset can make fewer than the
// machine has. The count of online CPUs serves when the mask cannot be read, as when the kernel's
// mask is larger than cpu_set_t.
int Cores() {
    cpu_set_t usable;
    CPU_ZERO(&usable);
    return ::sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable)
                                                              : static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN));
}

}  // namespace

int RunWebBench() {
    long records = LargeRecordCount();
    // With 1000000 records each archive holds 10000, so the 120 archives together add 1200000. A
    // small setting still leaves one record in each.
    long archiveRecords = std::max(1L, records / 100);
    int repeats = static_cast<int>(EnvironmentNumber("CRAPS_BENCH_REPEATS", 7));
    std::printf("craps web over a player file of %s records and %d monthly archives of %s records each,\n"
                "median (interquartile range) of %d runs, beside cat of the same files:\n",
                Thousands(records).c_str(), kArchives, Thousands(archiveRecords).c_str(), repeats);
    try {
        ScratchDir dir("craps-bench-web");
        WritePlayerFile(dir.Path() + "/" + kPlayerFile, records, TodayText(), 1);
        for (int month = 1; month <= kArchives; ++month) {
            // The same date names the archive and dates its records, so each file's contents agree
            // with its month.
            std::string date = MonthsAgo(month);
            WritePlayerFile(dir.Path() + "/" + ArchiveName(MonthOfDate(date)), archiveRecords, date, 1);
        }
        std::filesystem::create_directories(dir.Path() + "/www");
        std::vector<double> web, cat;
        // Makes one round more than asked, as the first is thrown away. The two commands take
        // turns, so a change in the machine's load falls on both.
        for (int repeat = 0; repeat <= repeats; ++repeat) {
            // exec replaces the shell with the program, so the time runs to the program's own end.
            // Both commands go through a shell, which puts its start on both sides of the
            // comparison.
            CommandRun made =
                RunCommand({"/bin/sh", "-c", "cd " + Quoted(dir.Path()) + " && exec " + Quoted(DoorBinary()) + " web -q www"});
            // The pattern stands outside the quotes so that the shell expands it to the player
            // file and the archives; the directory stays quoted.
            CommandRun read = RunCommand({"/bin/sh", "-c", "exec cat " + Quoted(dir.Path()) + "/CRAPSUSR.* > /dev/null"});
            Require(made.seconds >= 0, "craps web did not run to its end");
            Require(read.seconds >= 0, "cat failed");
            if (repeat == 0) continue;  // the files in the page cache
            web.push_back(made.seconds);
            cat.push_back(read.seconds);
        }
        Summary made = Summarise(web), read = Summarise(cat);
        std::printf("%-44s %-26s %8s\n", "", "time", "vs cat");
        std::printf("%-44s %-26s %8.2f\n", "craps web", TimeText(made).c_str(), made.median / read.median);
        std::printf("%-44s %-26s %8s\n", "cat of the same files (fork to reaping)", TimeText(read).c_str(), "1.00");
        Record(Limit::kWeb, made.median / read.median,
               TimeText(made.median) + " against " + TimeText(read.median) + " at " + Thousands(records) + " records and " +
                   std::to_string(kArchives) + " archives");
    } catch (const std::exception& failure) {
        std::printf("FAILED: %s\n\n", failure.what());
        // The failure is recorded as well as printed, so this limit gets an entry with its reason
        // either way.
        Record(Limit::kWeb, -1, std::string("failed: ") + failure.what());
        return 1;
    }
    std::printf("Target: within 1.5x a read of its files.\n\n");
    return 0;
}

namespace {

struct StartingNode {
    std::unique_ptr<CallerLine> caller;
    // Declared after the caller so that it is destroyed first, while the line it talks on is still
    // open.
    std::unique_ptr<RunningProgram> door;
    int stage = 0;  // 0 the ANSI question, 1 the title, 2 the menu, 3 there
    // A reading of the clock, not a duration; RunNodesBench subtracts the door's own start from
    // it.
    double atMenu = 0;
    double cpu = -1;
};

// Starts the nodes together, each caller answering as soon as each prompt comes; the
// seconds from each node's start to its menu, and each one's CPU up to it.
std::vector<StartingNode> StartNodes(const ScratchDir& dir, int nodes, long records, int round) {
    std::vector<StartingNode> started(static_cast<std::size_t>(nodes));
    for (int number = 0; number < nodes; ++number) {
        std::string node = std::to_string(number + 1);
        // Spreads the nodes over the file, in the range 1 to records. Round 64 with 64 nodes of
        // 100000 records gives node 0 player 36225 and node 1 player 44144. Within a round the
        // players differ as long as records is at least the number of nodes and no multiple of
        // 7919.
        long player = 1 + (static_cast<long>(round) * nodes + number) * 7919 % records;
        WriteRemoteVisitFiles(dir, "NODE" + node + ".CFG", "NODE" + node + ".SYS", PlayerName(player), 99);
        started[static_cast<std::size_t>(number)].caller = std::make_unique<CallerLine>();
    }
    // A second loop, so that the files and lines of all nodes are ready before the first door
    // starts and the starts fall close together.
    for (int number = 0; number < nodes; ++number) {
        StartingNode& each = started[static_cast<std::size_t>(number)];
        std::string node = std::to_string(number + 1);
        each.door = std::make_unique<RunningProgram>(
            DoorLaunch(dir.Path(), "NODE" + node + ".CFG", each.caller->Name(), "cp437"));
    }
    std::vector<pollfd> lines;
    // Kept in the order of started: entry i of one belongs to entry i of the other.
    for (StartingNode& each : started) lines.push_back({each.caller->Fd(), POLLIN, 0});
    int waiting = nodes;
    double deadline = Now() + 120;
    const char* prompts[] = {kAnsiQuestion, kPressEnter, kMenuPrompt};
    const char* answers[] = {"n\r", "\r", ""};
    while (waiting > 0) {
        Require(Now() < deadline, "a node never reached the menu");
        // The short timeout brings the loop back to the deadline check even when no node sends a
        // thing.
        if (::poll(lines.data(), lines.size(), 100) <= 0) continue;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!(lines[i].revents & POLLIN)) continue;
            StartingNode& each = started[i];
            each.caller->Take(0);
            // One read can hold more than one prompt, so the node is moved on until the text taken
            // so far has no further match. Nothing waits here, which keeps one slow node from
            // delaying the answers to the others.
            while (each.stage < 3 && each.caller->Next({prompts[each.stage]}, 0) == 0) {
                if (each.stage == 2) {
                    each.atMenu = Now();
                    // Read at once, while the door is alive at its menu, so that the figure covers
                    // the start and little else.
                    each.cpu = CountsOf(each.door->Pid()).cpu;
                    --waiting;
                } else {
                    each.caller->Types(answers[each.stage]);
                }
                // Stage 3 ends the inner loop for good, so each node lowers waiting only once.
                ++each.stage;
            }
        }
    }
    return started;
}

}  // namespace

int RunNodesBench() {
    int nodes = static_cast<int>(EnvironmentNumber("CRAPS_BENCH_NODES", 64));
    long records = EnvironmentNumber("CRAPS_BENCH_MENU_RECORDS", 100000);
    int cores = Cores();
    std::printf("Nodes started at once on one player file of %s records, each caller answering at once: each\n"
                "node's time from its own start to its menu; beside one node started alone (the median of 9), and\n"
                "the bound the CPU sets: one start's CPU x nodes / %d cores.\n",
                Thousands(records).c_str(), cores);
    try {
        ScratchDir dir("craps-bench-starts");
        WritePlayerFile(dir.Path() + "/" + kPlayerFile, records, TodayText(), 0);
        std::vector<double> alone, aloneCpu;
        for (int visit = 0; visit < 10; ++visit) {
            // Rounds from 1000 up pick another player for each start. The node is ended when the
            // vector goes out of scope, so the starts do not overlap.
            std::vector<StartingNode> one = StartNodes(dir, 1, records, 1000 + visit);
            if (visit == 0) continue;  // the program and the file paged in
            alone.push_back(one[0].atMenu - one[0].door->Started());
            aloneCpu.push_back(one[0].cpu);
        }
        double aloneSeconds = Summarise(alone).median, cpu = Summarise(aloneCpu).median;
        std::printf("%-22s %-12s %-12s %-12s %-10s %s\n", "", "slowest", "median", "CPU bound", "vs bound", "vs alone");
        std::printf("%-22s %-12s %-12s %-12s\n", "one node alone", TimeText(aloneSeconds).c_str(),
                    TimeText(aloneSeconds).c_str(), ("CPU " + TimeText(cpu)).c_str());
        // By default 64 and then 256 nodes, to show whether the time grows faster than the number
        // of nodes.
        for (int count : {nodes, nodes * 4}) {
            std::vector<StartingNode> all = StartNodes(dir, count, records, count);
            std::vector<double> times;
            for (StartingNode& each : all) times.push_back(each.atMenu - each.door->Started());
            double slowest = *std::max_element(times.begin(), times.end());
            // The least time the CPUs need if they share the work perfectly: 2 ms a start, 64
            // nodes and 8 cores make 16 ms, and a slowest node at 20 ms then stands at 1.25.
            double bound = cpu * count / cores;
            std::string title = std::to_string(count) + " nodes at once";
            std::printf("%-22s %-12s %-12s %-12s %-10.2f %.2f\n", title.c_str(), TimeText(slowest).c_str(),
                        TimeText(Summarise(times).median).c_str(), TimeText(bound).c_str(), slowest / bound,
                        slowest / aloneSeconds);
            std::string words = std::to_string(count) + " nodes: " + TimeText(slowest);
            // Recorded once for each node count, so both limits receive two figures from a full
            // run.
            RecordMore(Limit::kNodesCpu, slowest / bound, words + " against " + TimeText(bound));
            RecordMore(Limit::kNodesAlone, slowest / aloneSeconds, words + " against " + TimeText(aloneSeconds));
            std::fflush(stdout);
        }
    } catch (const std::exception& failure) {
        std::printf("FAILED: %s\n\n", failure.what());
        return 1;
    }
    std::printf("Target: the slowest node within 1.5x the CPU bound.\n\n");
    return 0;
}

}  // namespace craps::bench
