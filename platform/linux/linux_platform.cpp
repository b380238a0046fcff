#include "platform/linux/linux_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/linux/linux_signals.h"

namespace craps {

namespace {

// The pause before the sysop's screen is drawn after output, in milliseconds.
constexpr int kSettleMilliseconds = 1;
// How long a wait on a line with modem lines sleeps at most between reads of them.
constexpr int kModemLinesMilliseconds = 1000;

}  // namespace

std::optional<int> SleepOfAWait(int milliseconds, Platform::LineWatch watch, const LineAtAWait& line) {
    if (!line.watched) return milliseconds;
    // Bytes already read, or a line that hung up, need no waiting: the caller of the wait
    // looks at them at once.
    if (line.hungUp || (watch == Platform::LineWatch::kInput && line.bytesRead)) return std::nullopt;
    // A serial port's carrier may drop without waking poll(): its modem lines are read
    // again every second. A pty or a socket wakes the wait when it hangs up.
    if (line.modemLines && (milliseconds < 0 || milliseconds > kModemLinesMilliseconds)) return kModemLinesMilliseconds;
    return milliseconds;
}

double LinuxClock::Steady() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

LocalTime LinuxClock::Now() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm parts{};
    ::localtime_r(&now.tv_sec, &parts);
    LocalTime time;
    time.year = parts.tm_year + 1900;
    time.month = parts.tm_mon + 1;
    time.day = parts.tm_mday;
    time.hour = parts.tm_hour;
    time.minute = parts.tm_min;
    time.second = std::min(parts.tm_sec, 59);
    time.fraction = static_cast<double>(now.tv_nsec) / 1e9;
    time.utcOffsetSeconds = static_cast<int>(parts.tm_gmtoff);
    time.dayNumber = DaysFromCivil(time.year, time.month, time.day);
    return time;
}

LinuxPlatform::LinuxPlatform() {
    console_.SetKeyPump([this] {
        TakeConsole();
        if (!keysMayWait_) return;
        terminal_.PumpKeys();
        keysMayWait_ = false;
    });
    CatchEndingSignals();
}

LinuxPlatform::~LinuxPlatform() {
    terminal_.Shutdown();
    WriteWarnings(stderr);
}

