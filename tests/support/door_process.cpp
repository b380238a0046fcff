#include "tests/support/door_process.h"

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/shell.h"

namespace craps::testing {

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string Trimmed(std::string text) {
    text.erase(text.find_last_not_of(" \n") + 1);
    text.erase(0, text.find_first_not_of(" \n"));
    return text;
}

}  // namespace

DoorProcess::DoorProcess(const std::string& directory, const std::string& argument, bool withCaller, int columns,
                         int rows, const std::vector<std::string>& settings)
    : directory_(directory) {
    std::string pattern = (std::filesystem::temp_directory_path() / "craps-harness-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) state_ = pattern;
    // The tmux server's socket lives there too, so that it goes with the rest.
    socket_ = StateFile("tmux");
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
    for (const std::string& setting : settings) environment += " -e " + Quote(setting);
    // The terminal's modes are kept before and after, to prove the door gives them back.
    std::string command = "cd " + Quote(directory) + " && stty -g > " + Quote(StateFile("modes-before")) + "; " +
                          Quote(CRAPS_BINARY) + " " + Quote(argument) + "; echo $? > " +
                          Quote(StateFile("exit-status.tmp")) + "; stty -g > " + Quote(StateFile("modes-after")) +
                          "; mv " + Quote(StateFile("exit-status.tmp")) + " " + Quote(StateFile("exit-status")) +
                          // The pane stays as the sysop's terminal would after the door:
                          // tmux's note on a dead pane would push its last lines away.
                          "; exec sleep 3600";
    Tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + environment +
         " -e TERM=xterm-256color " + Quote(command));
    Tmux("set-option -g remain-on-exit on");
}

DoorProcess::~DoorProcess() {
    Tmux("kill-server");
    if (callerSide_ >= 0) ::close(callerSide_);
    std::error_code ignored;
    if (!state_.empty()) std::filesystem::remove_all(state_, ignored);
}

std::string DoorProcess::Tmux(const std::string& arguments) const {
    return Capture("tmux -S " + Quote(socket_) + " " + arguments + " 2>/dev/null");
}

void DoorProcess::CallerTypes(const std::string& bytes) {
    if (callerSide_ >= 0) (void)!::write(callerSide_, bytes.data(), bytes.size());
}

bool DoorProcess::DrainCaller(int milliseconds) {
    if (callerSide_ < 0) return false;
    pollfd ready{callerSide_, POLLIN, 0};
    if (::poll(&ready, 1, milliseconds) <= 0) return false;
    char block[4096];
    ssize_t got = ::read(callerSide_, block, sizeof block);
    if (got <= 0) return false;
    received_.append(block, static_cast<std::size_t>(got));
    return true;
}

bool DoorProcess::CallerSees(const std::string& text, double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (received_.find(text) == std::string::npos) {
        if (Clock::now() > deadline) return false;
        DrainCaller(50);
    }
    return true;
}

std::optional<std::size_t> DoorProcess::CallerAwaits(const std::vector<std::string>& texts, double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        std::optional<std::size_t> found;
        std::size_t at = std::string::npos;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            std::size_t where = received_.find(texts[i], awaitedTo_);
            if (where < at) at = where, found = i;
        }
        if (found) {
            std::size_t end = at + texts[*found].size();
            since_ = received_.substr(awaitedTo_, end - awaitedTo_);
            awaitedTo_ = end;
            return found;
        }
        if (Clock::now() > deadline) return std::nullopt;
        DrainCaller(50);
    }
}

void DoorProcess::HangUp() {
    if (callerSide_ >= 0) ::close(callerSide_);
    callerSide_ = -1;
}

void DoorProcess::SysopPresses(const std::string& keyName) { Tmux("send-keys -t 0 " + keyName); }

void DoorProcess::SysopTypes(const std::string& text) { Tmux("send-keys -t 0 -l " + Quote(text)); }

std::vector<std::string> DoorProcess::Screen() const {
    std::vector<std::string> rows;
    std::stringstream pane(Tmux("capture-pane -p -t 0"));
    for (std::string row; std::getline(pane, row);) rows.push_back(row);
    return rows;
}

bool DoorProcess::ScreenShows(const std::string& text, double seconds) const {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        for (const std::string& row : Screen())
            if (row.find(text) != std::string::npos) return true;
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::optional<std::size_t> DoorProcess::SysopAwaits(const std::vector<std::string>& texts, double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    std::optional<Snapshot> previous;
    for (;; std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
        if (Clock::now() > deadline) return std::nullopt;
        Snapshot now{Screen(), Tmux("display -p -t 0 '#{cursor_x} #{cursor_y}'")};
        // The status rows change on their own with the minutes; only the text window counts.
        if (now.rows.size() > 23) now.rows.resize(23);
        // A door that waits holds its screen still; one caught between two steps does not.
        bool still = previous && now == *previous;
        previous = now;
        if (!still || (answered_ && now == *answered_)) continue;
        std::size_t row = std::strtoul(now.cursor.substr(now.cursor.find(' ') + 1).c_str(), nullptr, 10);
        if (row >= now.rows.size()) continue;
        std::string text = Trimmed(now.rows[row]);
        if (text.empty() && row > 0) text = Trimmed(now.rows[row - 1]);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // The prompt ends the row: a row with an answer typed after it is not waiting.
            std::string prompt = Trimmed(texts[i]);
            if (text.size() < prompt.size() || text.compare(text.size() - prompt.size(), prompt.size(), prompt) != 0)
                continue;
            answered_ = now;
            return i;
        }
    }
}

void DoorProcess::ResizePane(int columns, int rows) {
    Tmux("resize-window -t 0 -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

void DoorProcess::SignalDoor(int number) const {
    // The pane runs a shell that runs the door: the door is that shell's child.
    std::string shell = Trimmed(Tmux("display -p -t 0 '#{pane_pid}'"));
    std::string door = Trimmed(Capture("pgrep -P " + shell + " -x craps"));
    if (!door.empty()) ::kill(static_cast<pid_t>(std::stol(door)), number);
}

bool DoorProcess::HoldsTerminal() const { return Tmux("display -p -t 0 '#{alternate_on}'").rfind("1", 0) == 0; }

std::optional<int> DoorProcess::WaitForExit(double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        std::ifstream status(StateFile("exit-status"));
        int code = -1;
        if (status >> code) {
            // What the door sent last may still wait on the line.
            while (DrainCaller(0)) {
            }
            return code;
        }
        if (Clock::now() > deadline) return std::nullopt;
        DrainCaller(20);
    }
}

bool DoorProcess::TerminalRestored() const {
    std::string before = ReadWhole(StateFile("modes-before"));
    return !before.empty() && before == ReadWhole(StateFile("modes-after"));
}

}  // namespace craps::testing

