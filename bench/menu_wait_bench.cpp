// Many nodes of a BBS starting at once on one player file: each caller's ENTER at the
// title and the wait until the menu is drawn (the month's check and the lookup between
// them), with every node's ENTER sent together, beside one node alone on the same file.
#include <poll.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/benches.h"
#include "bench/measure.h"
#include "bench/player_files.h"
#include "bench/pty_door.h"
#include "game/player_record.h"

namespace craps::bench {

namespace {

struct Node {
    std::unique_ptr<CallerLine> caller;
    std::unique_ptr<RunningProgram> door;
    double sent = 0;
    double drawn = 0;
};

// One round: the nodes started together, each brought to its title, then every ENTER
// sent at once; the seconds each waited for its menu. Each node's caller is a player of
// the file, a different one in every round.
std::vector<double> Round(const ScratchDir& dir, int nodes, long records, int round) {
    std::vector<Node> started(static_cast<std::size_t>(nodes));
    for (int number = 0; number < nodes; ++number) {
        std::string node = std::to_string(number + 1);
        long player = 1 + (static_cast<long>(round) * nodes + number) * 7919 % records;
        WriteRemoteVisitFiles(dir, "NODE" + node + ".CFG", "NODE" + node + ".SYS", PlayerName(player), 99);
        Node& each = started[static_cast<std::size_t>(number)];
        each.caller = std::make_unique<CallerLine>();
        each.door = std::make_unique<RunningProgram>(
            DoorLaunch(dir.Path(), "NODE" + node + ".CFG", each.caller->Name(), "cp437"));
    }
    for (Node& each : started) {
        Require(each.caller->Sees(kAnsiQuestion, 60), "a node's caller was never asked about ANSI");
        each.caller->Types("n\r");
    }
    for (Node& each : started) Require(each.caller->Sees(kPressEnter, 60), "a node's caller never saw the title");
    Pause(0.2);
    for (Node& each : started) {
        each.sent = Now();
        each.caller->Types("\r");
    }
    std::vector<pollfd> lines;
    for (Node& each : started) lines.push_back({each.caller->Fd(), POLLIN, 0});
    int waiting = nodes;
    double deadline = Now() + 60;
    while (waiting > 0) {
        Require(Now() < deadline, "a node never reached the menu");
        if (::poll(lines.data(), lines.size(), 100) <= 0) continue;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!(lines[i].revents & POLLIN)) continue;
            Node& each = started[i];
            each.caller->Take(0);
            if (each.drawn == 0 && each.caller->Holds(kMenuPrompt)) {
                each.drawn = Now();
                --waiting;
            }
        }
    }
    std::vector<double> waits;
    for (Node& each : started) waits.push_back(each.drawn - each.sent);
    return waits;
}

double Mean(const std::vector<double>& values) {
    double sum = 0;
    for (double value : values) sum += value;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

void PrintWaits(const std::string& title, const std::vector<double>& waits) {
    Summary summary = Summarise(waits);
    std::printf("%-26s %8zu %-26s %10s %10s\n", title.c_str(), summary.count, TimeText(summary).c_str(),
                TimeText(Mean(waits)).c_str(), TimeText(summary.p99).c_str());
}

}  // namespace

int RunMenuWaitBench() {
    int nodes = static_cast<int>(EnvironmentNumber("CRAPS_BENCH_NODES", 64));
    long records = EnvironmentNumber("CRAPS_BENCH_MENU_RECORDS", 100000);
    int rounds = 3;
    std::printf("The title's ENTER to the menu drawn, %s records, every caller a player of the file:\n"
                "%d nodes' ENTERs sent at once (%d rounds) beside one node alone (%d visits).\n",
                Thousands(records).c_str(), nodes, rounds, nodes);
    try {
        ScratchDir dir("craps-bench-nodes");
        WritePlayerFile(dir.Path() + "/" + kPlayerFile, records, TodayText(), 0);
        std::vector<double> alone, together;
        Round(dir, 1, records, 1000);  // the program and the file paged in
        for (int visit = 0; visit < nodes; ++visit) {
            std::vector<double> waits = Round(dir, 1, records, 2000 + visit);
            alone.insert(alone.end(), waits.begin(), waits.end());
        }
        for (int round = 0; round < rounds; ++round) {
            std::vector<double> waits = Round(dir, nodes, records, round);
            together.insert(together.end(), waits.begin(), waits.end());
        }
        std::printf("%-26s %8s %-26s %10s %10s\n", "", "waits", "median (IQR)", "mean", "p99");
        PrintWaits("one node alone", alone);
        PrintWaits(std::to_string(nodes) + " nodes at once", together);
        std::printf("ratio of the means (together / alone): %.2f\n", Mean(together) / Mean(alone));
    } catch (const std::exception& failure) {
        std::printf("FAILED: %s\n\n", failure.what());
        return 1;
    }
    std::printf("Target: the lookup under a shared lock, so that nodes starting together do not queue: the\n"
                "%d nodes' wait near one node's alone.\n\n", nodes);
    return 0;
}

}  // namespace craps::bench
