/*
 * Runs the door under a tmux server of its own, so that a test can press keys and read the
 * rendered screen, while the test process plays the caller on a pty. The shell in the pane writes
 * the door's exit status to a file, which WaitForExit polls. The caller's bytes are collected only
 * while CallerSees or WaitForExit runs, so received_ grows no further between those calls.
 */
#include "tests/door_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace craps::testing {

namespace {

// Single quotes for the shell: it's becomes 'it'\''s'. The door's command is quoted twice, part by
// part and then whole, since one shell passes it to tmux and another runs it.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Returns standard output only. A command that could not start looks the same as one that printed
// nothing.
std::string Capture(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char block[4096];
    while (std::size_t n = std::fread(block, 1, sizeof block, pipe)) output.append(block, n);
    ::pclose(pipe);
    return output;
}

using Clock = std::chrono::steady_clock;

}  // namespace

// In the socket name the process id keeps parallel test runs apart, and the random number the
// doors within one run.
DoorProcess::DoorProcess(const std::string& directory, const std::string& argument, bool withCaller)
    : directory_(directory), socket_("craps-" + std::to_string(::getpid()) + "-" + std::to_string(rand())) {
    std::string environment;
    if (withCaller) {
        int slave = -1;
        char name[128];
        if (::openpty(&callerSide_, &slave, name, nullptr, nullptr) == 0) {
            // Only this process may hold the caller's side, or closing it hangs nothing up.
            ::fcntl(callerSide_, F_SETFD, FD_CLOEXEC);
            // The caller's terminal program: raw, so that bytes pass as typed.
            termios raw{};
            ::tcgetattr(slave, &raw);
            ::cfmakeraw(&raw);
            ::tcsetattr(slave, TCSANOW, &raw);
            ::close(slave);  // the door opens it by name
            environment = " -e CRAPS_COM1=" + std::string(name);
        }
    }
    // The semicolon lets the status be written whether the door succeeds or fails. The relative
    // path lands in the test's directory because the cd was done in the same shell.
    std::string command = "cd " + Quote(directory) + " && " + Quote(CRAPS_BINARY) + " " + Quote(argument) +
                          "; echo $? > .exit-status";
    Tmux("new-session -d -x 80 -y 25" + environment + " -e TERM=xterm-256color " + Quote(command));
    // Keeps the pane after its command has ended, so that the screen can still be queried then.
    Tmux("set-option -g remain-on-exit on");
}

DoorProcess::~DoorProcess() {
    // Ends this socket's server alone; other tmux sessions of the user are untouched.
    Tmux("kill-server");
    if (callerSide_ >= 0) ::close(callerSide_);
    std::remove((directory_ + "/.exit-status").c_str());
}

std::string DoorProcess::Tmux(const std::string& arguments) const {
    return Capture("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

void DoorProcess::CallerTypes(const std::string& bytes) {
    // The negation uses the result, as a plain cast to void does not quiet GCC's warning about an
    // ignored write.
    if (callerSide_ >= 0) (void)!::write(callerSide_, bytes.data(), bytes.size());
}

// Waits for the first bytes at most this long, then does a single read. Once the door has closed
// its side the read fails, which counts as no bytes.
void DoorProcess::DrainCaller(int milliseconds) {
    if (callerSide_ < 0) return;
    pollfd ready{callerSide_, POLLIN, 0};
    if (::poll(&ready, 1, milliseconds) <= 0) return;
    char block[4096];
    ssize_t got = ::read(callerSide_, block, sizeof block);
    if (got > 0) received_.append(block, static_cast<std::size_t>(got));
}

bool DoorProcess::CallerSees(const std::string& text, double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    // The search covers everything received since the start: a text split over two reads is found,
    // and one that came earlier matches at once.
    while (received_.find(text) == std::string::npos) {
        if (Clock::now() > deadline) return false;
        DrainCaller(50);
    }
    return true;
}

void DoorProcess::HangUp() {
    if (callerSide_ >= 0) ::close(callerSide_);
    // Makes later typing and reading do nothing, and keeps the destructor from closing the
    // descriptor twice.
    callerSide_ = -1;
}

void DoorProcess::SysopPresses(const std::string& keyName) { Tmux("send-keys -t 0 " + keyName); }

// With -l tmux sends the characters as they are, so "Enter" would be five letters and not the key.
void DoorProcess::SysopTypes(const std::string& text) { Tmux("send-keys -t 0 -l " + Quote(text)); }

std::vector<std::string> DoorProcess::Screen() const {
    std::vector<std::string> rows;
    // tmux drops trailing blanks, so a row may be shorter than 80 columns; check its length before
    // indexing.
    std::stringstream pane(Tmux("capture-pane -p -t 0"));
    for (std::string row; std::getline(pane, row);) rows.push_back(row);
    return rows;
}

bool DoorProcess::ScreenShows(const std::string& text, double seconds) const {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // Rows are searched one at a time, so a text that wraps onto the next row is not found.
        for (const std::string& row : Screen())
            if (row.find(text) != std::string::npos) return true;
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// A server that no longer answers gives empty output, which counts as not holding the terminal.
bool DoorProcess::HoldsTerminal() const { return Tmux("display -p -t 0 '#{alternate_on}'").rfind("1", 0) == 0; }

std::optional<int> DoorProcess::WaitForExit(double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        std::ifstream status(directory_ + "/.exit-status");
        int code = -1;
        // Fails while the file is missing or still empty, as it is between the shell's creating
        // and filling it; the loop then looks again.
        if (status >> code) return code;
        if (Clock::now() > deadline) return std::nullopt;
        // Keeps reading while it waits, or a door with much to send could block on a full pty and
        // never end.
        DrainCaller(20);
    }
}

}  // namespace craps::testing
