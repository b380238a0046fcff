// The built door run as today's Linux BBS software runs it: the caller on the door's own
// standard input and output (a pty), or on a socket handed over by DOOR32.SYS; the sysop
// on a terminal of their own (CRAPS_CONSOLE), or nowhere; the BBS's SIGHUP and SIGTERM.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/player_record.h"
#include "platform/ascii_text.h"
#include "tests/support/door_fixture.h"
#include "tests/support/door_process.h"

namespace craps {
namespace {

using namespace std::string_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kAnsiQuestion = "Do you wish to use ANSI graphics? (Y/N): ";
constexpr const char* kMenuPrompt = "Enter Choice: ";

// One end of a line to the door that the test reads and writes: a pty's master, or the
// caller's end of a socket.
struct Wire {
    int fd = -1;
    std::string received;

    void Send(const std::string& bytes) const {
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void Drain() {
        if (fd < 0) return;
        char block[4096];
        for (;;) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 0) <= 0 || !(ready.revents & POLLIN)) return;
            ssize_t got = ::read(fd, block, sizeof block);
            if (got <= 0) return;
            received.append(block, static_cast<std::size_t>(got));
        }
    }
    std::size_t Count(const std::string& text) const {
        std::size_t count = 0;
        for (std::size_t at = received.find(text); at != std::string::npos; at = received.find(text, at + 1)) ++count;
        return count;
    }
    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// A pty pair: the master for the test, the slave for the door.
struct Pty {
    Wire master;
    int slave = -1;
    std::string name;

    Pty() {
        int masterFd = -1;
        char path[128];
        winsize size{25, 80, 0, 0};
        if (::openpty(&masterFd, &slave, path, nullptr, &size) != 0) return;
        ::fcntl(masterFd, F_SETFD, FD_CLOEXEC);
        ::fcntl(slave, F_SETFD, FD_CLOEXEC);
        master.fd = masterFd;
        name = path;
    }
    ~Pty() {
        master.Close();
        if (slave >= 0) ::close(slave);
    }
};

// The door's process: what it runs on and how it ended.
class DoorRun {
public:
    struct Setup {
        std::string directory;
        std::string argument;
        int standardIo = -1;      // stdin, stdout and stderr; /dev/null when -1
        bool controlling = false;  // standardIo is the door's controlling terminal
        int handedOver = -1;       // a descriptor the door inherits
        std::map<std::string, std::string> environment;
    };

