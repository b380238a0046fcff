// The door's system calls as strace records them: the write calls that carry each screen
// to the caller, and the calls the door makes for each key it echoes, beside the plain
// echo program.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/benches.h"
#include "bench/limits.h"
#include "bench/measure.h"
#include "bench/player_files.h"
#include "bench/pty_door.h"
#include "game/player_record.h"

namespace craps::bench {

namespace {

// Even, so the letters and backspaces that CountEchoCalls types in turn cancel out and leave the
// input line as it was. The averages divide by 199, the gaps between 200 echoes.
constexpr int kTracedKeys = 200;

// One system call of a trace: its name, the descriptor it was made on (with -y, the
// file the descriptor stands for) and what it returned.
struct Call {
    std::string name;
    std::string file;
    // Stays -1 when the trace line has no " = ", as for a call strace prints as unfinished. The
    // byte counts below take only results above zero, so such a call adds nothing to them.
    long result = -1;
};

// The calls of a trace of strace -f -y, in order; signals and exits left out.
std::vector<Call> ReadTrace(const std::string& path) {
    std::vector<Call> calls;
    // A trace that cannot be opened yields no lines, hence an empty list; the benches then report
    // that the writes they look for are not there.
    std::ifstream trace(path);
    for (std::string line; std::getline(trace, line);) {
        std::size_t at = line.find(' ');  // past the process number
        if (at == std::string::npos) continue;
        std::string text = line.substr(at + 1);
        while (!text.empty() && text[0] == ' ') text.erase(0, 1);
        // A signal starts with ---, an exit with +++, and the second half of an interrupted call
        // with <... . The first half of that call already made an entry, so taking the second
        // would count it twice.
        if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == '<') continue;  // resumed: counted
        std::size_t open = text.find('(');
        if (open == std::string::npos) continue;
        Call call;
        call.name = text.substr(0, open);
        std::size_t angle = text.find('<', open);
        std::size_t comma = text.find_first_of(",)", open);
        // The bracket has to open before the first argument ends; otherwise a path printed for a
        // later argument would pass for the file the call was made on.
        if (angle != std::string::npos && angle < comma) {
            std::size_t close = text.find('>', angle);
            if (close != std::string::npos) call.file = text.substr(angle + 1, close - angle - 1);
        }
        // Searched from the end because the return value follows the arguments. atol stops at the
        // first character that is no digit, so "-1 EAGAIN (...)" gives -1 and a "?" gives 0.
        std::size_t equals = text.rfind(" = ");
        if (equals != std::string::npos) call.result = std::atol(text.c_str() + equals + 3);
        calls.push_back(call);
    }
    return calls;
}

// Goes by the name alone. Callers also compare the file and ask for a result above zero, which
// leaves out failed writes and those to other descriptors.
bool Writes(const Call& call) {
    return call.name == "write" || call.name == "writev" || call.name == "sendmsg" || call.name == "sendto" ||
           call.name == "pwrite64";
}

// Traces a trivial command instead of looking for the binary, so a machine that has strace but
// forbids tracing is skipped too. RunCommand reports failure as a negative time.
bool HaveStrace() {
    CommandRun run = RunCommand({"sh", "-c", "strace -o /dev/null true 2>/dev/null"});
    return run.seconds >= 0;
}

void PrintNoStrace() {
    std::printf("SKIPPED: strace is missing or may not trace here (scripts/setup.sh installs it with the\n"
                "test packages).\n\n");
}

// The program under strace, and the process strace started for it.
class Traced {
public:
    // The launch is taken by value, so putting strace in front of its command leaves the caller's
    // Launch alone. An empty which traces every call; otherwise it becomes the list after trace=.
    Traced(Launch launch, const std::string& trace, const std::string& which) {
        // -f adds the process number that ReadTrace steps over and -y the file names it compares.
        // -s 0 keeps the text of the screens out of the trace, so nothing sent to the caller can
        // look like a bracket or a " = ".
        std::vector<std::string> command = {"strace", "-f", "-y", "-s", "0", "-o", trace};
        if (!which.empty()) command.insert(command.end(), {"-e", "trace=" + which});
        launch.command.insert(launch.command.begin(), command.begin(), command.end());
        program_.emplace(launch);
    }
    // Ends the traced program, which ends strace; the trace is then whole.
    void End() {
        // Pid() here is strace's own, since strace is what was started. The kernel lists its
        // children in this file, and the first one is taken as the traced program.
        std::ifstream children("/proc/" + std::to_string(program_->Pid()) + "/task/" +
                               std::to_string(program_->Pid()) + "/children");
        pid_t traced = 0;
        // A process number of 0 would make kill signal the bench's own process group, hence the
        // test. When no child can be read no signal goes out, and Stop ends strace once the wait
        // below runs out.
        if (children >> traced && traced > 0) ::kill(traced, SIGTERM);
        if (!program_->Ends(5)) program_->Stop();
    }

private:
    // Optional because the command line has to be put together in the constructor's body before
    // the process can start.
    std::optional<RunningProgram> program_;
};

struct Screen {
    const char* title;
    // Must not fall from one screen to the next: RunWriteCallsBench gives a write to the first
    // screen whose end lies beyond the bytes already sent.
    long long endsAt = 0;  // the caller's byte count where it was seen whole
    long bytes = 0;
    long calls = 0;
};

void PrintScreen(const char* title, long bytes, long calls) {
    double perCall = calls > 0 ? static_cast<double>(bytes) / static_cast<double>(calls) : 0;
    // The last column rounds up: 4096 bytes need 1 call, 4097 need 2 and 0 need none.
    std::printf("%-44s %8ld %8ld %10.1f %12ld\n", title, bytes, calls, perCall, (bytes + 4095) / 4096);
}

}  // namespace

