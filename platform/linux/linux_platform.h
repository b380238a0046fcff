#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/generator_random.h"
#include "platform/linux/linux_files.h"
#include "platform/linux/linux_serial_line.h"
#include "platform/linux/linux_terminal.h"
#include "platform/platform.h"

namespace craps {

// The caller's line as a wait finds it, before it sleeps.
struct LineAtAWait {
    bool watched = false;     // the wait looks at the line, and it is open
    bool hungUp = false;
    bool bytesRead = false;   // bytes the door read already and has not taken yet
    bool modemLines = false;  // its carrier is read from modem lines, which poll() does not watch
};

// How long one wait sleeps in poll(), in milliseconds (-1: until something comes), or
// nullopt when it must not sleep at all: a line that hung up, or bytes read already for a
// wait for input. A line with modem lines is read again every second.
std::optional<int> SleepOfAWait(int milliseconds, Platform::LineWatch watch, const LineAtAWait& line);

// Who runs this process, for the log of a sysop's change: the login name of the real user
// id (its number when it has none), and under sudo the user who ran sudo as well
// ("root (sudo from jane)").
std::string UnixUserName();

class LinuxClock : public Clock {
public:
    LocalTime Now() override;
    double Steady() override;
};

// The door's services on Linux. Only one exists per process: it owns the terminal and
// the signal handlers that give the terminal back on SIGTERM, SIGHUP and SIGINT.
//
// The sysop's console is taken at the first wait, once the caller's line is open: on the
// terminal device that CRAPS_CONSOLE names, else on the door's own standard input and
// output, unless the caller is there. Without either the screen is kept in memory only,
// and no key is read anywhere: nothing the caller sends can reach the sysop's keys.
class LinuxPlatform : public Platform {
public:
    LinuxPlatform();
    ~LinuxPlatform() override;

    Console& TheConsole() override { return console_; }
    SerialLine& Line() override { return line_; }
    Files& TheFiles() override { return files_; }
    Clock& TheClock() override { return clock_; }
    Random& TheRandom() override { return random_; }

    // One poll() on the sysop's keyboard, the caller's line as the watch says and the
    // signals' wake-up, for as long as asked: no wake-up in between unless the line has
    // modem lines to read.
    void Wait(int milliseconds, LineWatch watch) override;
    void RunShell() override;
    void Warn(std::string_view text) override;
    std::string Setting(const std::string& name) override;
    bool IsOpenSocket(int descriptor) override;
    void KeepKeysOffStandardInput() override;
    void HoldEnding() override { ending_ = true; }

protected:
    void End(ExitStatus status) override;

private:
    [[noreturn]] void EndWithStatus(int status);
    // Ends the run for SIGINT, and for SIGHUP or SIGTERM when there is no caller's line
    // whose carrier watch ends it; true when the caller is cut off and the wait must not
    // sleep.
    bool EndIfSignalled();
    void TakeConsole();
    void WriteWarnings(std::FILE* sink);

    Console console_;
    LinuxTerminal terminal_{console_};
    LinuxSerialLine line_;
    LinuxFiles files_;
    LinuxClock clock_;
    GeneratorRandom random_;
    std::vector<std::string> warnings_;
    bool consoleTaken_ = false;
    bool consoleOnDevice_ = false;
    bool lineChecked_ = false;
    bool keysOffStandardInput_ = false;
    bool ending_ = false;  // the run is on its way out: signals wait for its end
    std::optional<std::chrono::steady_clock::time_point> cutOffSince_;
    // Cleared when the keyboard was found empty, set when a wait saw it stir: the many
    // looks at the keyboard between two waits then cost no system call each.
    bool keysMayWait_ = true;
};

}  // namespace craps