    explicit DoorRun(const Setup& setup) {
        pid_ = ::fork();
        if (pid_ != 0) return;
        ::setsid();
        int io = setup.standardIo >= 0 ? setup.standardIo : ::open("/dev/null", O_RDWR);
        if (setup.controlling) ::ioctl(io, TIOCSCTTY, 0);
        for (int fd : {0, 1, 2}) ::dup2(io, fd);
        if (setup.handedOver >= 0) ::fcntl(setup.handedOver, F_SETFD, 0);
        for (const char* name : {"CRAPS_COM1", "CRAPS_COM2", "CRAPS_CONSOLE"}) ::unsetenv(name);
        ::setenv("TERM", "xterm", 1);
        for (const auto& [name, value] : setup.environment) ::setenv(name.c_str(), value.c_str(), 1);
        if (::chdir(setup.directory.c_str()) != 0) ::_exit(126);
        ::execl(CRAPS_BINARY, CRAPS_BINARY, setup.argument.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ~DoorRun() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // Waits, reading every wire meanwhile (a door whose output nobody reads would stall),
    // until the text has come on the wire; false after the seconds.
    bool Sees(Wire& wire, const std::string& text, std::size_t times = 1, double seconds = 10) {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            Pump();
            if (wire.Count(text) >= times) return true;
            if (Clock::now() > deadline || Ended()) {
                Pump();
                return wire.Count(text) >= times;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // The exit status (128 + N for a signal N that killed it); nullopt after the seconds.
    std::optional<int> Exit(double seconds = 10) {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!Ended() && Clock::now() < deadline) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Pump();
        return status_;
    }
    void Signal(int number) const { ::kill(pid_, number); }
    void Watch(Wire& wire) { wires_.push_back(&wire); }

private:
    bool Ended() {
        if (status_) return true;
        int raw = 0;
        if (::waitpid(pid_, &raw, WNOHANG) != pid_) return false;
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return true;
    }
    void Pump() {
        for (Wire* wire : wires_) wire->Drain();
    }

    pid_t pid_ = -1;
    std::optional<int> status_;
    std::vector<Wire*> wires_;
};

void WriteConfiguration(const testing::TempDir& dir, const std::string& doorType, const std::string& dropFile) {
    dir.Write("craps.cfg", "The Pit BBS\r\nJohn\r\nSysop\r\n" + dropFile + "\r\n" + doorType +
                               "\r\nSCORES.TXT\r\nSCORES.ANS\r\n3\r\nNO\r\n");
}

// DOOR.SYS saying COM1:, as BBS software writes it for a caller on the door's stdio.
void WriteDoorSys(const testing::TempDir& dir) {
    WriteConfiguration(dir, "DOOR.SYS", "DOOR.SYS");
    std::string dropFile = "COM1:\r\n38400\r\n8\r\n";
    for (int line = 4; line <= 9; ++line) dropFile += "\r\n";
    dropFile += "Jane Caller\r\n";
    for (int line = 11; line <= 18; ++line) dropFile += "\r\n";
    dropFile += "30\r\nGR\r\n";
    dir.Write("DOOR.SYS", dropFile);
}

// A sysop shell that says where it ran; the file's absence proves that no shell ran.
void WriteShell(const testing::TempDir& dir) {
    dir.Write("shell.sh", "#!/bin/sh\ntty > shell-ran\n");
    ::chmod(dir.File("shell.sh").c_str(), 0755);
}

bool SameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag;
}

constexpr const char* kSmcup = "\x1b[?1049h";  // xterm's alternate screen: ncurses at work
constexpr const char* kRmcup = "\x1b[?1049l";

TEST(ModernBbs, ACallerOnStandardIoOfAPtyPlaysToTheQuit) {
    testing::TempDir dir;
    WriteDoorSys(dir);
    WriteShell(dir);
    Pty caller;
    ASSERT_GE(caller.slave, 0);
    // The BBS's pty as it comes: cooked, with echo. The door must make it raw and give it
    // back so.
    termios before{};
    ASSERT_EQ(::tcgetattr(caller.slave, &before), 0);

    DoorRun door({dir.Path(), "craps.cfg", caller.slave, true, -1,
                  {{"CRAPS_COM1", "stdio"}, {"SHELL", dir.File("shell.sh")}}});
    door.Watch(caller.master);
    ASSERT_TRUE(door.Sees(caller.master, kAnsiQuestion));
    caller.master.Send("n\r");
    ASSERT_TRUE(door.Sees(caller.master, "VERSION 3.0"));
    caller.master.Send("\r");
    ASSERT_TRUE(door.Sees(caller.master, kMenuPrompt));
    // The sysop's keys as a caller's terminal sends them: neither the sysop's keys nor
    // text, so ENTER after them is an empty answer.
    caller.master.Send("\x1b" "d\x1b" "D\x1b[21~\x1b[18~\x1bOQ\r");
    ASSERT_TRUE(door.Sees(caller.master, kMenuPrompt, 2));
    caller.master.Send("q\r");
    ASSERT_TRUE(door.Sees(caller.master, "VORMISTADE CRAPS SCOREBOARD"));
    caller.master.Send("\r");
    EXPECT_EQ(door.Exit(), 0);

    const std::string& seen = caller.master.received;
    // Each key echoed once: the door's echo, not the pty's.
    EXPECT_EQ(caller.master.Count("(Y/N): \x1b[37;40mn\r\n"), 1u);
    EXPECT_EQ(caller.master.Count("Enter Choice: \r\n"), 1u);
    // No local screen was drawn on the caller's terminal, and no key of theirs was the
    // sysop's: no status line, no shell, no chat, no return to the BBS by F10.
    EXPECT_EQ(seen.find(kSmcup), std::string::npos);
    EXPECT_EQ(seen.find("[ALT-D]=Drop to DOS"), std::string::npos);
    EXPECT_EQ(seen.find("dropped to DOS"), std::string::npos);
    EXPECT_FALSE(dir.Exists("shell-ran"));
    EXPECT_TRUE(dir.Exists("CRAPSUSR.DAT"));
    termios after{};
    ASSERT_EQ(::tcgetattr(caller.slave, &after), 0);
    EXPECT_TRUE(SameModes(after, before));
}

TEST(ModernBbs, ATelnetCallerOnASocketFromDoor32SysWithTheSysopOnATerminalOfTheirOwn) {
    testing::TempDir dir;
    WriteShell(dir);
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    Wire caller{pair[1], {}};
    int handle = pair[0];
    WriteConfiguration(dir, "DOOR32.SYS", "DOOR32.SYS");
    // Written by the BBS in small letters, with LF line ends.
    dir.Write("door32.sys", "2\n" + std::to_string(handle) + "\n0\nPit BBS 1.0\n12\nJane Caller\njane\n20\n45\n1\n3\n");
    Pty console;
    ASSERT_GE(console.slave, 0);

    DoorRun door({dir.Path(), "craps.cfg", -1, false, handle,
                  {{"CRAPS_CONSOLE", console.name}, {"SHELL", dir.File("shell.sh")}}});
    ::close(handle);  // the BBS's copy stays with the door only
    door.Watch(caller);
    door.Watch(console.master);
    // The client's late answers to the BBS's negotiation, and its window size.
    caller.Send("\xFF\xFB\x18\xFF\xFB\x1F\xFF\xFA\x1F\x00\x50\x00\x18\xFF\xF0\xFF\xFD\x01"s);
    ASSERT_TRUE(door.Sees(caller, kAnsiQuestion));
    caller.Send("n\xFF\xF1\r\0"s);
    ASSERT_TRUE(door.Sees(caller, "VERSION 3.0"));
    caller.Send("\r\n");
    ASSERT_TRUE(door.Sees(caller, kMenuPrompt));
    caller.Send("\x1b" "d\x1b[21~\xFF\xFD\x03\x1b[18~\xFF\xFA\x18\x00" "ANSI\xFF\xF0\x1bOR\r\n"s);
    ASSERT_TRUE(door.Sees(caller, kMenuPrompt, 2));
    // A typed 255 is one character, echoed doubled on the wire.
    caller.Send("\xFF\xFF\r\0"s);
    ASSERT_TRUE(door.Sees(caller, kMenuPrompt, 3));
    caller.Send("Q\xFF\xFE\x01\r\n");
    ASSERT_TRUE(door.Sees(caller, "VORMISTADE CRAPS SCOREBOARD"));
    caller.Send("\r\0"s);
    EXPECT_EQ(door.Exit(), 0);

    const std::string& seen = caller.received;
    EXPECT_EQ(caller.Count("Enter Choice: \r\n"), 1u);
    EXPECT_EQ(caller.Count("Enter Choice: \xFF\xFF\r\n"), 1u);
    // Nothing of the negotiations came back as text or as an answer.
    for (const std::string& echo : {"\xFF\xFB"s, "\xFF\xFC"s, "\xFF\xFD"s, "\xFF\xFE"s, "\xFF\xFA"s})
        EXPECT_EQ(seen.find(echo), std::string::npos) << "echoed: " << ::testing::PrintToString(echo);
    EXPECT_FALSE(dir.Exists("shell-ran"));
    // The sysop watched on the terminal of CRAPS_CONSOLE, with the status line.
    EXPECT_NE(console.master.received.find(kSmcup), std::string::npos);
    EXPECT_NE(console.master.received.find("Drop to DOS"), std::string::npos);
    EXPECT_NE(console.master.received.find("(Telnet)"), std::string::npos);
    caller.Close();
}

TEST(ModernBbs, TheSysopsKeysAndShellAreOnTheConsoleDeviceNotOnTheCallersStandardIo) {
    testing::TempDir dir;
    WriteDoorSys(dir);
    WriteShell(dir);
    Pty caller, console;
    ASSERT_GE(caller.slave, 0);
    ASSERT_GE(console.slave, 0);
    DoorRun door({dir.Path(), "craps.cfg", caller.slave, true, -1,
                  {{"CRAPS_COM1", "stdio"}, {"CRAPS_CONSOLE", console.name}, {"SHELL", dir.File("shell.sh")}}});
    door.Watch(caller.master);
    door.Watch(console.master);
    ASSERT_TRUE(door.Sees(caller.master, kAnsiQuestion));
    ASSERT_TRUE(door.Sees(console.master, "Jane Caller"));
    console.master.Send("\x1b" "d");  // Alt+D
    ASSERT_TRUE(door.Sees(caller.master, "Sysop has returned from DOS"));
    EXPECT_EQ(dir.Read("shell-ran"), console.name + "\n");
    console.master.Send("\x1b[21~");  // F10
    EXPECT_EQ(door.Exit(), 6);
    EXPECT_EQ(caller.master.received.find(kSmcup), std::string::npos);
}

TEST(ModernBbs, ACrapsConsoleThatIsTheCallersOwnTerminalIsNotUsed) {
    testing::TempDir dir;
    WriteDoorSys(dir);
    Pty caller;
    ASSERT_GE(caller.slave, 0);
    DoorRun door({dir.Path(), "craps.cfg", caller.slave, true, -1,
                  {{"CRAPS_COM1", "stdio"}, {"CRAPS_CONSOLE", "/dev/tty"}}});
    door.Watch(caller.master);
    ASSERT_TRUE(door.Sees(caller.master, kAnsiQuestion));
    caller.master.Send("\x1b" "d\x1b[21~\r");
    ASSERT_TRUE(door.Sees(caller.master, kAnsiQuestion, 2));
    door.Signal(SIGHUP);
    EXPECT_EQ(door.Exit(), 3);
    EXPECT_EQ(caller.master.received.find(kSmcup), std::string::npos);
    EXPECT_EQ(caller.master.received.find("Drop to DOS"), std::string::npos);
    // The sysop learns why there was no screen; the caller does not.
    EXPECT_EQ(caller.master.received.find("CRAPS_CONSOLE"), std::string::npos);
}

// Today's line-oriented drop files on a pty, the caller on the door's standard I/O and the
// sysop on a terminal of their own: BBSDEV.DRP says stdio, UTF-8 and 132 by 37 (over the
// pty's own window), CHAIN.TXT says port 0 at 38400 and 80 columns but no rows, which the
// pty's window gives. The caller plays to the quit; the sysop's status line shows what
// the door made of the caller's terminal.
TEST(ModernBbs, BbsdevDrpAndChainTxtCallersOnStandardIoPlayToTheQuit) {
    const struct {
        const char* type;
        const char* name;
        std::string file;
        const char* size, *charset;  // on the sysop's status line; the character set settled later
        const char* boxCorner;       // how the title's corner reaches the caller
    } cases[] = {
        {"BBSDEV.DRP", "BBSDEV.DRP",
         "1.0\r\nstdio\r\n\r\nJane Caller\r\n12\r\n132\r\n37\r\nY\r\nN\r\n\r\n2099-12-31T23:59:00Z\r\nUTF-8\r\n"
         "en-US\r\nPit 1.0\r\nThe Pit BBS\r\nJohn Sysop\r\n\r\n1\r\n\r\n",
         "132x37", "UTF-8", "\xE2\x94\x8C"},
        {"CHAIN.TXT", "CHAIN.TXT",
         "12\njane\nJane Caller\n\n30\nF\n0\n12/22/26\n80\n\n20\n0\n0\n1\n1\n2700\n/bbs/gfiles/\n/bbs/data/\n"
         "261222.LOG\nBBS.LOG\n38400\n0\nThe Pit BBS\nJohn Sysop\n64800\n0\n0\n0\n0\n0\n8N1\n",
         "80x30", nullptr, "\xDA"},
    };
    for (const auto& c : cases) {
        testing::TempDir dir;
        WriteConfiguration(dir, c.type, c.name);
        dir.Write(c.name, c.file);
        Pty caller, console;
        ASSERT_GE(caller.slave, 0);
        ASSERT_GE(console.slave, 0);
        winsize window{30, 100, 0, 0};
        ASSERT_EQ(::ioctl(caller.slave, TIOCSWINSZ, &window), 0);
        DoorRun door({dir.Path(), "craps.cfg", caller.slave, true, -1,
                      {{"CRAPS_CONSOLE", console.name}, {"CRAPS_CHARSET", ""}}});
        door.Watch(caller.master);
        door.Watch(console.master);
        ASSERT_TRUE(door.Sees(caller.master, kAnsiQuestion)) << c.type;
        caller.master.Send("y\r");
        ASSERT_TRUE(door.Sees(caller.master, "VERSION 3.0")) << c.type;
        // A terminal that answers the cursor probe as a code page 437 one does.
        caller.master.Send("\x1b[1;4R");
        caller.master.Send("\r");
        ASSERT_TRUE(door.Sees(caller.master, kMenuPrompt)) << c.type;
        caller.master.Send("q\r");
        ASSERT_TRUE(door.Sees(caller.master, "VORMISTADE CRAPS SCOREBOARD")) << c.type;
        caller.master.Send("\r");
        EXPECT_EQ(door.Exit(), 0) << c.type;
        EXPECT_NE(caller.master.received.find(c.boxCorner), std::string::npos) << c.type;
        // Drawn at the start, the character set written over once it is settled (the
        // console's terminal gets only the cells that change).
        const std::string& sysop = console.master.received;
        std::size_t drawn = sysop.find(std::string("Chat    full CP437 ") + c.size);
        ASSERT_NE(drawn, std::string::npos) << c.type;
        if (c.charset) {
            EXPECT_NE(sysop.find(c.charset, drawn + 14), std::string::npos) << c.type;
        }
        EXPECT_NE(console.master.received.find("Jane Caller"), std::string::npos) << c.type;
        EXPECT_EQ(caller.master.received.find("Drop to DOS"), std::string::npos) << c.type;
        EXPECT_TRUE(dir.Exists("CRAPSUSR.DAT")) << c.type;
    }
}

// A caller who sends the sysop's keys (Alt+D, F10, F7, and what else is given) at the ANSI
// question and at the menu, then quits; none of them may do anything of the sysop's.
void CallerTriesTheSysopsKeysAndQuits(DoorRun& door, Pty& caller, const std::string& atTheQuestion) {
    ASSERT_TRUE(door.Sees(caller.master, kAnsiQuestion));
    caller.master.Send(atTheQuestion + "\x1b" "d\x1b[21~\x1b[18~\r");
    ASSERT_TRUE(door.Sees(caller.master, kAnsiQuestion, 2));
    caller.master.Send("n\r");
    ASSERT_TRUE(door.Sees(caller.master, "VERSION 3.0"));
    caller.master.Send("\r");
    ASSERT_TRUE(door.Sees(caller.master, kMenuPrompt));
    caller.master.Send("\x1b" "d\x1b[21~\x1b[18~\r");
    ASSERT_TRUE(door.Sees(caller.master, kMenuPrompt, 2));
    caller.master.Send("q\r");
    ASSERT_TRUE(door.Sees(caller.master, "VORMISTADE CRAPS SCOREBOARD"));
    caller.master.Send("\r");
    EXPECT_EQ(door.Exit(), 0);
}

// BBS software that writes DOOR32.SYS comm type 0, a local visit, for every door, remote
// callers included. Synchronet, for a door of standard I/O: handle -1, the caller's rate,
// LF line ends; the caller on the door's pty. The caller tries every sysop key.
TEST(ModernBbs, SynchronetsCommTypeZeroForAStandardIoDoorIsARemoteVisitWithoutTheSysopsKeys) {
    testing::TempDir dir;
    WriteShell(dir);
    WriteConfiguration(dir, "DOOR32.SYS", "DOOR32.SYS");
    dir.Write("DOOR32.SYS", "0\n-1\n38400\nSynchronet BBS for Linux  Version 3.21a\n5\nJane Caller\nJane Caller\n"
                            "50\n60\n1\n1\n");
    Pty caller;
    ASSERT_GE(caller.slave, 0);
    DoorRun door({dir.Path(), "craps.cfg", caller.slave, true, -1, {{"SHELL", dir.File("shell.sh")}}});
    door.Watch(caller.master);
    CallerTriesTheSysopsKeysAndQuits(door, caller, "\x1b" "d\x1b" "D");
    if (HasFatalFailure()) return;

    const std::string& seen = caller.master.received;
    EXPECT_EQ(seen.find(kSmcup), std::string::npos);
    EXPECT_EQ(seen.find("[ALT-D]=Drop to DOS"), std::string::npos);
    EXPECT_EQ(seen.find("dropped to DOS"), std::string::npos);
    EXPECT_EQ(seen.find("Kicking back"), std::string::npos);
    EXPECT_EQ(caller.master.Count("Enter Choice: \r\n"), 1u);
    EXPECT_FALSE(dir.Exists("shell-ran"));
    std::string log = dir.Read("door.ERR");
    EXPECT_NE(log.find("says comm type 0, a local visit, but has the speed 38400 on line 3"), std::string::npos) << log;
    EXPECT_EQ(log.find("comm type 0", log.find("comm type 0") + 1), std::string::npos) << "noted once: " << log;
}

// ENiGMA½ since its change of September 2026, for a door on io: stdio: a local caller's
// drop file of each kind, at the caller's speed (DOOR.SYS COM0: at 57600, DOOR32.SYS comm
// type 0 with handle 0 at 115200, DORINFO1.DEF port COM0 at 57600), the caller on the
// door's pty. The caller's F10, Alt+D and F7 do nothing of the sysop's.
struct EnigmaFile {
    const char* type;
    const char* name;
    std::string atSpeed, atZero;  // the file for a remote caller, and at speed 0
};

std::vector<EnigmaFile> EnigmaFiles() {
    auto doorSys = [](const std::string& speed) {
        std::string file = "COM0:\r\n" + speed + "\r\n8\r\n";
        for (int line = 4; line <= 9; ++line) file += "\r\n";
        file += "Jane Caller\r\n";
        for (int line = 11; line <= 18; ++line) file += "\r\n";
        return file + "30\r\nGR\r\n";
    };
    auto door32 = [](const std::string& speed) {
        return "0\r\n0\r\n" + speed + "\r\nENiGMA 0.2.0\r\n1\r\nJane Caller\r\njane\r\n10\r\n30\r\n1\r\n1\r\n";
    };
    auto dorinfo = [](const std::string& speed) {
        return "ENiGMA BBS\r\nJohn\r\nSysop\r\nCOM0\r\n" + speed +
               " BAUD,N,8,1\r\n0\r\nJANE\r\nCALLER\r\nTown\r\n1\r\n10\r\n30\r\n";
    };
    return {{"DOOR.SYS", "DOOR.SYS", doorSys("57600"), doorSys("0")},
            {"DOOR32.SYS", "door32.sys", door32("115200"), door32("0")},
            {"RBBS", "DORINFO1.DEF", dorinfo("57600"), dorinfo("0")}};
}

TEST(ModernBbs, EnigmasLocalDropFilesForACallerOnStandardIoAreRemoteVisitsWithoutTheSysopsKeys) {
    for (const EnigmaFile& file : EnigmaFiles()) {
        SCOPED_TRACE(file.type);
        testing::TempDir dir;
        WriteShell(dir);
        WriteConfiguration(dir, file.type, file.name);
        dir.Write(file.name, file.atSpeed);
        Pty caller;
        ASSERT_GE(caller.slave, 0);
        DoorRun door({dir.Path(), "craps.cfg", caller.slave, true, -1, {{"SHELL", dir.File("shell.sh")}}});
        door.Watch(caller.master);
        // Alt+D, F10 and F7, as the caller's terminal sends them.
        CallerTriesTheSysopsKeysAndQuits(door, caller, "");
        if (HasFatalFailure()) return;

        const std::string& seen = caller.master.received;
        EXPECT_EQ(seen.find(kSmcup), std::string::npos);
        EXPECT_EQ(seen.find("dropped to DOS"), std::string::npos);
        EXPECT_EQ(seen.find("Kicking back"), std::string::npos);
        EXPECT_EQ(seen.find("Chat"), std::string::npos);
        EXPECT_FALSE(dir.Exists("shell-ran"));
        std::vector<std::string> log = TextLines(dir.Read("door.ERR"));
        ASSERT_EQ(log.size(), 1u) << "noted once";
        EXPECT_NE(log[0].find(std::string(file.name) + " says "), std::string::npos) << log[0];
        EXPECT_NE(log[0].find(", a local visit, but has the speed "), std::string::npos) << log[0];
    }
}

// The same files at speed 0, with the sysop at the console (a tmux pane that is the door's
// standard input and output): a local visit, where F10 sends the caller back and F7 has
// nobody to chat with, as on any local visit, and Alt+D says that the shell is off.
TEST(ModernBbs, EnigmasLocalDropFilesAtSpeedZeroKeepF10AndF7AndTheShellIsOff) {
    for (const EnigmaFile& file : EnigmaFiles()) {
        SCOPED_TRACE(file.type);
        testing::TempDir dir;
        WriteConfiguration(dir, file.type, file.name);
        dir.Write(file.name, file.atZero);
        ::unsetenv("CRAPS_SHELL");
        testing::DoorProcess door(dir.Path(), "craps.cfg", false);
        ASSERT_TRUE(door.ScreenShows("Do you wish to use ANSI graphics?"));
        EXPECT_TRUE(door.ScreenShows("(Local)"));
        door.SysopPresses("F7");
        door.SysopPresses("M-d");
        EXPECT_TRUE(door.ScreenShows("Drop to shell is off on a BBS's local visit (CRAPS_SHELL=on)"));
        // No shell's "Type EXIT", no chat: the question still waits, and F10 ends the visit.
        for (const std::string& row : door.Screen()) {
            EXPECT_EQ(row.find("EXIT"), std::string::npos) << row;
            EXPECT_EQ(row.find("Hello JANE"), std::string::npos) << row;
        }
        EXPECT_TRUE(door.ScreenShows("Do you wish to use ANSI graphics?"));
        door.SysopPresses("F10");
        EXPECT_EQ(door.WaitForExit(), 6);
        EXPECT_FALSE(dir.Exists("door.ERR"));
    }
}

// Envy, for every door: its own socket's descriptor on line 2, 38400, CR LF. Envy runs the
// door on a pty that it feeds with what the caller types, and leaves the socket open in
// the door as well: the door takes the caller on the socket, and no key that reaches the
// pty is the sysop's.
TEST(ModernBbs, EnvysCommTypeZeroWithItsSocketIsARemoteVisitOnThatSocket) {
    testing::TempDir dir;
    WriteShell(dir);
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    Wire caller{pair[1], {}};
    int handle = pair[0];
    WriteConfiguration(dir, "DOOR32.SYS", "door32.sys");
    dir.Write("door32.sys", "0\r\n" + std::to_string(handle) +
                                "\r\n38400\r\nEnvy 0.1-6c10b02\r\n1\r\nJane Caller\r\njane\r\n10\r\n60\r\n1\r\n1\r\n");
    Pty relay;  // Envy's pty, the door's standard input and output
    ASSERT_GE(relay.slave, 0);
    DoorRun door({dir.Path(), "craps.cfg", relay.slave, true, handle, {{"SHELL", dir.File("shell.sh")}}});
    ::close(handle);
    door.Watch(caller);
    door.Watch(relay.master);
    ASSERT_TRUE(door.Sees(caller, kAnsiQuestion));
    // The sysop's keys, as Envy would pass a caller's on to the pty, and on the socket.
    relay.master.Send("\x1b" "d\x1b" "D\x1b[21~\x1b[18~");
    caller.Send("\x1b" "d\x1b[21~\r");
    ASSERT_TRUE(door.Sees(caller, kAnsiQuestion, 2));
    caller.Send("n\r");
    ASSERT_TRUE(door.Sees(caller, "VERSION 3.0"));
    caller.Send("\r");
    ASSERT_TRUE(door.Sees(caller, kMenuPrompt));
    relay.master.Send("\x1b" "d\x1b[21~");
    caller.Send("q\r");
    ASSERT_TRUE(door.Sees(caller, "VORMISTADE CRAPS SCOREBOARD"));
    caller.Send("\r");
    EXPECT_EQ(door.Exit(), 0);

    EXPECT_FALSE(dir.Exists("shell-ran"));
    EXPECT_EQ(caller.received.find("dropped to DOS"), std::string::npos);
    EXPECT_EQ(caller.received.find("Kicking back"), std::string::npos);
    // Nothing was drawn on the pty: no sysop's screen where the caller's keys arrive.
    EXPECT_EQ(relay.master.received.find(kSmcup), std::string::npos);
    EXPECT_EQ(relay.master.received.find("Drop to DOS"), std::string::npos);
    std::string log = dir.Read("door.ERR");
    EXPECT_NE(log.find("says comm type 0, a local visit, but has the open socket " + std::to_string(handle) +
                       " on line 2: the visit was taken as a remote caller's, on that socket"),
              std::string::npos)
        << log;
    caller.Close();
}

// SIGHUP when the BBS's caller drops, SIGTERM when the node shuts down: the visit ends as
// a lost carrier does, at once, and the play under way is saved as it stands.
TEST(ModernBbs, SighupAndSigtermEndTheVisitWithinASecondAndSaveThePlayAsItStands) {
    const struct {
        const char* what;
        bool local;
        int signal;  // 0: the caller hangs up, and the kernel sends SIGHUP as well
    } cases[] = {
        {"SIGHUP, the caller on standard I/O", false, SIGHUP},
        {"SIGTERM, the caller on standard I/O", false, SIGTERM},
        {"a hang-up of the caller on standard I/O", false, 0},
        {"SIGHUP, a local visit", true, SIGHUP},
        {"SIGTERM, a local visit", true, SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        WriteDoorSys(dir);
        Pty terminal;  // the caller's, or the sysop's for a local visit
        ASSERT_GE(terminal.slave, 0);
        termios before{};
        ASSERT_EQ(::tcgetattr(terminal.slave, &before), 0);
        std::map<std::string, std::string> environment;
        if (!c.local) environment["CRAPS_COM1"] = "stdio";
        DoorRun door({dir.Path(), c.local ? "LOCAL" : "craps.cfg", terminal.slave, true, -1, environment});
        door.Watch(terminal.master);
        ASSERT_TRUE(door.Sees(terminal.master, "(Y/N)"));
        terminal.master.Send("n\r");
        ASSERT_TRUE(door.Sees(terminal.master, "VERSION 3.0"));
        terminal.master.Send("\r");
        ASSERT_TRUE(door.Sees(terminal.master, "Choice:"));
        // A play under way, no bet on the table: it is saved with the bank as it was and
        // counted.
        terminal.master.Send("p\r");
        ASSERT_TRUE(door.Sees(terminal.master, "Max Bet ="));
        ASSERT_TRUE(dir.Exists("CRAPSUSR.DAT"));
        PlayerRecord played = DecodeRecord(dir.Read("CRAPSUSR.DAT"));
        played.plays = 1;
        std::string record = EncodeRecord(played);

        auto sent = Clock::now();
        if (c.signal != 0) {
            door.Signal(c.signal);
        } else {
            terminal.master.Close();
        }
        EXPECT_EQ(door.Exit(5), 3);
        EXPECT_LT(Clock::now() - sent, std::chrono::seconds(1));
        EXPECT_EQ(dir.Read("CRAPSUSR.DAT"), record);
        EXPECT_FALSE(dir.Exists("door.ERR"));
        if (c.signal == 0) continue;
        termios after{};
        ASSERT_EQ(::tcgetattr(terminal.slave, &after), 0);
        EXPECT_TRUE(SameModes(after, before));
        if (c.local) {
            // The sysop's terminal left the door's screen.
            EXPECT_GT(terminal.master.received.rfind(kRmcup), terminal.master.received.rfind(kSmcup));
        } else {
            EXPECT_EQ(terminal.master.received.find(kSmcup), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace craps