// Counts the trace's entries from the first execve to the first successful write on the caller's
// line, both included. Gives -1 without strace, when no byte arrives, or when the trace holds no
// such write.
long CallsToFirstByte(const Launch& launch, CallerLine& caller) {
    if (!HaveStrace()) return -1;
    ScratchDir dir("craps-bench-calls");
    std::string trace = dir.Path() + "/trace";
    {
        Traced program(launch, trace, "");
        if (!caller.Take(10000)) return -1;
        Pause(0.05);
        program.End();
    }
    std::vector<Call> calls = ReadTrace(trace);
    // The size of the list stands for "no execve met yet", so writes before it are passed over.
    // With execve at entry 0 and the write at entry 41 the answer is 42.
    std::size_t exec = calls.size();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (exec == calls.size() && calls[i].name == "execve") exec = i;
        if (exec < calls.size() && Writes(calls[i]) && calls[i].file == caller.Name() && calls[i].result > 0)
            return static_cast<long>(i - exec + 1);
    }
    return -1;
}

int RunWriteCallsBench() {
    std::printf("Write calls on the caller's line (strace -f -y -e trace=write,writev,...) of a remote visit on a\n"
                "pty, screen by screen; beside the fewest calls that carry the bytes at 4 KiB a call.\n");
    if (!HaveStrace()) {
        PrintNoStrace();
        return 0;
    }
    try {
        ScratchDir dir("craps-bench-writes");
        WriteRemoteVisitFiles(dir);
        WritePlayerFile(dir.Path() + "/" + kPlayerFile, 1000, TodayText(), 0);
        CallerLine caller;
        std::vector<Screen> screens = {{"the ANSI question"},
                                       {"the answer and the title"},
                                       {"the main menu"},
                                       {"the bet screen"},
                                       {"the throws, to the first bet's result"}};
        // poll and ppoll carry no bytes, but they are traced because they mark the waits that
        // divide the sysop's screen into updates.
        Traced door(DoorLaunch(dir.Path(), "craps.cfg", caller.Name(), "cp437"), dir.Path() + "/trace",
                    "write,writev,pwrite64,sendmsg,sendto,poll,ppoll");
        Require(caller.Sees(kAnsiQuestion, 30), "the caller was never asked about ANSI");
        // Read once the prompt has come and before the answer is typed, so that nothing the answer
        // draws is counted to this screen. The later screens keep the same order.
        screens[0].endsAt = caller.Offset();
        caller.Types("n\r");
        Require(caller.Sees(kPressEnter), "the caller never saw the title");
        screens[1].endsAt = caller.Offset();
        caller.Types("\r");
        Require(caller.Sees(kMenuPrompt), "the caller never reached the menu");
        screens[2].endsAt = caller.Offset();
        caller.Types("p\r");
        Require(caller.Sees(kBetPrompt), "the caller never saw the bet screen");
        screens[3].endsAt = caller.Offset();
        caller.Types("1\r");
        // Pauses and the cover prompt can come before the bet is decided, so they are awaited
        // together with the outcome lines. A prompt is answered and the wait goes on; an outcome
        // line ends the loop.
        std::vector<std::string> marks = OutcomeLines();
        marks.insert(marks.end(), {kPressEnter, kCoverPrompt});
        for (;;) {
            int seen = caller.Next(marks, 30);
            Require(seen >= 0, "the first bet came to no result");
            if (marks[static_cast<std::size_t>(seen)] == kPressEnter) caller.Types("\r");
            else if (marks[static_cast<std::size_t>(seen)] == kCoverPrompt) caller.Types("n\r");
            else break;
        }
        screens[4].endsAt = caller.Offset();
        Pause(0.5);  // at its next wait: what the end of the run draws is not the bet's
        door.End();

        // Bytes written to the caller so far, on the same scale as endsAt. This is what lines the
        // trace, which holds no times, up with the screens.
        long long sent = 0;
        // The sysop's screen from the menu on (its start is curses taking the terminal):
        // its write calls, and its updates, each the writes between two waits, or between
        // a wait and what the caller is sent next (a wait that a key ends in the moment
        // before its draw calls poll() no more).
        long consoleWrites = 0, consoleUpdates = 0, consoleBytes = 0;
        // Up to the first wait after the bet's result: what follows is the end of the run.
        bool inUpdate = false, done = false;
        for (const Call& call : ReadTrace(dir.Path() + "/trace")) {
            if (call.name == "poll" || call.name == "ppoll") {
                inUpdate = false;
                done = done || sent >= screens[4].endsAt;
            }
            // The sysop's console is recognised as a pty other than the caller's; rfind from
            // position 0 is a test of the prefix.
            if (!done && Writes(call) && call.file != caller.Name() && call.file.rfind("/dev/pts/", 0) == 0 &&
                call.result > 0 && sent >= screens[2].endsAt) {
                ++consoleWrites;
                consoleBytes += call.result;
                // Only the first write after a wait opens an update: poll, write, write, poll,
                // write makes 3 writes in 2 updates, 1.50 an update.
                if (!inUpdate) ++consoleUpdates;
                inUpdate = true;
            }
            if (!Writes(call) || call.file != caller.Name() || call.result <= 0) continue;
            inUpdate = false;
            // A write is charged whole to the screen it starts in. With ends at 100 and 900, a
            // write of 300 bytes begun at 80 goes to the first screen. One begun past the last end
            // goes to none.
            for (Screen& screen : screens) {
                if (sent >= screen.endsAt) continue;
                screen.bytes += call.result;
                ++screen.calls;
                break;
            }
            sent += call.result;
        }
        // Stops a table of zeros from being printed when the trace is empty or names the caller's
        // line differently.
        Require(screens[0].calls > 0, "the trace holds no write to the caller's line");
        std::printf("%-44s %8s %8s %10s %12s\n", "screen", "bytes", "calls", "bytes/call", "fewest calls");
        long bytes = 0, calls = 0;
        for (std::size_t i = 0; i < screens.size(); ++i) {
            PrintScreen(screens[i].title, screens[i].bytes, screens[i].calls);
            bytes += screens[i].bytes;
            calls += screens[i].calls;
            if (i == 2) PrintScreen("start to the menu", bytes, calls);
        }
        PrintScreen("start to the first bet's result", bytes, calls);
        if (consoleUpdates > 0) {
            double perUpdate = static_cast<double>(consoleWrites) / static_cast<double>(consoleUpdates);
            std::printf("the sysop's screen, menu to the first bet's result: %ld write calls in %ld updates "
                        "(%.2f an update), %ld bytes\n", consoleWrites, consoleUpdates, perUpdate, consoleBytes);
            Record(Limit::kConsoleWrites, perUpdate,
                   std::to_string(consoleWrites) + " writes in " + std::to_string(consoleUpdates) +
                       " updates, menu to the first bet's result");
        } else {
            // With no updates there is nothing to divide by, so -1 and the reason are recorded in
            // place of a ratio.
            Record(Limit::kConsoleWrites, -1, "no write to the sysop's screen was traced");
        }
    } catch (const std::exception& failure) {
        std::printf("FAILED: %s\n\n", failure.what());
        return 1;
    }
    std::printf("Target: at least 200 bytes a write call from the start to the menu.\n\n");
    return 0;
}

