/*
 * Starts programs on pseudo-terminals and plays their caller or sysop, so that the benchmarks can
 * time them. A Launch becomes ready-made argument and environment arrays before the fork, and the
 * child turns them into a running program. A caller's line is read on demand, by whichever wait
 * needs bytes, while a console is drained by a thread into a buffer shared under a lock. A wait
 * that finds its text drops everything up to its end, so waits must be made in the order the
 * screens come; the scripted visits at the end depend on that.
 */
#include "bench/pty_door.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "game/dice.h"

namespace craps::bench {

void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// A pty may accept part of the bytes, so the rest is sent from where the last write stopped. A
// signal's interruption is retried; any other failure, or a write of nothing, throws.
void WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw std::runtime_error("a write to a pty failed");
        done += static_cast<std::size_t>(written);
    }
}

void Require(bool condition, const char* what) {
    if (!condition) throw std::runtime_error(what);
}

std::string DoorBinary() {
    const char* binary = std::getenv("CRAPS_BENCH_DOOR");
    // A variable that is set but empty counts as unset.
    return binary != nullptr && *binary != '\0' ? binary : CRAPS_BINARY;
}

// Both ends close on exec, so a started program holds the line just by opening it. Raw mode is set
// before any program runs: otherwise the terminal itself would echo typed keys, and that echo
// would pass for the program's.
CallerLine::CallerLine() {
    char name[128];
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // The caller's terminal program passes bytes as typed.
    termios raw{};
    ::tcgetattr(slave_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
    name_ = name;
}

CallerLine::~CallerLine() {
    ::close(slave_);
    ::close(master_);
}

void CallerLine::Types(const std::string& bytes) {
    WriteAll(master_, bytes);
    ++typed_;
    typedSinceBytes_ = true;
}

void CallerLine::ForgetUpTo(std::size_t end) {
    // Bytes dropped plus bytes still held make up all that was read, which turns a place in the
    // buffer into a place on the line. With 100 dropped and a text ending at 20, the offset seen
    // becomes 120.
    seenTo_ = forgotten_ + static_cast<long long>(end);
    forgotten_ += static_cast<long long>(end);
    received_.erase(0, end);
}

bool CallerLine::Sees(const std::string& text, double seconds) { return Next({text}, seconds) == 0; }

// What is already held is searched before the clock is looked at, so a text that has come is found
// even with no time left.
int CallerLine::Next(const std::vector<std::string>& texts, double seconds) {
    double deadline = Now() + seconds;
    for (;;) {
        std::size_t first = std::string::npos;
        int which = -1;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            std::size_t at = received_.find(texts[i]);
            // A text not found gives npos, the largest value, and so fails this test. The earliest
            // place wins, not the order of the list; for two texts at the same place the first
            // listed wins.
            if (at < first) {
                first = at;
                which = static_cast<int>(i);
            }
        }
        if (which >= 0) {
            ForgetUpTo(first + texts[static_cast<std::size_t>(which)].size());
            return which;
        }
        double left = deadline - Now();
        if (left <= 0) return -1;
        // The added 1 keeps the last fraction of a millisecond from becoming a poll of zero that
        // would spin: 0.4 ms left waits 1 ms.
        Take(std::min(50, static_cast<int>(left * 1000) + 1));
    }
}

// Each read is limited to the bytes still lacking, so the wait ends with the last byte wanted.
// Bytes held beyond the count stay for the next call.
std::string CallerLine::Receive(std::size_t count, double seconds) {
    double deadline = Now() + seconds;
    while (received_.size() < count && Now() < deadline)
        Take(static_cast<int>((deadline - Now()) * 1000) + 1, count - received_.size());
    std::string bytes = received_.substr(0, count);
    ForgetUpTo(bytes.size());
    return bytes;
}

void CallerLine::Forget() {
    while (Take(20)) {}
    ForgetUpTo(received_.size());
}

bool CallerLine::Take(int milliseconds, std::size_t most) {
    pollfd ready{master_, POLLIN, 0};
    if (::poll(&ready, 1, milliseconds) <= 0 || !(ready.revents & POLLIN)) return false;
    char block[65536];
    ssize_t got = ::read(master_, block, std::min(most, sizeof block));
    if (got <= 0) return false;
    double now = Now();
    // The first bytes after a key count as its answer, whatever the delay. A key answered at once,
    // with more bytes 50 ms later and more again 300 ms after those, makes two occasions: the key
    // and the last burst.
    if (!typedSinceBytes_ && now - lastBytes_ >= 0.1) ++unprompted_;
    typedSinceBytes_ = false;
    lastBytes_ = now;
    received_.append(block, static_cast<std::size_t>(got));
    return true;
}

