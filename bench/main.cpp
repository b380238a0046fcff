// Figures of the door's costs: the scans of the player file, what it burns while a caller
// thinks or the game pauses, how fast it starts and a typed key comes back, how it writes,
// its memory, the month's hand-over and many nodes starting at once; and the share of
// bets the game lets a caller win. Each figure is printed beside its yardstick, measured
// in the same run, and beside the figure the door aims for.
//
//   craps_bench              every part (a few minutes)
//   craps_bench PART...      the parts named: files idle echo odds wakeups start writes
//                            syscalls rss handover menuwait league web nodes
//                          and at the end the table of every figure against its anchor
//
// Sizes: CRAPS_BENCH_RECORDS (the large player file, 1e6), CRAPS_BENCH_MENU_RECORDS (the
// nodes' file, 1e5), CRAPS_BENCH_NODES (64), CRAPS_BENCH_REPEATS (starts and hand-overs),
// CRAPS_BENCH_VISITS (bet visits, 3), CRAPS_BENCH_SECONDS (at a prompt, 10), CRAPS_BENCH_MEMBERS
// (the league's hub, 500).
// The files are made in /tmp and removed again; CRAPS_BENCH_DOOR names another build of
// the door (or a wrapper running it under a profiler) for the parts that run it.
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bench/benches.h"
#include "bench/limits.h"

int main(int argc, char** argv) {
    using namespace craps::bench;
    if (argc == 6 && std::string(argv[1]) == "--player-file-case")
        return RunPlayerFileCase(argv[2], argv[3], std::atol(argv[4]), std::atoi(argv[5]));
    if (argc == 3 && std::string(argv[1]) == "--top-five-case") return RunTopFiveCase(argv[2]);
    const std::vector<std::pair<std::string, int (*)()>> parts = {
        {"files", [] { return RunPlayerFileBench("/proc/self/exe"); }},
        {"idle", RunIdleBench},
        {"echo", RunEchoBench},
        {"odds", RunWinRateBench},
        {"wakeups", RunBetWakeUpsBench},
        {"start", RunStartBench},
        {"writes", RunWriteCallsBench},
        {"syscalls", RunEchoCallsBench},
        {"rss", RunVisitMemoryBench},
        {"handover", RunHandOverBench},
        {"menuwait", RunMenuWaitBench},
        {"league", RunLeagueBench},
        {"web", RunWebBench},
        {"nodes", RunNodesBench},
    };
    std::vector<std::string> wanted(argv + 1, argv + argc);
    for (const std::string& name : wanted) {
        bool known = name == "all";
        for (const auto& part : parts) known = known || part.first == name;
        if (!known) {
            std::fprintf(stderr, "usage: %s [PART...], the parts:", argv[0]);
            for (const auto& part : parts) std::fprintf(stderr, " %s", part.first.c_str());
            std::fprintf(stderr, "\n");
            return 2;
        }
    }
    cpu_set_t usable;
    CPU_ZERO(&usable);
    int cores = ::sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable)
                                                                    : static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("craps door benchmarks on %d cores (nproc)\n\n", cores);
    std::fflush(stdout);
    int failures = 0;
    for (const auto& part : parts) {
        bool run = wanted.empty();
        for (const std::string& name : wanted) run = run || name == "all" || name == part.first;
        if (!run) continue;
        failures += part.second();
        std::fflush(stdout);
    }
    PrintLimits();
    return failures == 0 ? 0 : 1;
}
