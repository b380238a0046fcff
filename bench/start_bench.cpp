// From the fork of a visit to the first byte its caller receives, beside a bare program
// that opens the line and writes a byte and does nothing else, started the same way (a
// sysop's console, the caller on a pty that it opens by name). The two take turns, so
// that whatever else the machine does falls on both alike. And the system calls each
// makes from its exec to that byte.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/benches.h"
#include "bench/limits.h"
#include "bench/measure.h"
#include "bench/player_files.h"
#include "bench/pty_door.h"
#include "game/player_record.h"

namespace craps::bench {

namespace {

// Seconds from the start of the program to the first byte on the caller's line.
double FirstByte(const Launch& launch, CallerLine& caller) {
    RunningProgram program(launch);
    Require(caller.Take(10000), "no byte came to the caller");
    double seconds = Now() - program.Started();
    program.Stop();
    return seconds;
}

}  // namespace

int RunStartBench() {
    long large = LargeRecordCount();
    int repeats = static_cast<int>(EnvironmentNumber("CRAPS_BENCH_REPEATS", 31));
    std::printf("Start to the first byte to the caller, median (interquartile range) and fastest of %d starts\n"
                "each; the bare program opens the line and writes one byte, nothing else. The pty's delivery\n"
                "of a byte varies by some milliseconds: the fastest starts show the programs' own cost.\n",
                repeats);
    std::printf("%-12s %-26s %-26s %6s %10s %10s %6s\n", "records", "door", "bare exec+write", "ratio",
                "door min", "bare min", "ratio");
    try {
        std::vector<long> sizes = {0};
        for (long size : {large / 100, large})
            if (size > sizes.back()) sizes.push_back(size);
        for (long records : sizes) {
            ScratchDir dir("craps-bench-start");
            WriteRemoteVisitFiles(dir);
            if (records > 0) WritePlayerFile(dir.Path() + "/" + kPlayerFile, records, TodayText(), 0);
            std::vector<double> door, bare;
            for (int repeat = 0; repeat < repeats + 1; ++repeat) {
                CallerLine doorCaller, bareCaller;
                double doorSeconds = FirstByte(DoorLaunch(dir.Path(), "craps.cfg", doorCaller.Name(), "cp437"),
                                               doorCaller);
                Launch plain;
                plain.command = {CRAPS_PLAIN_ECHO, "--bare", bareCaller.Name(), "x"};
                plain.directory = dir.Path();
                double bareSeconds = FirstByte(plain, bareCaller);
                if (repeat == 0) continue;  // the programs paged in
                door.push_back(doorSeconds);
                bare.push_back(bareSeconds);
            }
            Summary doorSummary = Summarise(door), bareSummary = Summarise(bare);
            double doorFastest = *std::min_element(door.begin(), door.end());
            double bareFastest = *std::min_element(bare.begin(), bare.end());
            std::printf("%-12s %-26s %-26s %6.2f %10s %10s %6.2f\n", Thousands(records).c_str(),
                        TimeText(doorSummary).c_str(), TimeText(bareSummary).c_str(),
                        doorSummary.median / bareSummary.median, TimeText(doorFastest).c_str(),
                        TimeText(bareFastest).c_str(), doorFastest / bareFastest);
            std::fflush(stdout);
            // The pty's delivery varies by milliseconds on a busy machine, more than a start
            // costs: the fastest starts are the figure, the medians beside them.
            if (records == 0)
                Record(Limit::kFirstByte, doorFastest / bareFastest,
                       "fastest " + TimeText(doorFastest) + " against " + TimeText(bareFastest) + " (medians " +
                           TimeText(doorSummary.median) + " against " + TimeText(bareSummary.median) + ")");
        }
        ScratchDir dir("craps-bench-start");
        WriteRemoteVisitFiles(dir);
        CallerLine doorCaller, bareCaller;
        long doorCalls = CallsToFirstByte(DoorLaunch(dir.Path(), "craps.cfg", doorCaller.Name(), "cp437"), doorCaller);
        Launch plain;
        plain.command = {CRAPS_PLAIN_ECHO, "--bare", bareCaller.Name(), "x"};
        plain.directory = dir.Path();
        long bareCalls = CallsToFirstByte(plain, bareCaller);
        if (doorCalls < 0) {
            std::printf("system calls from exec to the first byte: not counted (strace is missing or may not trace)\n");
            Record(Limit::kFirstByteCalls, -1, "not counted: strace is missing or may not trace");
        } else {
            std::printf("system calls from exec to the first byte (strace -f): door %ld, bare program %ld\n", doorCalls,
                        bareCalls);
            Record(Limit::kFirstByteCalls, static_cast<double>(doorCalls) / 45,
                   std::to_string(doorCalls) + " calls (the bare program " + std::to_string(bareCalls) + ")");
        }
    } catch (const std::exception& failure) {
        std::printf("FAILED: %s\n\n", failure.what());
        return 1;
    }
    std::printf("Target: a ratio of at most 1.25 at every size; at most 45 system calls to the first byte.\n\n");
    return 0;
}

}  // namespace craps::bench