Launch DoorLaunch(const std::string& directory, const std::string& argument, const std::string& com1,
                  const std::string& charset) {
    Launch launch;
    launch.command = {DoorBinary(), argument};
    launch.directory = directory;
    if (!com1.empty()) launch.environment.emplace_back("CRAPS_COM1", com1);
    if (!charset.empty()) launch.environment.emplace_back("CRAPS_CHARSET", charset);
    return launch;
}

namespace {

// The words of the command and the environment, made before the fork: the child of a
// process with threads calls nothing that may take a lock between the fork and the exec.
struct Prepared {
    std::vector<std::string> words;
    std::vector<std::string> environment;
    std::vector<char*> arguments;
    std::vector<char*> variables;
};

void Prepare(const Launch& launch, Prepared& prepared) {
    prepared.words = launch.command;
    std::vector<std::pair<std::string, std::string>> settings = {{"TERM", "xterm-256color"}};
    settings.insert(settings.end(), launch.environment.begin(), launch.environment.end());
    for (char** variable = environ; *variable != nullptr; ++variable) {
        std::string entry = *variable;
        bool replaced = false;
        // The equals sign makes the whole name match: a setting of TERM replaces TERM=vt100 but
        // leaves TERMINFO=/x alone.
        for (const auto& setting : settings) replaced = replaced || entry.rfind(setting.first + "=", 0) == 0;
        if (!replaced) prepared.environment.push_back(entry);
    }
    for (const auto& [name, value] : settings) prepared.environment.push_back(name + "=" + value);
    // Pointers are taken once the strings are all in place, since a growing vector would move
    // them. For the same reason neither vector may change before the exec. Both pointer lists end
    // in null, as exec requires.
    for (std::string& word : prepared.words) prepared.arguments.push_back(word.data());
    prepared.arguments.push_back(nullptr);
    for (std::string& entry : prepared.environment) prepared.variables.push_back(entry.data());
    prepared.variables.push_back(nullptr);
}

// Leaves by exec or _exit and never returns into the parent's code; _exit also keeps the child
// from flushing output the parent had buffered.
[[noreturn]] void StartInChild(const Launch& launch, Prepared& prepared) {
    if (::chdir(launch.directory.c_str()) != 0) ::_exit(126);
    if (!launch.stdioLine.empty()) {
        // A session of its own whose controlling terminal is the caller's line.
        ::setsid();
        // Opened after setsid and without O_NOCTTY, which is how a terminal becomes the new
        // session's controlling one. With /dev/null there is none.
        int line = ::open(launch.stdioLine.c_str(), O_RDWR);
        int nothing = ::open("/dev/null", O_WRONLY);
        if (line < 0 || nothing < 0) ::_exit(126);
        ::dup2(line, STDIN_FILENO);
        ::dup2(line, STDOUT_FILENO);
        ::dup2(nothing, STDERR_FILENO);
        // A descriptor numbered 0 to 2 is itself a standard stream now, and closing it would take
        // that stream away.
        if (line > STDERR_FILENO) ::close(line);
        if (nothing > STDERR_FILENO) ::close(nothing);
    }
    ::execvpe(prepared.arguments[0], prepared.arguments.data(), prepared.variables.data());
    ::_exit(127);
}

}  // namespace

RunningProgram::RunningProgram(const Launch& launch) {
    Prepared prepared;
    Prepare(launch, prepared);
    // Taken after the preparation and before the fork, so a measured start includes the fork and
    // exec but not the building of the arrays.
    started_ = Now();
    if (launch.stdioLine.empty()) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        pid_ = ::forkpty(&console_, nullptr, nullptr, &size);
    } else {
        pid_ = ::fork();
    }
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) StartInChild(launch, prepared);
    if (console_ >= 0) {
        ::fcntl(console_, F_SETFD, FD_CLOEXEC);
        reader_ = std::thread([this] { Read(); });
    }
}

// The reader runs on while the program is stopped, so a program still drawing does not block on a
// full pty. The console is closed after the join, when no thread can be reading it.
RunningProgram::~RunningProgram() {
    Stop();
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (console_ >= 0) ::close(console_);
}

// Waits for the child successfully at most once, as its status and usage can be collected a single
// time; later calls answer from ended_. WNOHANG makes it a glance, 0 a wait until the end.
bool RunningProgram::Reaped(int options) {
    if (ended_) return true;
    int status = 0;
    if (::wait4(pid_, &status, options, &usage_) == pid_) ended_ = true;
    return ended_;
}

bool RunningProgram::Ends(double seconds) {
    double deadline = Now() + seconds;
    while (!Reaped(WNOHANG)) {
        if (Now() > deadline) return false;
        Pause(0.005);
    }
    return true;
}