void LinuxPlatform::TakeConsole() {
    if (line_.IsOpen() && !lineChecked_) {
        lineChecked_ = true;
        // Whatever opened the caller's line on the sysop's terminal, the caller gets no
        // keys there: the console becomes the model alone.
        if (terminal_.Active() && line_.Reaches(terminal_.InputDescriptor())) terminal_.Shutdown();
    }
    if (consoleTaken_) return;
    consoleTaken_ = true;
    // Setting up the sysop's terminal takes a while: what the caller was sent goes first.
    line_.Push();
    const char* device = std::getenv("CRAPS_CONSOLE");
    if (device == nullptr || *device == '\0') {
        if (!line_.UsesStdio() && !keysOffStandardInput_ && terminal_.Start(STDIN_FILENO) && !terminal_.Note().empty())
            Warn(terminal_.Note());
        return;
    }
    std::string problem;
    int fd = ::open(device, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        problem = std::string("cannot be opened: ") + std::strerror(errno);
    else if (line_.Reaches(fd))
        problem = "is the caller's own line";
    else if (!terminal_.Start(fd))
        problem = "is not a terminal";
    if (problem.empty()) {
        consoleOnDevice_ = true;
        if (!terminal_.Note().empty()) Warn(terminal_.Note());
        return;
    }
    if (fd >= 0) ::close(fd);
    Warn(std::string("CRAPS_CONSOLE ") + device + " " + problem +
         "; the sysop's screen was kept in memory only");
}

bool LinuxPlatform::EndIfSignalled() {
    // The door is saving the visit's record on its way out: that is not cut short.
    if (ending_) return false;
    if (Interrupted()) EndWithStatus(128 + SIGINT);
    if (QuitAsked()) EndWithStatus(128 + SIGQUIT);
    if (TakeStopRequest()) {
        // The sysop's shell asked to stop the door (kill -TSTP): the terminal goes back as
        // it was, the door stops, and when it is continued it takes the terminal again.
        terminal_.Suspend();
        std::fflush(nullptr);
        ::raise(SIGSTOP);
        TakeContinued();
        terminal_.Resume();
    }
    // Continued after a stop from outside (SIGSTOP), or resized: drawn afresh.
    if (TakeContinued() || TakeResized()) terminal_.Resize();
    if (!CallerCutOff()) return false;
    // A caller's line ends the visit through its carrier watch, which the next pass of
    // any waiting loop reaches; a wait that does not look at the carrier is ended here
    // all the same, so that the BBS gets its node back within a second.
    if (!line_.IsOpen()) EndWithStatus(static_cast<int>(ExitStatus::kCarrierLost));
    auto now = std::chrono::steady_clock::now();
    if (!cutOffSince_) cutOffSince_ = now;
    if (now - *cutOffSince_ > std::chrono::milliseconds(500)) EndWithStatus(static_cast<int>(ExitStatus::kCarrierLost));
    return true;
}

void LinuxPlatform::Wait(int milliseconds, LineWatch watch) {
    if (EndIfSignalled()) return;
    TakeConsole();
    // The door is about to sleep: what it gathered for the caller goes out now.
    line_.Push();
    bool sent = line_.TakeSent();
    bool watching = watch != LineWatch::kNothing && line_.Descriptor() >= 0;
    std::optional<int> sleep =
        SleepOfAWait(milliseconds, watch, {watching, line_.HungUp(), line_.HasBuffered(), line_.HasModemLines()});
    // No sleep at all: the screen is drawn at the next wait that is a wait.
    if (!sleep) {
        keysMayWait_ = true;
        return;
    }
    milliseconds = *sleep;
    pollfd watched[3];
    nfds_t count = 0;
    bool keyboard = terminal_.Active();
    if (keyboard) watched[count++] = pollfd{terminal_.InputDescriptor(), POLLIN, 0};
    nfds_t lineAt = count;
    if (watching) {
        // A pause leaves the caller's bytes be and only wants to know of a hang-up, which
        // poll() reports whatever it is asked.
        short events = watch == LineWatch::kInput ? POLLIN | POLLRDHUP : POLLRDHUP;
        watched[count++] = pollfd{line_.Descriptor(), events, 0};
    }
    nfds_t signalAt = count;
    if (SignalWakeDescriptor() >= 0) watched[count++] = pollfd{SignalWakeDescriptor(), POLLIN, 0};
    // True when the wait is over: something came, or the caller was cut off.
    auto wait = [&](int timeout) {
        int ready = ::poll(watched, count, timeout);
        if (ready > 0) {
            if (keyboard && watched[0].revents != 0) keysMayWait_ = true;
            if (watching) line_.Woken(watched[lineAt].revents);
            if (signalAt < count && watched[signalAt].revents != 0) TakeSignalWakes();
        }
        return EndIfSignalled() || ready != 0;
    };
    // The sysop's screen is drawn in one write, and only when a cell or the cursor changed.
    if (terminal_.Stale() && milliseconds != 0 && sent && watch == LineWatch::kInput) {
        // Asleep a moment before drawing: bytes written to a pty (the echo of the key a
        // caller just typed) go on their way only once this process leaves the CPU, so
        // drawing the sysop's screen first would hold them back for as long as it takes.
        // Only a prompt has a caller waiting on them: a pause draws at once.
        bool over = wait(kSettleMilliseconds);
        terminal_.Render();
        if (over) return;
        if (milliseconds > 0) milliseconds = std::max(0, milliseconds - kSettleMilliseconds);
    } else {
        terminal_.Render();
    }
    wait(milliseconds);
}

void LinuxPlatform::RunShell() {
    TakeConsole();
    line_.Push();  // what the caller was told goes out before the shell takes its time
    if (!terminal_.Active()) return;
    terminal_.Suspend();
    std::FILE* screen = terminal_.Output();
    // Leaving the door's screen hides what it wrote for the sysop on its top row (how to
    // get back); say it again on the shell's own screen, in its colours.
    std::fprintf(screen, "%s\n", terminal_.ColouredRow(1).c_str());
    std::fflush(screen);
    const char* shell = std::getenv("SHELL");
    if (shell == nullptr || *shell == '\0') shell = "/bin/sh";
    // While the shell runs, Ctrl+C and Ctrl+\ belong to it, as with system().
    struct sigaction ignore {}, oldInterrupt {}, oldQuit {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &oldInterrupt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);
    int console = terminal_.InputDescriptor();
    pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGQUIT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
        std::signal(SIGPIPE, SIG_DFL);
        std::signal(SIGXFSZ, SIG_DFL);
        if (consoleOnDevice_) {
            // The shell runs on the sysop's terminal, never on the door's standard input
            // and output, where the caller may be; in a session of its own, so that the
            // terminal's Ctrl+C is the shell's.
            ::setsid();
            ::ioctl(console, TIOCSCTTY, 0);
            for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(console, fd);
        }
        ::execl(shell, shell, static_cast<char*>(nullptr));
        std::perror(shell);
        ::_exit(127);
    }
    if (child > 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            // The BBS stopping the node also stops the sysop's shell.
            if (CallerCutOff() || Interrupted()) ::kill(child, SIGHUP);
        }
    }
    ::sigaction(SIGINT, &oldInterrupt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    terminal_.Resume();
    keysMayWait_ = true;
    EndIfSignalled();
}

// Kept until the end of the run, when the terminal is the sysop's again.
void LinuxPlatform::Warn(std::string_view text) { warnings_.emplace_back(text); }

std::string UnixUserName() {
    uid_t user = ::getuid();
    std::string name = std::to_string(user);
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        name = found->pw_name;
    const char* sudoUser = std::getenv("SUDO_USER");
    if (user == 0 && sudoUser != nullptr && *sudoUser != '\0') name += std::string(" (sudo from ") + sudoUser + ")";
    return name;
}

std::string LinuxPlatform::Setting(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value == nullptr ? std::string() : std::string(value);
}

bool LinuxPlatform::IsOpenSocket(int descriptor) {
    struct stat info {};
    return descriptor >= 0 && ::fstat(descriptor, &info) == 0 && S_ISSOCK(info.st_mode);
}

void LinuxPlatform::KeepKeysOffStandardInput() {
    keysOffStandardInput_ = true;
    // A console already on standard input gives it up; one on CRAPS_CONSOLE's device stays.
    if (terminal_.Active() && !consoleOnDevice_) terminal_.Shutdown();
}

void LinuxPlatform::WriteWarnings(std::FILE* sink) {
    if (sink != nullptr)
        for (const std::string& warning : warnings_) std::fprintf(sink, "%s\n", warning.c_str());
    warnings_.clear();
}

void LinuxPlatform::End(ExitStatus status) { EndWithStatus(static_cast<int>(status)); }

void LinuxPlatform::EndWithStatus(int status) {
    ending_ = true;
    RunEndingHook(status);
    terminal_.Render();
    terminal_.Shutdown();
    // The sysop's lines are not for a caller who sits on standard error: they go to the
    // sysop's own terminal then, if there is one.
    std::FILE* sink = stderr;
    if (line_.ReachedStderr()) sink = consoleOnDevice_ ? terminal_.Output() : nullptr;
    line_.Close();
    WriteWarnings(sink);
    std::fflush(nullptr);
    std::exit(status);
}

}  // namespace craps
