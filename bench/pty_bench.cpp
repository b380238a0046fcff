// The built door at a prompt, as a BBS runs it (see pty_door.h): what it costs while it
// waits, and how fast a typed key comes back; each beside a plain program doing the same.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/benches.h"
#include "bench/limits.h"
#include "bench/measure.h"
#include "bench/pty_door.h"

namespace craps::bench {

namespace {

constexpr int kEchoKeys = 1000;
constexpr int kWarmUpKeys = 50;

// The seconds a prompt is watched: CRAPS_BENCH_SECONDS, else 10.
double IdleSeconds() { return static_cast<double>(EnvironmentNumber("CRAPS_BENCH_SECONDS", 10)); }

struct IdleFigure {
    double fraction = 0;       // of one core, from the scheduler's nanoseconds
    double tickFraction = 0;   // the same from utime + stime in clock ticks
    double wakeUps = 0;        // a second, voluntary and involuntary context switches
    double plainWakeUps = 0;   // the same of the plain echo waiting for a key meanwhile
    double seconds = 0;
};

IdleFigure MeasureIdle(pid_t pid, pid_t plain) {
    Pause(1);  // the last screen drawn, the prompt waiting
    IdleFigure figure;
    ProcessCounts before = CountsOf(pid), plainBefore = CountsOf(plain);
    double ticks = ProcessCpuSeconds(pid, true), start = Now();
    Pause(IdleSeconds());
    ProcessCounts after = CountsOf(pid), plainAfter = CountsOf(plain);
    double ticksAfter = ProcessCpuSeconds(pid, true);
    figure.seconds = Now() - start;
    Require(before.cpu >= 0 && after.cpu >= 0 && after.voluntary >= 0, "the door's accounting could not be read");
    Require(plainAfter.voluntary >= 0, "the plain echo's accounting could not be read");
    figure.fraction = (after.cpu - before.cpu) / figure.seconds;
    figure.tickFraction = (ticksAfter - ticks) / figure.seconds;
    figure.wakeUps = static_cast<double>(after.WakeUps() - before.WakeUps()) / figure.seconds;
    figure.plainWakeUps = static_cast<double>(plainAfter.WakeUps() - plainBefore.WakeUps()) / figure.seconds;
    return figure;
}

void PrintIdle(const char* visit, const IdleFigure& figure) {
    std::printf("%-44s %8.4f %%  (ticks %.2f %%)  %7.2f wake-ups/s  (plain echo %.2f/s)  over %.1f s\n", visit,
                figure.fraction * 100, figure.tickFraction * 100, figure.wakeUps, figure.plainWakeUps,
                figure.seconds);
}

// Keys alternate between a letter and Backspace, so that the answer never grows to its
// limit and every key is echoed; each latency runs from the write of the key to the
// last byte of its echo. The door and the plain echo take turns key by key, so that
// whatever else the machine does falls on both alike.
void EchoLatencies(CallerLine& door, CallerLine& plain, std::vector<double>& doorTimes,
                   std::vector<double>& plainTimes) {
    for (int key = 0; key < kWarmUpKeys + kEchoKeys; ++key) {
        bool letter = key % 2 == 0;
        std::string typed = letter ? "x" : "\b";
        for (bool toDoor : {key % 4 < 2, key % 4 >= 2}) {
            CallerLine& caller = toDoor ? door : plain;
            std::string echo = toDoor && !letter ? "\b \b" : typed;
            double start = Now();
            caller.Types(typed);
            std::string back = caller.Receive(echo.size(), 2);
            double took = Now() - start;
            if (back != echo) throw std::runtime_error("the echo was not what was typed");
            if (key >= kWarmUpKeys) (toDoor ? doorTimes : plainTimes).push_back(took);
            // A typist's next key comes later than at once: the door may draw its screen.
            Pause(0.002);
        }
    }
}

}  // namespace

int RunIdleBench() {
    std::printf("At a prompt for %.0f s: CPU as a fraction of one core (/proc/PID/schedstat) and wake-ups a second\n"
                "(voluntary + involuntary context switches, /proc/PID/status), beside the plain echo waiting\n"
                "for a key over the same seconds:\n", IdleSeconds());
    try {
        CallerLine plainCaller;
        PlainEcho plain(plainCaller.Name());
        AwaitEcho(plainCaller);
        {
            ScratchDir dir("craps-bench-idle");
            RunningProgram door(dir.Path(), "LOCAL", "");
            LocalToMenu(door);
            PrintIdle("local visit, at the menu", MeasureIdle(door.Pid(), plain.Pid()));
        }
        {
            ScratchDir dir("craps-bench-idle");
            WriteRemoteVisitFiles(dir);
            CallerLine caller;
            RunningProgram door(dir.Path(), "craps.cfg", caller.Name());
            RemoteToMenu(caller);
            PrintIdle("remote visit (caller on a pty), at the menu", MeasureIdle(door.Pid(), plain.Pid()));
        }
        {
            ScratchDir dir("craps-bench-idle");
            WriteRemoteVisitFiles(dir);
            CallerLine caller;
            Launch launch = DoorLaunch(dir.Path(), "craps.cfg", "stdio");
            launch.stdioLine = caller.Name();
            RunningProgram door(launch);
            RemoteToMenu(caller);
            PrintIdle("caller on standard I/O (a pty), at the menu", MeasureIdle(door.Pid(), plain.Pid()));
        }
    } catch (const std::exception& failure) {
        std::printf("FAILED: %s\n", failure.what());
        return 1;
    }
    std::printf("Target: at most 0.5 %% of one core; 0 wake-ups a second with the caller on a pty.\n\n");
    return 0;
}

int RunEchoBench() {
    std::printf("Echo over a pty, %d keys each, from the caller's write to the echo read back, the door and\n"
                "the plain echo taking turns key by key:\n", kEchoKeys);
    std::printf("%-44s %-22s %-22s %s\n", "door at the menu prompt", "door median (p99)", "plain median (p99)",
                "ratio of medians (p99)");
    const struct {
        const char* what;
        Limit limit;
        bool stdio;
        bool console;
    } visits[] = {
        {"caller on standard I/O", Limit::kEchoStdio, true, false},
        {"caller on COM1", Limit::kEchoCom1, false, false},
        {"caller on COM1, the sysop's console drawn", Limit::kEchoConsole, false, true},
    };
    try {
        for (const auto& visit : visits) {
            ScratchDir dir("craps-bench-echo");
            WriteRemoteVisitFiles(dir);
            CallerLine doorCaller, plainCaller;
            Launch launch = DoorLaunch(dir.Path(), "craps.cfg", visit.stdio ? "stdio" : doorCaller.Name(), "cp437");
            if (visit.stdio) launch.stdioLine = doorCaller.Name();
            else if (!visit.console) launch.stdioLine = "/dev/null";  // no terminal: no console
            RunningProgram door(launch);
            RemoteToMenu(doorCaller);
            doorCaller.Forget();

            PlainEcho echo(plainCaller.Name());
            AwaitEcho(plainCaller);

            std::vector<double> doorTimes, plainTimes;
            EchoLatencies(doorCaller, plainCaller, doorTimes, plainTimes);
            Summary doorSummary = Summarise(doorTimes), plain = Summarise(plainTimes);
            std::string doorText = TimeText(doorSummary.median) + " (" + TimeText(doorSummary.p99) + ")";
            std::string plainText = TimeText(plain.median) + " (" + TimeText(plain.p99) + ")";
            std::printf("%-44s %-22s %-22s %.2f (%.2f)\n", visit.what, doorText.c_str(), plainText.c_str(),
                        doorSummary.median / plain.median, doorSummary.p99 / plain.p99);
            Record(visit.limit, doorSummary.median / plain.median,
                   TimeText(doorSummary.median) + " against " + TimeText(plain.median) + " (median)");
            std::fflush(stdout);
        }
        std::printf("Target: the medians within 1.1x (1.25x with the console drawn).\n");
    } catch (const std::exception& failure) {
        std::printf("FAILED: %s\n", failure.what());
        return 1;
    }
    std::printf("\n");
    return 0;
}

}  // namespace craps::bench
