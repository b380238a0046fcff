#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/generator_random.h"
#include "platform/linux/linux_files.h"
#include "platform/linux/linux_serial_line.h"
#include "platform/linux/linux_terminal.h"
#include "platform/platform.h"

namespace craps {

class LinuxClock : public Clock {
public:
    LocalTime Now() override;
};

// The door's services on Linux. Only one exists per process: it owns the terminal and
// the signal handlers that give the terminal back on SIGTERM, SIGHUP and SIGINT.
class LinuxPlatform : public Platform {
public:
    LinuxPlatform();
    ~LinuxPlatform() override;

    Console& TheConsole() override { return console_; }
    SerialLine& Line() override { return line_; }
    Files& TheFiles() override { return files_; }
    Clock& TheClock() override { return clock_; }
    Random& TheRandom() override { return random_; }

    void WaitForInput(int milliseconds, bool watchLine) override;
    void RunShell() override;
    void Warn(std::string_view text) override;

protected:
    void End(ExitStatus status) override;

private:
    [[noreturn]] void EndWithStatus(int status);
    void EndIfSignalled();

    Console console_;
    LinuxTerminal terminal_{console_};
    LinuxSerialLine line_;
    LinuxFiles files_;
    LinuxClock clock_;
    GeneratorRandom random_;
    std::vector<std::string> warnings_;
};

}  // namespace craps
