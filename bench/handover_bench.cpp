// The month's hand-over as a visit runs it: a player file whose records are of last
// month, the caller's ENTER at the title, and the time until the menu is drawn, with the
// door's peak memory at the menu; beside `cp` of the same file, and the same visit with a
// file of this month (the lookup alone). The runs take turns, the file in the page cache.
#include <algorithm>
#include <cstdio>
#include <filesystem>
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

struct MenuWait {
    double seconds = 0;
    long peakKiB = -1;
};

// One visit from the title's ENTER to the menu, on a fresh copy of the file.
MenuWait TitleToMenu(const ScratchDir& dir, const std::string& master) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        std::string name = entry.path().filename().string();
        if (name.rfind("CRAPSUSR.", 0) == 0 || name == "CHAMP.DAT" || name.rfind("SCORES.", 0) == 0)
            fs::remove(entry.path());
    }
    fs::copy_file(master, dir.Path() + "/" + kPlayerFile);
    CallerLine caller;
    RunningProgram door(DoorLaunch(dir.Path(), "craps.cfg", caller.Name(), "cp437"));
    Require(caller.Sees(kAnsiQuestion), "the caller was never asked about ANSI");
    caller.Types("n\r");
    Require(caller.Sees(kPressEnter), "the caller never saw the title");
    Pause(0.05);
    MenuWait wait;
    double start = Now();
    caller.Types("\r");
    Require(caller.Sees(kMenuPrompt, 60), "the caller never reached the menu");
    wait.seconds = Now() - start;
    wait.peakKiB = CountsOf(door.Pid()).peakKiB;
    return wait;
}

}  // namespace

int RunHandOverBench() {
    long records = LargeRecordCount();
    int repeats = static_cast<int>(EnvironmentNumber("CRAPS_BENCH_REPEATS", 7));
    std::printf("The month's hand-over at %s records (%s), median (interquartile range) of %d runs each:\n",
                Thousands(records).c_str(), MiB(records * static_cast<long>(kRecordLength) / 1024).c_str(), repeats);
    try {
        ScratchDir dir("craps-bench-handover");
        WriteRemoteVisitFiles(dir);
        std::string lastMonth = dir.Path() + "/last-month.dat", thisMonth = dir.Path() + "/this-month.dat";
        WritePlayerFile(lastMonth, records, LastMonthText(), 1);
        WritePlayerFile(thisMonth, records, TodayText(), 0);
        std::string archive = dir.Path() + "/" + ArchiveName(MonthOfDate(LastMonthText()));
        std::vector<double> handOver, lookup, copy, syncedCopy;
        std::vector<long> handOverPeak, lookupPeak, copyPeak;
        for (int repeat = 0; repeat < repeats + 1; ++repeat) {
            MenuWait handed = TitleToMenu(dir, lastMonth);
            Require(std::filesystem::file_size(archive) == std::filesystem::file_size(lastMonth),
                    "the visit did not hand the month over");
            MenuWait looked = TitleToMenu(dir, thisMonth);
            std::string copied = dir.Path() + "/copy.dat";
            CommandRun cp = RunCommand({"cp", lastMonth, copied});
            std::filesystem::remove(copied);
            Require(cp.seconds >= 0, "cp failed");
            // The door puts the archive on the disk before it empties the player file; the
            // fair yardstick for that is a copy made to last as well.
            CommandRun synced = RunCommand({"sh", "-c", "cp \"$0\" \"$1\" && sync \"$1\"", lastMonth, copied});
            std::filesystem::remove(copied);
            Require(synced.seconds >= 0, "cp and sync failed");
            if (repeat == 0) continue;  // the files in the page cache, the programs paged in
            handOver.push_back(handed.seconds);
            handOverPeak.push_back(handed.peakKiB);
            lookup.push_back(looked.seconds);
            lookupPeak.push_back(looked.peakKiB);
            copy.push_back(cp.seconds);
            syncedCopy.push_back(synced.seconds);
            copyPeak.push_back(cp.usage.ru_maxrss);
        }
        Summary handed = Summarise(handOver), looked = Summarise(lookup), copied = Summarise(copy),
                lasting = Summarise(syncedCopy);
        auto largest = [](const std::vector<long>& values) {
            long most = -1;
            for (long value : values) most = std::max(most, value);
            return most;
        };
        std::printf("%-54s %-26s %10s %12s\n", "", "time", "vs cp", "peak RSS");
        std::printf("%-54s %-26s %10.2f %12s\n", "title's ENTER to the menu, with the hand-over", TimeText(handed).c_str(),
                    handed.median / copied.median, MiB(largest(handOverPeak)).c_str());
        std::printf("%-54s %-26s %10.2f %12s\n", "title's ENTER to the menu, this month's (the lookup)",
                    TimeText(looked).c_str(), looked.median / copied.median, MiB(largest(lookupPeak)).c_str());
        std::printf("%-54s %-26s %10s %12s\n", "cp of the same file (fork to reaping)", TimeText(copied).c_str(), "1.00",
                    MiB(largest(copyPeak)).c_str());
        std::printf("%-54s %-26s %10.2f\n", "cp, then sync of the copy (what the door does too)", TimeText(lasting).c_str(),
                    lasting.median / copied.median);
        std::printf("the hand-over beside cp and sync: %.2f\n", handed.median / lasting.median);
        Record(Limit::kHandOver, handed.median / lasting.median,
               TimeText(handed.median) + " against " + TimeText(lasting.median) + " at " + Thousands(records) +
                   " records");
    } catch (const std::exception& failure) {
        std::printf("FAILED: %s\n\n", failure.what());
        return 1;
    }
    std::printf("Target: the hand-over's peak RSS under 8 MiB, its time within 1.1x a cp and sync.\n\n");
    return 0;
}

}  // namespace craps::bench
