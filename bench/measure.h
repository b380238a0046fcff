#pragma once

// What the benchmarks share: a clock, summaries of repeated timings, and a process's
// own accounting of CPU time and memory.

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace craps::bench {

// Seconds of a monotonic clock.
double Now();

// The median and the spread around it of repeated timings.
struct Summary {
    double median = 0;
    double low = 0;   // 25th percentile
    double high = 0;  // 75th percentile
    double p99 = 0;
    std::size_t count = 0;
};
Summary Summarise(std::vector<double> values);

// "12.3 ms (11.9-12.8)": the median and the interquartile range, in the unit that suits.
std::string TimeText(const Summary& summary);
std::string TimeText(double seconds);

// CPU seconds a process has used so far (user and system), from /proc/PID/schedstat
// when the kernel keeps it (nanoseconds), else /proc/PID/stat (clock ticks); negative
// when the process cannot be read. ticksOnly forces the second.
double ProcessCpuSeconds(pid_t pid, bool ticksOnly = false);

// The peak resident memory of this process since it started (VmHWM), in KiB.
long PeakResidentKiB();

// What the kernel counts of a running process: its CPU seconds (as ProcessCpuSeconds),
// the times it gave the processor up to wait (voluntary context switches) or had it
// taken (involuntary), and its peak resident memory; -1 where unreadable.
struct ProcessCounts {
    double cpu = -1;
    long voluntary = -1;
    long involuntary = -1;
    long peakKiB = -1;
    // Every time it was woken or put back on a processor.
    long WakeUps() const { return voluntary + involuntary; }
};
ProcessCounts CountsOf(pid_t pid);
// The same from a reaped child's accounting.
ProcessCounts CountsOf(const rusage& usage);

// A command run to its end: its wall time from the fork to the reaping, and its
// accounting; negative seconds when it could not run or did not end well.
struct CommandRun {
    double seconds = -1;
    rusage usage{};
};
CommandRun RunCommand(const std::vector<std::string>& command);

// A whole number from the environment, or the fallback when unset or not a number; the
// parts take their sizes from it so that a quick run can make them smaller.
long EnvironmentNumber(const char* name, long fallback);

// "1 000 000"; "4.9 MiB".
std::string Thousands(long value);
std::string MiB(long kib);

// A temporary directory under /tmp, removed with what it holds at the end.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& Path() const { return path_; }
    void Write(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};

}  // namespace craps::bench
