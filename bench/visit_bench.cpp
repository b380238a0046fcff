// Whole visits of the built door with the caller on a pty: what its bets cost while the
// game pauses (wake-ups and CPU), beside a process that only sleeps as long, and the
// peak memory of a visit, beside the plain echo program.
#include <algorithm>
#include <cstdio>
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

// Also the divisor of every per-bet figure, so the visit must play exactly this many.
constexpr int kBets = 4;

// From a bet prompt: quits the play, takes every pause of the closing scoreboard, and
// waits for the door to end; false when it did not.
bool QuitsAndEnds(CallerLine& caller, RunningProgram& door) {
    // The number of pauses is not fixed, so the loop asks in turn whether the door has ended and
    // whether a new pause is showing, a twentieth of a second each, until the deadline.
    caller.Types("q\r");
    double deadline = Now() + 30;
    while (!door.Ends(0.05)) {
        if (Now() > deadline) return false;
        if (caller.Next({kPressEnter}, 0.05) == 0) caller.Types("\r");
    }
    return true;
}

struct BetVisit {
    ProcessCounts door;   // over the bets
    ProcessCounts idle;   // the sleeping process over the same time
    double seconds = 0;
    ProcessCounts whole;  // the door's whole visit, from its reaping
    // Taken from the caller's own count of occasions, so it depends on how this visit went and not
    // on a fixed number per bet.
    long fewest = 0;      // what any program would have had to wake for over the bets
};

// Reads the counters of the door and of a sleeping process just before and just after the bets,
// then ends the visit and takes the totals for all of it. Each Require throws, which the bench
// reports as a failure.
BetVisit PlayVisit(const std::string& directory, int bets) {
    CallerLine caller;
    RunningProgram door(DoorLaunch(directory, "craps.cfg", caller.Name(), "cp437"));
    RemoteToMenu(caller);
    Launch sleeper;
    // Sleeps far longer than the bets take, so it is still there to be read after them.
    sleeper.command = {"sleep", "3600"};
    sleeper.stdioLine = "/dev/null";
    RunningProgram idle(sleeper);
    // Lets the sleeper finish starting and the door settle at its menu, so that neither start is
    // counted to the bets.
    Pause(0.2);
    BetVisit visit;
    ProcessCounts before = CountsOf(door.Pid()), idleBefore = CountsOf(idle.Pid());
    double start = Now();
    long occasions = caller.Occasions();
    Require(PlayBets(caller, bets), "the bets did not come to an end");
    visit.seconds = Now() - start;
    visit.fewest = caller.Occasions() - occasions;
    ProcessCounts after = CountsOf(door.Pid()), idleAfter = CountsOf(idle.Pid());
    // A negative count marks accounting that could not be read; it has to be caught before the
    // subtractions turn it into a plausible figure.
    Require(after.voluntary >= 0 && idleAfter.voluntary >= 0, "the accounting of a process could not be read");
    // The counters run from the start of each process, so the cost of the bets is the difference
    // of the two readings.
    visit.door.cpu = after.cpu - before.cpu;
    visit.door.voluntary = after.voluntary - before.voluntary;
    visit.door.involuntary = after.involuntary - before.involuntary;
    visit.idle.cpu = idleAfter.cpu - idleBefore.cpu;
    visit.idle.voluntary = idleAfter.voluntary - idleBefore.voluntary;
    visit.idle.involuntary = idleAfter.involuntary - idleBefore.involuntary;
    Require(QuitsAndEnds(caller, door), "the visit did not end after the bets");
    // Usage comes from the reaping of the door, so this has to follow QuitsAndEnds.
    visit.whole = CountsOf(door.Usage());
    return visit;
}

// The format must take exactly one double; "%.1f" makes 12.3 of 12.34. Text beyond 47 characters
// is cut off.
std::string Figure(double value, const char* format) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

