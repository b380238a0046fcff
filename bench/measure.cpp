/*
 * Gives the benchmarks their clock, statistics, process accounting and scratch folders. A command
 * is forked, timed by the monotonic clock and reaped with its resource usage, while a process
 * still running is read through /proc instead; both routes fill the same ProcessCounts. Repeated
 * timings go through Summarise, which sorts them and takes percentiles, and TimeText turns the
 * result into a printed figure. Failed measurements mostly come back as negative numbers rather
 * than exceptions, so callers must check them before using them.
 */
#include "bench/measure.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace craps::bench {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

namespace {

// Interpolates between the two nearest ranks, so the values must already be in ascending order.
// With four values and a fraction of 0.25 the position is 0.75: a quarter of the first value plus
// three quarters of the second.
double Percentile(const std::vector<double>& sorted, double fraction) {
    if (sorted.empty()) return 0;
    double position = fraction * static_cast<double>(sorted.size() - 1);
    auto below = static_cast<std::size_t>(std::floor(position));
    // At the last rank there is no neighbour above; the clamp keeps the index inside the vector.
    std::size_t above = std::min(below + 1, sorted.size() - 1);
    double weight = position - static_cast<double>(below);
    return sorted[below] * (1 - weight) + sorted[above] * weight;
}

// Keeps about three significant digits: 0.01234 s in ms is 12.34 and prints as "12.3 ms".
std::string Scaled(double seconds, double unit, const char* name) {
    char text[32];
    double value = seconds / unit;
    std::snprintf(text, sizeof text, value < 10 ? "%.2f %s" : value < 100 ? "%.1f %s" : "%.0f %s", value, name);
    return text;
}

}  // namespace

// The vector is taken by value, so sorting leaves the caller's run order alone.
Summary Summarise(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    Summary summary;
    summary.count = values.size();
    summary.median = Percentile(values, 0.5);
    summary.low = Percentile(values, 0.25);
    summary.high = Percentile(values, 0.75);
    summary.p99 = Percentile(values, 0.99);
    return summary;
}

std::string TimeText(double seconds) {
    if (seconds >= 1) return Scaled(seconds, 1, "s");
    if (seconds >= 1e-3) return Scaled(seconds, 1e-3, "ms");
    return Scaled(seconds, 1e-6, "us");
}

std::string TimeText(const Summary& summary) {
    return TimeText(summary.median) + " (" + TimeText(summary.low) + "-" + TimeText(summary.high) + ")";
}

double ProcessCpuSeconds(pid_t pid, bool ticksOnly) {
    std::string folder = "/proc/" + std::to_string(pid);
    if (!ticksOnly) {
        // The first number in schedstat is the time spent on a processor, in nanoseconds; if it
        // can't be read, control falls through to the tick counts.
        std::ifstream schedstat(folder + "/schedstat");
        double nanoseconds = 0;
        if (schedstat >> nanoseconds) return nanoseconds / 1e9;
    }
    std::ifstream stat(folder + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return -1;
    // The command name may hold blanks: the fields are counted from its closing bracket.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double user = 0, system = 0;
    // The text after the bracket starts at field 3, the state; fields 14 and 15 are the user and
    // system ticks.
    for (int number = 3; fields >> field; ++number) {
        if (number == 14) user = std::atof(field.c_str());
        if (number == 15) {
            system = std::atof(field.c_str());
            return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
        }
    }
    return -1;
}

long PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

ProcessCounts CountsOf(pid_t pid) {
    ProcessCounts counts;
    counts.cpu = ProcessCpuSeconds(pid);
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // Skips the label by its length; atol then passes over the blanks before the number.
        auto value = [&](const char* label) { return std::atol(line.c_str() + std::strlen(label)); };
        if (line.rfind("VmHWM:", 0) == 0) counts.peakKiB = value("VmHWM:");
        // Matching only at position 0 keeps this from also taking the nonvoluntary line, which
        // contains the same words.
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) counts.voluntary = value("voluntary_ctxt_switches:");
        if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
            counts.involuntary = value("nonvoluntary_ctxt_switches:");
    }
    return counts;
}

ProcessCounts CountsOf(const rusage& usage) {
    ProcessCounts counts;
    counts.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    counts.voluntary = usage.ru_nvcsw;
    counts.involuntary = usage.ru_nivcsw;
    // Linux reports ru_maxrss in KiB already, so it needs no scaling.
    counts.peakKiB = usage.ru_maxrss;
    return counts;
}

CommandRun RunCommand(const std::vector<std::string>& command) {
    CommandRun run;
    std::vector<char*> arguments;
    for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    double start = Now();
    pid_t child = ::fork();
    if (child < 0) return run;
    if (child == 0) {
        ::execvp(arguments[0], arguments.data());
        ::_exit(127);
    }
    int status = 0;
    if (::wait4(child, &status, 0, &run.usage) != child) return run;
    // A signal, a non-zero exit or the child's 127 after a failed exec leaves seconds at -1,
    // though usage is filled in.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) run.seconds = Now() - start;
    return run;
}

long EnvironmentNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    double value = std::strtod(text, &end);  // 1e6 as well as 1000000
    // The whole text must be a number: "7x" or "-1" gives the fallback, while "0" is accepted.
    return end != text && *end == '\0' && value >= 0 ? static_cast<long>(value) : fallback;
}

std::string Thousands(long value) {
    std::string digits = std::to_string(value), text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A blank goes in wherever a multiple of three digits remains: 1234567 gets one before the
        // 2 and the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ' ';
        text += digits[i];
    }
    return text;
}

std::string MiB(long kib) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(kib) / 1024.0);
    return text;
}

ScratchDir::ScratchDir(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    // mkdtemp overwrites the X's in place, so path_ is set only afterwards, from the finished
    // name.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a directory in /tmp");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing, which would end the
    // program from a destructor.
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream file(path_ + "/" + name, std::ios::binary);
    file << bytes;
}

}  // namespace craps::bench
