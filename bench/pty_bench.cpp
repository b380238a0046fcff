// The built door as a BBS runs it: the sysop's console is a pty this program holds (so
// the ncurses screen is live and drawn), and a remote caller is the far side of another
// pty that the door opens as COM1.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/benches.h"
#include "bench/measure.h"

namespace craps::bench {

namespace {

constexpr double kIdleSeconds = 10;
constexpr int kEchoKeys = 1000;
constexpr int kWarmUpKeys = 50;

void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

void WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw std::runtime_error("a write to a pty failed");
        done += static_cast<std::size_t>(written);
    }
}

// The caller's end of a pty; the door (or the plain echo) opens the other end by name.
class CallerLine {
public:
    CallerLine() {
        int slave = -1;
        char name[128];
        if (::openpty(&master_, &slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
        ::fcntl(master_, F_SETFD, FD_CLOEXEC);
        // The caller's terminal program passes bytes as typed.
        termios raw{};
        ::tcgetattr(slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
        ::close(slave);
        name_ = name;
    }
    ~CallerLine() { ::close(master_); }
    CallerLine(const CallerLine&) = delete;
    CallerLine& operator=(const CallerLine&) = delete;

    const std::string& Name() const { return name_; }
    void Types(const std::string& bytes) { WriteAll(master_, bytes); }

    // Reads until the text has come, and forgets what came up to it.
    bool Sees(const std::string& text, double seconds = 10) {
        double deadline = Now() + seconds;
        for (;;) {
            if (std::size_t at = received_.find(text); at != std::string::npos) {
                received_.erase(0, at + text.size());
                return true;
            }
            if (Now() > deadline) return false;
            Take(50);
        }
    }

    // Exactly count bytes, or what came of them within the seconds.
    std::string Receive(std::size_t count, double seconds) {
        double deadline = Now() + seconds;
        while (received_.size() < count && Now() < deadline)
            Take(static_cast<int>((deadline - Now()) * 1000) + 1, count - received_.size());
        std::string bytes = received_.substr(0, count);
        received_.erase(0, bytes.size());
        return bytes;
    }

    void Forget() {
        while (Take(20)) {}
        received_.clear();
    }

private:
    bool Take(int milliseconds, std::size_t most = 4096) {
        pollfd ready{master_, POLLIN, 0};
        if (::poll(&ready, 1, milliseconds) <= 0) return false;
        if (!(ready.revents & POLLIN)) {
            // Nobody holds the far side yet (or any more): nothing to read.
            Pause(milliseconds / 1000.0);
            return false;
        }
        char block[4096];
        ssize_t got = ::read(master_, block, std::min(most, sizeof block));
        if (got <= 0) return false;
        received_.append(block, static_cast<std::size_t>(got));
        return true;
    }

    int master_ = -1;
    std::string name_;
    std::string received_;
};

// The built door on a console pty of 80 by 25 with TERM=xterm-256color, as a sysop's
// terminal would hold it; what it draws there is read (and kept) by a thread, as a
// terminal would.
class DoorOnConsole {
public:
    DoorOnConsole(const std::string& directory, const std::string& argument, const std::string& com1) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        pid_ = ::forkpty(&console_, nullptr, nullptr, &size);
        if (pid_ < 0) throw std::runtime_error("forkpty failed");
        if (pid_ == 0) {
            ::setenv("TERM", "xterm-256color", 1);
            if (!com1.empty()) ::setenv("CRAPS_COM1", com1.c_str(), 1);
            if (::chdir(directory.c_str()) != 0) ::_exit(126);
            // Another build of the door (or the door under a profiler) may stand in.
            const char* binary = std::getenv("CRAPS_BENCH_DOOR");
            if (binary == nullptr || *binary == '\0') binary = CRAPS_BINARY;
            ::execl(binary, binary, argument.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        reader_ = std::thread([this] { Read(); });
    }

    ~DoorOnConsole() {
        ::kill(pid_, SIGTERM);
        int status = 0;
        for (int tries = 0; tries < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++tries) Pause(0.02);
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        stop_ = true;
        reader_.join();
        ::close(console_);
    }
    DoorOnConsole(const DoorOnConsole&) = delete;
    DoorOnConsole& operator=(const DoorOnConsole&) = delete;

    pid_t Pid() const { return pid_; }
    void SysopTypes(const std::string& bytes) { WriteAll(console_, bytes); }

    bool ConsoleShows(const std::string& text, double seconds = 10) {
        double deadline = Now() + seconds;
        for (;;) {
            {
                std::lock_guard<std::mutex> hold(lock_);
                if (std::size_t at = drawn_.find(text); at != std::string::npos) {
                    drawn_.erase(0, at + text.size());
                    return true;
                }
            }
            if (Now() > deadline) return false;
            Pause(0.02);
        }
    }

private:
    void Read() {
        char block[8192];
        while (!stop_) {
            pollfd ready{console_, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            ssize_t got = ::read(console_, block, sizeof block);
            if (got <= 0) {
                if (got < 0 && errno == EINTR) continue;
                Pause(0.05);  // the door is gone; wait to be told to stop
                continue;
            }
            std::lock_guard<std::mutex> hold(lock_);
            drawn_.append(block, static_cast<std::size_t>(got));
            if (drawn_.size() > (1u << 20)) drawn_.erase(0, drawn_.size() - 4096);
        }
    }

    pid_t pid_ = -1;
    int console_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::string drawn_;
};

// The configuration and DOOR.SYS of a remote visit on COM1.
void WriteRemoteVisitFiles(const ScratchDir& dir) {
    dir.Write("craps.cfg", "The Pit BBS\r\nJohn\r\nSysop\r\nDOOR.SYS\r\nDOOR.SYS\r\nSCORES.TXT\r\n"
                           "SCORES.ANS\r\n1\r\nNO\r\n");
    std::string dropFile = "COM1:\r\n2400\r\n8\r\n";
    for (int line = 4; line <= 9; ++line) dropFile += "\r\n";
    dropFile += "Jane Caller\r\n";
    for (int line = 11; line <= 18; ++line) dropFile += "\r\n";
    dropFile += "30\r\nGR\r\n";
    dir.Write("DOOR.SYS", dropFile);
}

void Require(bool condition, const char* what) {
    if (!condition) throw std::runtime_error(what);
}

// From the first prompt to the main menu's "Enter Choice: ".
void LocalToMenu(DoorOnConsole& door) {
    Require(door.ConsoleShows("graphics?"), "the local visit never asked about ANSI");
    door.SysopTypes("n\r");
    Require(door.ConsoleShows("VERSION"), "the local visit never showed the title");
    door.SysopTypes("\r");
    Require(door.ConsoleShows("Enter Choice:"), "the local visit never reached the menu");
}

void RemoteToMenu(CallerLine& caller) {
    Require(caller.Sees("Do you wish to use ANSI graphics? (Y/N): "), "the caller was never asked about ANSI");
    caller.Types("n\r");
    Require(caller.Sees("VERSION"), "the caller never saw the title");
    caller.Types("\r");
    Require(caller.Sees("Enter Choice: "), "the caller never reached the menu");
}

struct IdleFigure {
    double fraction = 0;       // of one core, from the scheduler's nanoseconds
    double tickFraction = 0;   // the same from utime + stime in clock ticks
    double seconds = 0;
};

IdleFigure MeasureIdle(pid_t pid) {
    Pause(1);  // the last screen drawn, the prompt waiting
    IdleFigure figure;
    double cpu = ProcessCpuSeconds(pid), ticks = ProcessCpuSeconds(pid, true), start = Now();
    Pause(kIdleSeconds);
    double cpuAfter = ProcessCpuSeconds(pid), ticksAfter = ProcessCpuSeconds(pid, true);
    figure.seconds = Now() - start;
    Require(cpu >= 0 && cpuAfter >= 0, "the door's CPU accounting could not be read");
    figure.fraction = (cpuAfter - cpu) / figure.seconds;
    figure.tickFraction = (ticksAfter - ticks) / figure.seconds;
    return figure;
}

void PrintIdle(const char* visit, const IdleFigure& figure) {
    std::printf("%-44s %8.4f %%   (utime+stime ticks: %.2f %%)   over %.1f s\n", visit, figure.fraction * 100,
                figure.tickFraction * 100, figure.seconds);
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
    std::printf("CPU at a prompt for %.0f s, as a fraction of one core (the door's own accounting, "
                "/proc/PID/schedstat):\n", kIdleSeconds);
    try {
        {
            ScratchDir dir("craps-bench-idle");
            DoorOnConsole door(dir.Path(), "LOCAL", "");
            LocalToMenu(door);
            PrintIdle("local visit, at the menu", MeasureIdle(door.Pid()));
        }
        {
            ScratchDir dir("craps-bench-idle");
            WriteRemoteVisitFiles(dir);
            CallerLine caller;
            DoorOnConsole door(dir.Path(), "craps.cfg", caller.Name());
            RemoteToMenu(caller);
            PrintIdle("remote visit (caller on a pty), at the menu", MeasureIdle(door.Pid()));
        }
    } catch (const std::exception& failure) {
        std::printf("FAILED: %s\n", failure.what());
        return 1;
    }
    std::printf("Target: at most 0.5 %% of one core.\n\n");
    return 0;
}

// A program started on a pty by name, stopped at the end.
class PlainEcho {
public:
    explicit PlainEcho(const std::string& pty) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl(CRAPS_PLAIN_ECHO, CRAPS_PLAIN_ECHO, pty.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~PlainEcho() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    PlainEcho(const PlainEcho&) = delete;
    PlainEcho& operator=(const PlainEcho&) = delete;

private:
    pid_t pid_ = -1;
};

int RunEchoBench() {
    std::printf("Echo over a pty, %d keys each, from the caller's write to the echo read back:\n", kEchoKeys);
    try {
        ScratchDir dir("craps-bench-echo");
        WriteRemoteVisitFiles(dir);
        CallerLine doorCaller, plainCaller;
        DoorOnConsole visit(dir.Path(), "craps.cfg", doorCaller.Name());
        RemoteToMenu(doorCaller);
        doorCaller.Forget();

        PlainEcho echo(plainCaller.Name());
        // Ready once it sends a byte back.
        bool ready = false;
        for (int tries = 0; tries < 100 && !ready; ++tries) {
            plainCaller.Types("x");
            ready = plainCaller.Receive(1, 0.05) == "x";
        }
        Require(ready, "the plain echo never answered");
        plainCaller.Forget();

        std::vector<double> doorTimes, plainTimes;
        EchoLatencies(doorCaller, plainCaller, doorTimes, plainTimes);
        Summary door = Summarise(doorTimes), plain = Summarise(plainTimes);
        std::printf("%-44s median %-10s p99 %-10s\n", "door, remote visit at the menu prompt",
                    TimeText(door.median).c_str(), TimeText(door.p99).c_str());
        std::printf("%-44s median %-10s p99 %-10s\n", "plain echo program", TimeText(plain.median).c_str(),
                    TimeText(plain.p99).c_str());
        std::printf("%-44s median %.2f      p99 %.2f\n", "ratio door / plain", door.median / plain.median,
                    door.p99 / plain.p99);
        std::printf("Target: both ratios at most 2.\n");
    } catch (const std::exception& failure) {
        std::printf("FAILED: %s\n", failure.what());
        return 1;
    }
    std::printf("\n");
    return 0;
}

}  // namespace craps::bench