void RunningProgram::Stop() {
    // Once the child is reaped its pid may belong to another process, so no signal is sent.
    if (ended_ || pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    if (!Ends(2)) {
        ::kill(pid_, SIGKILL);
        Reaped(0);
    }
}

// Needs a program started with a console; without one the descriptor is -1 and the write throws.
void RunningProgram::SysopTypes(const std::string& bytes) { WriteAll(console_, bytes); }

bool RunningProgram::ConsoleShows(const std::string& text, double seconds) {
    double deadline = Now() + seconds;
    for (;;) {
        {
            // The lock is let go before the pause, or the reader could not add what is being
            // waited for. The search is over raw bytes, so a text split by a cursor movement is
            // not found.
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

void RunningProgram::Read() {
    char block[8192];
    while (!stop_) {
        pollfd ready{console_, POLLIN, 0};
        // The timeout lets the loop notice stop_ within about 100 ms on a silent console.
        if (::poll(&ready, 1, 100) <= 0) continue;
        ssize_t got = ::read(console_, block, sizeof block);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) continue;
            Pause(0.05);  // the program is gone; wait to be told to stop
            continue;
        }
        std::lock_guard<std::mutex> hold(lock_);
        drawn_.append(block, static_cast<std::size_t>(got));
        // Past 1 MiB only the last 4096 bytes are kept, so a text drawn long before it is looked
        // for may be gone.
        if (drawn_.size() > (1u << 20)) drawn_.erase(0, drawn_.size() - 4096);
    }
}

namespace {

Launch EchoLaunch(const std::string& pty, const std::string& greeting) {
    Launch launch;
    launch.command = {CRAPS_PLAIN_ECHO, pty};
    if (!greeting.empty()) launch.command.push_back(greeting);
    // Its standard streams are not the line: it opens the pty by the name in its arguments.
    launch.stdioLine = "/dev/null";
    return launch;
}

}  // namespace

PlainEcho::PlainEcho(const std::string& pty, const std::string& greeting) : program_(EchoLaunch(pty, greeting)) {}

void AwaitEcho(CallerLine& caller) {
    bool ready = false;
    // Up to 100 tries of 50 ms, about 5 seconds in all. Keys typed before the program opens the
    // line may be answered late, so the Forget below clears those extra echoes before anything is
    // timed.
    for (int tries = 0; tries < 100 && !ready; ++tries) {
        caller.Types("x");
        ready = caller.Receive(1, 0.05) == "x";
    }
    Require(ready, "the plain echo never answered");
    caller.Forget();
}

void WriteRemoteVisitFiles(const ScratchDir& dir, const std::string& configuration, const std::string& dropFile,
                           const std::string& callerName, int playsPerDay) {
    dir.Write(configuration, "The Pit BBS\r\nJohn\r\nSysop\r\n" + dropFile + "\r\nDOOR.SYS\r\nSCORES.TXT\r\n"
                             "SCORES.ANS\r\n" + std::to_string(playsPerDay) + "\r\nNO\r\n");
    std::string drop = "COM1:\r\n2400\r\n8\r\n";
    for (int line = 4; line <= 9; ++line) drop += "\r\n";
    drop += callerName + "\r\n";
    for (int line = 11; line <= 18; ++line) drop += "\r\n";
    drop += "30\r\nGR\r\n";
    dir.Write(dropFile, drop);
}

const std::vector<std::string>& OutcomeLines() {
    // Built at the first call and kept until the process ends, so the reference stays valid.
    static const std::vector<std::string> lines = OutcomeTexts();
    return lines;
}

void LocalToMenu(RunningProgram& door) {
    Require(door.ConsoleShows("graphics?"), "the local visit never asked about ANSI");
    door.SysopTypes("n\r");
    Require(door.ConsoleShows("VERSION"), "the local visit never showed the title");
    door.SysopTypes("\r");
    Require(door.ConsoleShows("Enter Choice:"), "the local visit never reached the menu");
}

void RemoteToMenu(CallerLine& caller) {
    Require(caller.Sees(kAnsiQuestion), "the caller was never asked about ANSI");
    caller.Types("n\r");
    Require(caller.Sees(kPressEnter), "the caller never saw the title");
    caller.Types("\r");
    Require(caller.Sees(kMenuPrompt), "the caller never reached the menu");
}

bool PlayBets(CallerLine& caller, int bets) {
    caller.Types("p\r");
    // The longest pause is 2.5 s; a bet has a few of them.
    for (int prompts = 0; prompts <= bets;) {
        int seen = caller.Next({kBetPrompt, kPressEnter, kCoverPrompt}, 30);
        if (seen < 0) return false;
        // The bet prompt after the last bet shows that it was settled, and is left unanswered. For
        // 2 bets, prompts 1 and 2 are answered and prompt 3 ends the loop; for 0 bets the first
        // prompt does.
        if (seen == 0 && ++prompts <= bets) caller.Types("1\r");
        if (seen == 1) caller.Types("\r");
        if (seen == 2) caller.Types("n\r");
    }
    return true;
}

}  // namespace craps::bench
