// Figures of the door's costs that grow with use: the scans of the player file, the CPU
// it burns while a caller thinks, and how fast a typed key comes back; and the share of
// bets the game lets a caller win.
//
//   craps_bench                        all four parts (about half a minute)
//   craps_bench files|idle|echo|odds   one part
//
// The player files are made in /tmp and removed again; CRAPS_BENCH_DOOR names another
// build of the door (or a wrapper running it under a profiler) for the idle and echo parts.
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/benches.h"

int main(int argc, char** argv) {
    using namespace craps::bench;
    std::string part = argc > 1 ? argv[1] : "all";
    if (part == "--player-file-case" && argc == 6)
        return RunPlayerFileCase(argv[2], argv[3], std::atol(argv[4]), std::atoi(argv[5]));
    if (part != "all" && part != "files" && part != "idle" && part != "echo" && part != "odds") {
        std::fprintf(stderr, "usage: %s [files|idle|echo|odds]\n", argv[0]);
        return 2;
    }
    cpu_set_t usable;
    CPU_ZERO(&usable);
    int cores = ::sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable)
                                                                    : static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("craps door benchmarks on %d cores (nproc)\n\n", cores);
    std::fflush(stdout);
    int failures = 0;
    if (part == "all" || part == "files") failures += RunPlayerFileBench("/proc/self/exe");
    if (part == "all" || part == "idle") failures += RunIdleBench();
    if (part == "all" || part == "echo") failures += RunEchoBench();
    if (part == "all" || part == "odds") failures += RunWinRateBench();
    return failures == 0 ? 0 : 1;
}