namespace {

struct EchoCount {
    double perKey = 0;
    // Totals over the whole counted span, by call name; PrintEcho divides them into figures per
    // key.
    std::map<std::string, long> kinds;
};

// Types the keys one at a time, each after the echo of the one before, and counts the
// calls of the traced program from the end of the first key's echo to the end of the
// last one's: every call a key costs, its wait included.
EchoCount CountEchoCalls(CallerLine& caller, Traced& program, const std::string& trace, bool door) {
    Pause(0.3);
    caller.Forget();
    // The trace starts with the program, so its running byte total includes all that was sent
    // before the first key. Starting from the caller's offset puts the echo positions on that same
    // scale.
    long long from = caller.Offset();
    std::vector<long long> echoEnds;
    long long sent = from;
    for (int key = 0; key < kTracedKeys; ++key) {
        bool letter = key % 2 == 0;
        // The door rubs a letter out with three bytes, the plain program sends back one. The 200
        // keys therefore bring 100 + 300 = 400 bytes from the door and 200 from the plain echo.
        std::string echo = letter ? "x" : door ? "\b \b" : "\b";
        caller.Types(letter ? "x" : "\b");
        Require(caller.Receive(echo.size(), 2) == echo, "the echo was not what was typed");
        sent += static_cast<long long>(echo.size());
        echoEnds.push_back(sent);
        // Leaves the program time to get back to its wait; a key that found it still awake could
        // save it a call and lower the figure.
        Pause(0.002);
    }
    Pause(0.1);
    program.End();

    std::vector<Call> calls = ReadTrace(trace);
    long long at = 0;
    // Zero means not found yet, which is free for that use because a full trace opens with execve
    // and not with a write.
    std::size_t first = 0, last = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (!Writes(calls[i]) || calls[i].file != caller.Name() || calls[i].result <= 0) continue;
        at += calls[i].result;
        if (first == 0 && at >= echoEnds.front()) first = i;
        if (at >= echoEnds.back()) {
            last = i;
            break;
        }
    }
    Require(first > 0 && last > first, "the trace does not hold the echoes");
    EchoCount count;
    // Leaves out the write that ended the first echo and takes in the one that ended the last, so
    // 199 full rounds are counted. With first at 500 and last at 1097, 597 calls over 199 keys
    // give 3.00.
    for (std::size_t i = first + 1; i <= last; ++i) ++count.kinds[calls[i].name];
    count.perKey = static_cast<double>(last - first) / (kTracedKeys - 1);
    return count;
}