int RunBetWakeUpsBench() {
    // At least one visit is played even when the variable says 0 or less, so the medians have a
    // sample to work on.
    int visits = static_cast<int>(std::max(1L, EnvironmentNumber("CRAPS_BENCH_VISITS", 3)));
    std::printf("The scripted visit (remote, caller on a pty, sysop's console live): %d bets of $1, side bets\n"
                "declined, every pause taken at once; %d visits. Per bet, from the menu's P to the bet prompt\n"
                "after the last bet; beside `sleep` started at the menu and read over the same seconds.\n",
                kBets, visits);
    std::vector<double> wakeUps, cpu, idleWakeUps, idleCpu, seconds, wholeWakeUps, wholeCpu, wholePeak, fewest, ratios;
    try {
        for (int visit = 0; visit < visits; ++visit) {
            // A new directory and player file for each visit, so that what one visit saves does
            // not change the next.
            ScratchDir dir("craps-bench-bets");
            WriteRemoteVisitFiles(dir);
            WritePlayerFile(dir.Path() + "/" + kPlayerFile, 1000, TodayText(), 0);
            BetVisit figures = PlayVisit(dir.Path(), kBets);
            wakeUps.push_back(static_cast<double>(figures.door.WakeUps()));
            fewest.push_back(static_cast<double>(figures.fewest));
            // The ratio is taken within each visit, and max keeps a count of zero from dividing.
            // Its median need not equal the quotient of the two medians printed above it.
            ratios.push_back(static_cast<double>(figures.door.WakeUps()) / static_cast<double>(std::max(1L, figures.fewest)));
            cpu.push_back(figures.door.cpu);
            idleWakeUps.push_back(static_cast<double>(figures.idle.WakeUps()));
            idleCpu.push_back(figures.idle.cpu);
            seconds.push_back(figures.seconds);
            wholeWakeUps.push_back(static_cast<double>(figures.whole.WakeUps()));
            wholeCpu.push_back(figures.whole.cpu);
            wholePeak.push_back(static_cast<double>(figures.whole.peakKiB));
        }
    } catch (const std::exception& failure) {
        std::printf("FAILED: %s\n\n", failure.what());
        return 1;
    }
    // Median length of the bets of one visit. The rates a second divide by it as it stands, the
    // time per bet by kBets as well: 20 s over 4 bets is 5 s a bet.
    double wall = Summarise(seconds).median;
    std::printf("%-40s %14s %14s\n", "median of the visits", "door", "sleep");
    double doorWakeUps = Summarise(wakeUps).median, sleepWakeUps = Summarise(idleWakeUps).median;
    std::printf("%-40s %14s %14s\n", "wake-ups per bet", Figure(doorWakeUps / kBets, "%.1f").c_str(),
                Figure(sleepWakeUps / kBets, "%.1f").c_str());
    double fewestPerBet = Summarise(fewest).median / kBets, ratio = Summarise(ratios).median;
    std::printf("%-40s %14s %14s\n", "the fewest a bet needs", Figure(fewestPerBet, "%.1f").c_str(), "");
    std::printf("%-40s %14.2f\n", "wake-ups against the fewest", ratio);
    Record(Limit::kConsoleWakeUps, ratio,
           Figure(doorWakeUps / kBets, "%.1f") + " a bet against " + Figure(fewestPerBet, "%.1f") +
               " (a write of the caller's, or bytes after a pause)");
    std::printf("%-40s %14s %14s\n", "wake-ups a second", Figure(doorWakeUps / wall, "%.1f").c_str(),
                Figure(sleepWakeUps / wall, "%.1f").c_str());
    std::printf("%-40s %14s %14s\n", "CPU per bet", TimeText(Summarise(cpu).median / kBets).c_str(),
                TimeText(Summarise(idleCpu).median / kBets).c_str());
    std::printf("%-40s %14s\n", "wall time per bet", TimeText(wall / kBets).c_str());
    // These cover the door's life from start to end, so they are not divided by the number of
    // bets.
    std::printf("%-40s %14.0f   CPU %s   peak RSS %s\n", "whole visit: wake-ups", Summarise(wholeWakeUps).median,
                TimeText(Summarise(wholeCpu).median).c_str(),
                MiB(static_cast<long>(Summarise(wholePeak).median)).c_str());
    std::printf("Target: CPU per bet under 5 ms; wake-ups at most twice the fewest.\n\n");
    return 0;
}

int RunVisitMemoryBench() {
    long large = LargeRecordCount();
    std::printf("Peak RSS of a whole visit (ru_maxrss of the reaped door): ANSI question, title, menu, one bet,\n"
                "quit, closing scoreboard; beside the plain echo started the same way (sysop's console, line).\n");
    std::printf("%-12s %14s %14s\n", "records", "door", "plain echo");
    try {
        // The same visit over a small and a large player file, so memory that grows with the file
        // shows as a difference between the two rows.
        for (long records : {1000L, large}) {
            ScratchDir dir("craps-bench-rss");
            WriteRemoteVisitFiles(dir);
            WritePlayerFile(dir.Path() + "/" + kPlayerFile, records, TodayText(), 0);
            CallerLine caller;
            RunningProgram door(DoorLaunch(dir.Path(), "craps.cfg", caller.Name(), "cp437"));
            RemoteToMenu(caller);
            Require(PlayBets(caller, 1), "the bet did not come to an end");
            Require(QuitsAndEnds(caller, door), "the visit did not end");
            // The peak is final only after the door has been reaped, hence after QuitsAndEnds.
            // Linux gives ru_maxrss in KiB, the unit MiB() is handed elsewhere as peakKiB.
            long doorPeak = door.Usage().ru_maxrss;

            CallerLine plainCaller;
            Launch launch;
            launch.command = {CRAPS_PLAIN_ECHO, plainCaller.Name()};
            RunningProgram plain(launch);
            AwaitEcho(plainCaller);
            // Ends the echo program so that its usage can be read; it is stopped once it has
            // proved to echo, with its start behind it.
            plain.Stop();
            std::printf("%-12s %14s %14s\n", Thousands(records).c_str(), MiB(doorPeak).c_str(),
                        MiB(plain.Usage().ru_maxrss).c_str());
            // Shows the small file's row before the longer work on the large one begins.
            std::fflush(stdout);
        }
    } catch (const std::exception& failure) {
        std::printf("FAILED: %s\n\n", failure.what());
        return 1;
    }
    std::printf("Target: under 4 MiB at 1 000 000 records.\n\n");
    return 0;
}

}  // namespace craps::bench
