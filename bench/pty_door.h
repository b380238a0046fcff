#pragma once

// The built door (or a yardstick program) as a BBS runs it: the sysop's console is a pty
// this program holds (so the ncurses screen is live and drawn), and a remote caller is
// the far side of another pty that the door opens by name, or has as its standard input
// and output.

#include <sys/resource.h>
#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/measure.h"

namespace craps::bench {

void Pause(double seconds);
void WriteAll(int fd, const std::string& bytes);
// Throws when the condition does not hold: the part prints FAILED with the words.
void Require(bool condition, const char* what);

// The door to measure: CRAPS_BENCH_DOOR when set (another build, or a wrapper running
// it under a profiler), else the one built beside the benchmarks.
std::string DoorBinary();

// The caller's end of a pty; the door (or the plain echo) opens the other end by name.
// The far side is held open here as well, so that a wait for the door's first byte
// blocks in poll() until it comes rather than seeing a line nobody holds.
class CallerLine {
public:
    CallerLine();
    ~CallerLine();
    CallerLine(const CallerLine&) = delete;
    CallerLine& operator=(const CallerLine&) = delete;

    const std::string& Name() const { return name_; }
    int Fd() const { return master_; }
    void Types(const std::string& bytes);

    // Reads until the text has come, and forgets what came up to it.
    bool Sees(const std::string& text, double seconds = 10);
    // The first of the texts to come after what was seen so far (its index, past which
    // the line is then read), or -1 when none came within the seconds.
    int Next(const std::vector<std::string>& texts, double seconds = 10);
    // Exactly count bytes, or what came of them within the seconds.
    std::string Receive(std::size_t count, double seconds);
    // Reads what came and throws it away, until nothing has come for a moment.
    void Forget();

    // Takes in what has come, waiting at most the milliseconds; false when nothing came.
    bool Take(int milliseconds, std::size_t most = 65536);
    // Whether the text has come since the last text seen (without reading past it).
    bool Holds(const std::string& text) const { return received_.find(text) != std::string::npos; }
    // Bytes from the first the line carried to the end of the last text seen.
    long long Offset() const { return seenTo_; }
    // What a program on the far side had to wake for so far: each write of the caller's,
    // and each time bytes came after a silence of 100 ms or more with nothing typed since
    // the last ones (the end of a pause). The fewest wake-ups any program could have.
    long Occasions() const { return typed_ + unprompted_; }

private:
    void ForgetUpTo(std::size_t end);

    int master_ = -1;
    int slave_ = -1;
    std::string name_;
    std::string received_;
    long long forgotten_ = 0;
    long long seenTo_ = 0;
    long typed_ = 0;
    long unprompted_ = 0;
    bool typedSinceBytes_ = false;
    double lastBytes_ = 0;
};

// How a program is started. A console is a pty of 80 by 25 held here with
// TERM=xterm-256color, as a sysop's terminal would hold it; with stdioLine the program
// has no console and that pty (the caller's line) as its standard input and output, its
// controlling terminal, as a BBS on a pty gives a door.
struct Launch {
    std::vector<std::string> command;
    std::string directory = ".";
    std::vector<std::pair<std::string, std::string>> environment;
    std::string stdioLine;
};

// The door's start on a console, its caller on com1 (a local visit when empty).
// charset, when set, is given as CRAPS_CHARSET so that no probe waits for an answer.
Launch DoorLaunch(const std::string& directory, const std::string& argument, const std::string& com1,
                  const std::string& charset = "");

// A started program; what it draws on its console is read (and kept) by a thread, as a
// terminal would.
class RunningProgram {
public:
    explicit RunningProgram(const Launch& launch);
    RunningProgram(const std::string& directory, const std::string& argument, const std::string& com1)
        : RunningProgram(DoorLaunch(directory, argument, com1)) {}
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t Pid() const { return pid_; }
    // When it was started (Now()).
    double Started() const { return started_; }
    void SysopTypes(const std::string& bytes);
    bool ConsoleShows(const std::string& text, double seconds = 10);

    // Whether it ended within the seconds; its accounting is then Usage().
    bool Ends(double seconds);
    // Ends it (SIGTERM, then SIGKILL) when it still runs.
    void Stop();
    const rusage& Usage() const { return usage_; }

private:
    void Read();
    bool Reaped(int options);

    pid_t pid_ = -1;
    bool ended_ = false;
    rusage usage_{};
    double started_ = 0;
    int console_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::string drawn_;
};

// The yardstick of the echo and start figures: the plain echo program on the pty, which
// first writes the greeting when there is one. It has no console.
class PlainEcho {
public:
    explicit PlainEcho(const std::string& pty, const std::string& greeting = "");
    pid_t Pid() const { return program_.Pid(); }
    RunningProgram& Program() { return program_; }

private:
    RunningProgram program_;
};
// Ready once it sends a typed byte back.
void AwaitEcho(CallerLine& caller);

// The configuration and drop file of a remote visit on COM1, DOOR.SYS style, ANSI on
// (the ANSI question still asks). Names are the files' names in the directory.
void WriteRemoteVisitFiles(const ScratchDir& dir, const std::string& configuration = "craps.cfg",
                           const std::string& dropFile = "DOOR.SYS", const std::string& callerName = "Jane Caller",
                           int playsPerDay = 1);

// The prompts of the opening screens, and of the game, as the caller receives them.
inline constexpr const char* kAnsiQuestion = "Do you wish to use ANSI graphics? (Y/N): ";
inline constexpr const char* kPressEnter = " to continue <--";
inline constexpr const char* kMenuPrompt = "Enter Choice: ";
inline constexpr const char* kBetPrompt = " to Quit > ";
inline constexpr const char* kCoverPrompt = "Do you cover? (y/N): ";
// The lines that end a bet, won or lost.
const std::vector<std::string>& OutcomeLines();

// From the first prompt to the main menu's "Enter Choice: ", on the console or the line.
void LocalToMenu(RunningProgram& door);
void RemoteToMenu(CallerLine& caller);

// From the menu, plays bets of $1 (declining side bets, taking every pause) until the
// bet prompt shows with bets settled; false when it did not come.
bool PlayBets(CallerLine& caller, int bets);

}  // namespace craps::bench