void PrintEcho(const char* title, const EchoCount& count) {
    std::printf("%-44s %6.2f   ", title, count.perKey);
    for (const auto& [name, number] : count.kinds)
        std::printf(" %s %.2f", name.c_str(), static_cast<double>(number) / (kTracedKeys - 1));
    std::printf("\n");
}

}  // namespace

int RunEchoCallsBench() {
    std::printf("System calls per echoed key (strace -f -y), %d keys typed one after another's echo, at the\n"
                "menu prompt; each key's wait, read and echo included:\n", kTracedKeys);
    if (!HaveStrace()) {
        PrintNoStrace();
        return 0;
    }
    try {
        std::printf("%-44s %6s    %s\n", "", "calls", "of which, per key");
        {
            // Each case has a block of its own, and its objects go in reverse order: the traced
            // program first, then the caller's line, then the directory it worked in.
            ScratchDir dir("craps-bench-calls");
            WriteRemoteVisitFiles(dir);
            CallerLine caller;
            Launch launch = DoorLaunch(dir.Path(), "craps.cfg", "stdio", "cp437");
            // The door is told to use standard I/O, so the caller's pty has to be what those
            // streams are opened on; the trace then shows its name on the writes.
            launch.stdioLine = caller.Name();
            Traced door(launch, dir.Path() + "/trace", "");
            Require(caller.Sees(kAnsiQuestion, 30), "the caller was never asked about ANSI");
            caller.Types("n\r");
            Require(caller.Sees(kPressEnter), "the caller never saw the title");
            caller.Types("\r");
            Require(caller.Sees(kMenuPrompt), "the caller never reached the menu");
            PrintEcho("door, caller on standard I/O (a pty)", CountEchoCalls(caller, door, dir.Path() + "/trace", true));
        }
        {
            ScratchDir dir("craps-bench-calls");
            WriteRemoteVisitFiles(dir);
            CallerLine caller;
            Traced door(DoorLaunch(dir.Path(), "craps.cfg", caller.Name(), "cp437"), dir.Path() + "/trace", "");
            RemoteToMenu(caller);
            PrintEcho("door, caller on COM1 (a pty), console drawn",
                      CountEchoCalls(caller, door, dir.Path() + "/trace", true));
        }
        {
            ScratchDir dir("craps-bench-calls");
            CallerLine caller;
            Launch launch;
            launch.command = {CRAPS_PLAIN_ECHO, caller.Name()};
            // The echo program gets the caller's line by name, so its standard streams are kept
            // off that line.
            launch.stdioLine = "/dev/null";
            Traced plain(launch, dir.Path() + "/trace", "");
            AwaitEcho(caller);
            PrintEcho("plain echo", CountEchoCalls(caller, plain, dir.Path() + "/trace", false));
        }
    } catch (const std::exception& failure) {
        std::printf("FAILED: %s\n\n", failure.what());
        return 1;
    }
    std::printf("Target: at most 3 per key with the caller on standard I/O (the wait, the read, the write).\n\n");
    return 0;
}

}  // namespace craps::bench
