#include "platform/linux/linux_platform.h"

#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/cp437.h"

namespace craps {

namespace {

volatile std::sig_atomic_t gSignal = 0;

void NoteSignal(int number) { gSignal = number; }

// Code page 437 text as the UTF-8 the terminal shows.
std::string UnicodeText(const std::string& bytes) {
    std::string text;
    for (unsigned char byte : bytes) {
        char32_t code = Cp437ToUnicode(byte);
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

}  // namespace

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
    time.dayNumber = DaysFromCivil(time.year, time.month, time.day);
    return time;
}

LinuxPlatform::LinuxPlatform() {
    console_.SetKeyPump([this] { terminal_.PumpKeys(); });
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(number, &action, nullptr);
    // A write to a caller who is gone must fail, not kill the door.
    std::signal(SIGPIPE, SIG_IGN);
}

LinuxPlatform::~LinuxPlatform() { terminal_.Shutdown(); }

void LinuxPlatform::EndIfSignalled() {
    if (gSignal != 0) EndWithStatus(128 + gSignal);
}

void LinuxPlatform::WaitForInput(int milliseconds, bool watchLine) {
    EndIfSignalled();
    terminal_.Render();
    pollfd watched[2];
    nfds_t count = 0;
    if (terminal_.Active()) watched[count++] = pollfd{STDIN_FILENO, POLLIN, 0};
    if (watchLine && line_.Descriptor() >= 0) {
        // Bytes already read, or a line that hung up, need no waiting: the caller of the
        // wait looks at them at once.
        if (line_.HasBuffered() || line_.HungUp()) return;
        watched[count++] = pollfd{line_.Descriptor(), POLLIN, 0};
    }
    ::poll(watched, count, milliseconds);
    EndIfSignalled();
}

void LinuxPlatform::RunShell() {
    if (!terminal_.Active()) return;
    terminal_.Suspend();
    // Leaving the door's screen hides what it wrote for the sysop on its top row (how to
    // get back); say it again on the shell's own screen.
    std::string banner = UnicodeText(console_.Screen().RowText(1));
    while (!banner.empty() && banner.back() == ' ') banner.pop_back();
    std::fprintf(stdout, "%s\n", banner.c_str());
    std::fflush(stdout);
    const char* shell = std::getenv("SHELL");
    if (shell == nullptr || *shell == '\0') shell = "/bin/sh";
    // While the shell runs, Ctrl+C and Ctrl+\ belong to it, as with system().
    struct sigaction ignore {}, oldInterrupt {}, oldQuit {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &oldInterrupt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);
    pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGQUIT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
        std::signal(SIGPIPE, SIG_DFL);
        ::execl(shell, shell, static_cast<char*>(nullptr));
        std::perror(shell);
        ::_exit(127);
    }
    if (child > 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            // The BBS stopping the node also stops the sysop's shell.
            if (gSignal != 0) ::kill(child, SIGHUP);
        }
    }
    ::sigaction(SIGINT, &oldInterrupt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    terminal_.Resume();
    EndIfSignalled();
}

void LinuxPlatform::Warn(std::string_view text) {
    if (terminal_.Active())
        warnings_.emplace_back(text);
    else
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

void LinuxPlatform::End(ExitStatus status) { EndWithStatus(static_cast<int>(status)); }

void LinuxPlatform::EndWithStatus(int status) {
    terminal_.Render();
    terminal_.Shutdown();
    line_.Close();
    for (const std::string& warning : warnings_) std::fprintf(stderr, "%s\n", warning.c_str());
    std::fflush(nullptr);
    std::exit(status);
}

}  // namespace craps
