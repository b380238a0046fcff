// DOOR32.SYS, and the caller's line as today's BBS software hands it over: a descriptor
// left open for the door, a tty or a telnet socket.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <string>

#include "platform/keys.h"
#include "platform/linux/linux_serial_line.h"
#include "platform/linux/linux_signals.h"
#include "startup/drop_file.h"
#include "startup/entry.h"
#include "tests/support/door_fixture.h"

namespace craps {
namespace {

using namespace std::string_literals;
using testing::DoorTest;

// A DOOR32.SYS of eleven lines, as a BBS writes it; the lines given replace the usual ones.
std::string Door32(const std::map<int, std::string>& given = {}, const std::string& end = "\r\n") {
    // The map sorts by line number, so the lines come out in order however the replacements are
    // listed. A number beyond 11 does not leave a gap: a line given as 14 would be written as the
    // twelfth.
    std::map<int, std::string> lines = {{1, "2"},  {2, "7"},          {3, "38400"},      {4, "Pit BBS 1.0"},
                                        {5, "12"}, {6, "Jane Caller"}, {7, "jane"},       {8, "20"},
                                        {9, "45"}, {10, "1"},          {11, "3"}};
    for (const auto& [number, text] : given) lines[number] = text;
    std::string bytes;
    for (const auto& [number, text] : lines) bytes += text + end;
    return bytes;
}

TEST(Door32Type, IsNamedDoor32SysInAnyLetterCase) {
    for (const char* type : {"DOOR32.SYS", "door32.sys", "Door32.Sys"})
        EXPECT_EQ(DropFormatNamed(type), DropFormat::kDoor32) << type;
    for (const char* type : {"DOOR32", "DOOR32.SY", "DOOR32.SYS "}) EXPECT_EQ(DropFormatNamed(type), std::nullopt) << type;
    EXPECT_STREQ(DropFormatName(DropFormat::kDoor32), "DOOR32.SYS");
}

TEST(Door32Reader, TakesTheCommTypeTheHandleTheSpeedTheNameTheMinutesAndTheEmulation) {
    const struct {
        const char* what;
        std::string bytes;
        bool isLocal;
        std::string portName, callerSpeed;
        AnsiChoice ansi;
    } cases[] = {
        {"telnet on a handed-over socket", Door32(), false, "HANDLE7", "38400", AnsiChoice::kOn},
        {"a serial line on a handed-over tty", Door32({{1, "1"}, {2, "4"}, {3, "2400"}}), false, "HANDLE4", "2400",
         AnsiChoice::kOn},
        {"handle 0: the caller on standard I/O", Door32({{2, "0"}, {3, "0"}}), false, "STDIO", "0", AnsiChoice::kOn},
        {"handle -1: the caller on standard I/O", Door32({{1, "1"}, {2, "-1"}}), false, "STDIO", "38400",
         AnsiChoice::kOn},
        {"comm type 0 is a local visit", Door32({{1, "0"}, {2, "0"}}), true, "", "", AnsiChoice::kUnchanged},
        {"plain emulation", Door32({{10, "0"}}), false, "HANDLE7", "38400", AnsiChoice::kOff},
        {"avatar and beyond count as ANSI", Door32({{10, "4"}}), false, "HANDLE7", "38400", AnsiChoice::kOn},
        {"no emulation line", Door32({{10, ""}}), false, "HANDLE7", "38400", AnsiChoice::kOff},
        {"an empty speed", Door32({{3, ""}}), false, "HANDLE7", "0", AnsiChoice::kOn},
        {"blanks around the numbers", Door32({{1, " 2 "}, {2, " 7"}, {3, "38400 "}}), false, "HANDLE7", "38400",
         AnsiChoice::kOn},
        {"LF line ends", Door32({}, "\n"), false, "HANDLE7", "38400", AnsiChoice::kOn},
        {"a file cut short after line 9", Door32().substr(0, Door32().find("1\r\n3\r\n")), false, "HANDLE7",
         "38400", AnsiChoice::kOff},
    };
    for (const auto& c : cases) {
        // A new session for each case, so that the empty port and speed expected of a local visit
        // cannot be left over from a remote one.
        DoorSession session;
        DropReading reading = ReadDoor32(c.bytes, session);
        EXPECT_EQ(reading.failure, error::kNone) << c.what << ": " << reading.problem;
        EXPECT_EQ(session.callerName, "Jane Caller") << c.what;
        EXPECT_EQ(session.minutesLeft, "45") << c.what;
        EXPECT_EQ(session.isLocal, c.isLocal) << c.what;
        // The reader fills this text for a local visit alone. For a remote caller it stays empty
        // here, and the start-up tests below find it set, as in "Telnet".
        EXPECT_EQ(session.baudText, c.isLocal ? "Local" : "") << c.what;
        EXPECT_EQ(session.portName, c.portName) << c.what;
        EXPECT_EQ(session.callerSpeed, c.callerSpeed) << c.what;
        // The leading comma lets the settings follow the speed directly in the open text: HANDLE7,
        // a colon, 38400, then ,N,8,1,CS,DS,CD.
        EXPECT_EQ(session.lineSettings, c.isLocal ? "" : ",N,8,1,CS,DS,CD") << c.what;
        EXPECT_EQ(reading.ansi, c.ansi) << c.what;
    }
}

TEST(Door32Reader, RefusesACommTypeAHandleOrASpeedItCannotTrust) {
    const struct {
        // One line is replaced per case and the other ten are good, so the line number in the
        // message must be the damaged one.
        std::map<int, std::string> given;
        int failure;
        // The second half of a sentence: the start-up puts the type and the file's name before it,
        // as in "DOOR32.SYS drop file door32.sys has the unknown comm type".
        std::string problem;
    } cases[] = {
        // A damaged comm type is never taken as 0: that would seat the caller at the
        // sysop's keyboard.
        {{{1, ""}}, error::kIllegalFunctionCall, "has the unknown comm type \"\" on line 1"},
        {{{1, "3"}}, error::kIllegalFunctionCall, "has the unknown comm type \"3\" on line 1"},
        {{{1, "telnet"}}, error::kIllegalFunctionCall, "has the unknown comm type \"telnet\" on line 1"},
        {{{2, ""}}, error::kBadFileNameOrNumber, "has the handle \"\" on line 2"},
        {{{2, "-2"}}, error::kBadFileNameOrNumber, "has the handle \"-2\" on line 2"},
        {{{2, "0x1F"}}, error::kBadFileNameOrNumber, "has the handle \"0x1F\" on line 2"},
        {{{3, "fast"}}, error::kIllegalFunctionCall, "has the speed \"fast\" on line 3"},
    };
    for (const auto& c : cases) {
        DoorSession session;
        DropReading reading = ReadDoor32(Door32(c.given), session);
        EXPECT_EQ(reading.failure, c.failure) << c.problem;
        EXPECT_EQ(reading.problem, c.problem);
    }
}

// The whole start-up from a configuration naming the type in capitals and a drop file
// the BBS wrote in small letters with LF line ends.
class Door32StartUp : public DoorTest {
protected:
    std::optional<ExitStatus> StartWith(const std::string& dropFile, const std::string& portSpeed = "NO") {
        dir.Write("craps.cfg", "The Pit BBS\r\nJohn\r\nSysop\r\ndoor32.sys\r\nDOOR32.SYS\r\nSCORES.TXT\r\n"
                               "SCORES.ANS\r\n1\r\n" + portSpeed + "\r\n");
        dir.Write("door32.sys", dropFile);
        // Nobody answers the ANSI question: the visit ends when the caller's five idle
        // minutes are up.
        return RunToEnd([&] { RunDoor(door, "craps.cfg"); });
    }
};

TEST_F(Door32StartUp, ACallerOverTheNetworkIsShownAsTelnet) {
    // Comm type 2 with handle 0 and speed 0: the line opens as STDIO, and the status row shows the
    // connection's name in place of a speed.
    EXPECT_EQ(StartWith(Door32({{2, "0"}, {3, "0"}}, "\n")), ExitStatus::kIdle);
    EXPECT_EQ(platform.line.openText, "STDIO:0,N,8,1,CS,DS,CD");
    EXPECT_EQ(door.session.baudText, "Telnet");
    EXPECT_EQ(screen().RowText(24, 60, 67), "(Telnet)");
    EXPECT_EQ(screen().RowText(24, 2, 12), "Jane Caller");
    EXPECT_NE(platform.line.sent.find("Do you wish to use ANSI graphics?"), std::string::npos);
}

TEST_F(Door32StartUp, AHandedOverSerialLineShowsItsSpeed) {
    // Two speeds that must stay apart: the port is opened at the locked 19200, while the status
    // row shows the caller's own 2400.
    EXPECT_EQ(StartWith(Door32({{1, "1"}, {2, "5"}, {3, "2400"}}), "19200"), ExitStatus::kIdle);
    EXPECT_EQ(platform.line.openText, "HANDLE5:19200,N,8,1,CS,DS,CD");
    EXPECT_EQ(screen().RowText(24, 60, 65), "(2400)");
}

TEST_F(Door32StartUp, CommTypeZeroIsALocalVisitWithoutAPort) {
    // The key is laid ready before the start, because RunDoor does not return until the visit ends
    // and this key is what ends it.
    platform.PressLocal(SpecialKey(scan::kF10), 1);
    EXPECT_EQ(StartWith(Door32({{1, "0"}})), ExitStatus::kSysopKick);
    EXPECT_TRUE(platform.line.openText.empty());
    EXPECT_EQ(screen().RowText(24, 60, 66), "(Local)");
}

TEST_F(Door32StartUp, AnUnknownCommTypeEndsThroughTheErrorHandler) {
    EXPECT_EQ(StartWith(Door32({{1, "9"}})), ExitStatus::kFailure);
    EXPECT_TRUE(platform.line.openText.empty());
    ASSERT_EQ(platform.warnings.size(), 1u);
    EXPECT_EQ(platform.warnings[0], "DOOR32.SYS drop file door32.sys has the unknown comm type \"9\" on line 1");
    // The blank after the 5 matters: without it the text would also match an error 52.
    EXPECT_NE(dir.Read("door.ERR").find("ERROR 5 "), std::string::npos);
}

// The Linux line on a descriptor the test hands over, as a BBS leaves one open.
class HandedOverLine : public ::testing::Test {
protected:
    void TearDown() override {
        // The line is closed while its descriptor is still open, since closing gives a tty its old
        // settings back. The signal mark is cleared last: it belongs to the process, and would
        // show the next test a line without carrier.
        line.Close();
        for (int fd : {ours, theirs})
            if (fd >= 0) ::close(fd);
        ForgetSignals();
    }
    std::string OpenText(int fd, const std::string& speed = "0") {
        return "HANDLE" + std::to_string(fd) + ":" + speed + ",N,8,1,CS,DS,CD";
    }
    // Everything the door's side can read within a short while.
    std::string ReadAll() {
        std::string got;
        // Gives up after about a tenth of a second of silence, 50 looks with 2 ms between them.
        // Each byte starts the count again, so a long text is not cut off.
        for (int tries = 0; tries < 50; ++tries) {
            unsigned char byte;
            if (line.CharWaiting() && line.ReadChar(byte) == error::kNone) {
                got += static_cast<char>(byte);
                tries = 0;
                continue;
            }
            ::usleep(2000);
        }
        return got;
    }
    std::string CallerReads() {
        std::string got;
        char block[256];
        pollfd ready{theirs, POLLIN, 0};
        while (::poll(&ready, 1, 100) > 0) {
            ssize_t n = ::read(theirs, block, sizeof block);
            // A closed end counts as readable and reads 0 bytes; without this the loop would spin
            // on it for ever.
            if (n <= 0) break;
            got.append(block, static_cast<std::size_t>(n));
        }
        return got;
    }

    int ours = -1;    // the descriptor the door is handed
    int theirs = -1;  // the caller's end
    LinuxSerialLine line;
};

TEST_F(HandedOverLine, ASocketIsTelnetBothWays) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ours = pair[0];
    theirs = pair[1];
    ASSERT_EQ(line.Open(OpenText(ours)), error::kNone);
    EXPECT_TRUE(line.IsTelnet());
    EXPECT_FALSE(line.UsesStdio());

    // Three telnet sequences lie among the keys: FF FB 01 before the 5, FF FA to FF F0 after it,
    // and FF FF, which is one data byte 255. The literal is split after \x01, or the 5 would join
    // the hex escape, and the s suffix keeps the zero bytes, at which a plain C string would end.
    const std::string wire = "\xFF\xFB\x01" "5\xFF\xFA\x1F\x00\x50\x00\x18\xFF\xF0;y\r\n\xFF\xFF\r"s;
    ASSERT_EQ(::write(theirs, wire.data(), wire.size()), static_cast<ssize_t>(wire.size()));
    // The sequences are gone, the doubled FF is single, and CR LF has become a lone CR, so Enter
    // arrives as one key.
    EXPECT_EQ(ReadAll(), std::string("5;y\r\xFF\r"));
    // Nothing of the negotiation went back to the caller.
    EXPECT_EQ(CallerReads(), "");

    ASSERT_EQ(line.Write("\xDA\xFF\xBF\r\n"), error::kNone);
    EXPECT_EQ(CallerReads(), "\xDA\xFF\xFF\xBF\r\n");
    EXPECT_TRUE(line.ModemStatus() & modem::kCarrierDetect);
    EXPECT_TRUE(line.ModemStatus() & modem::kClearToSend);

    // The caller's last keys are still read after the hang-up, then the carrier is gone.
    ASSERT_EQ(::write(theirs, "q", 1), 1);
    ::close(theirs);
    // Marks the end as closed, so that TearDown does not close the number a second time.
    theirs = -1;
    EXPECT_EQ(ReadAll(), "q");
    EXPECT_FALSE(line.ModemStatus() & modem::kCarrierDetect);
    EXPECT_EQ(line.Write("bye"), error::kNone);  // dropped, as into a modem without carrier

    // The BBS owns the socket: the door's close leaves it open.
    line.Close();
    // F_GETFD fails with -1 on a closed descriptor, so any other result shows that it is still
    // open.
    EXPECT_NE(::fcntl(ours, F_GETFD), -1);
}

TEST_F(HandedOverLine, ATtyIsRawForTheVisitAndGivenBackAsItWas) {
    // openpty fills the master side first: the caller gets that, and the door gets the slave, the
    // side with the terminal settings.
    ASSERT_EQ(::openpty(&theirs, &ours, nullptr, nullptr, nullptr), 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(ours, &before), 0);
    // Echo has to be on beforehand, or finding it off during the visit would prove nothing.
    ASSERT_TRUE(before.c_lflag & ECHO);
    speed_t speed = ::cfgetospeed(&before);

    ASSERT_EQ(line.Open(OpenText(ours, "2400")), error::kNone);
    EXPECT_FALSE(line.IsTelnet());
    termios during{};
    ASSERT_EQ(::tcgetattr(ours, &during), 0);
    EXPECT_FALSE(during.c_lflag & (ECHO | ICANON | ISIG));
    EXPECT_FALSE(during.c_iflag & ICRNL);
    EXPECT_EQ(::cfgetospeed(&during), speed);  // the BBS's speed stays

    // Bytes pass untouched, 255 and Ctrl+C included: on a tty there is no telnet, and no
    // key of the caller raises a signal.
    ASSERT_EQ(::write(theirs, "\xFF\x03\r", 3), 3);
    EXPECT_EQ(ReadAll(), "\xFF\x03\r");
    ASSERT_EQ(line.Write("\xFF\r\n"), error::kNone);
    // Unlike on the socket, the 255 is not doubled, and the tty's output processing adds no second
    // CR before the LF.
    EXPECT_EQ(CallerReads(), "\xFF\r\n");

    line.Close();
    termios after{};
    ASSERT_EQ(::tcgetattr(ours, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST_F(HandedOverLine, SighupOrSigtermDropsTheCarrierAndCutsWritesShort) {
    // The test program's own handlers come back afterwards, so that Ctrl+C still stops it.
    const int kCaught[] = {SIGHUP, SIGTERM, SIGINT, SIGPIPE};
    struct sigaction saved[4];
    for (int i = 0; i < 4; ++i) ::sigaction(kCaught[i], nullptr, &saved[i]);
    for (int signal : {SIGHUP, SIGTERM}) {
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        ours = pair[0];
        theirs = pair[1];
        ASSERT_EQ(line.Open(OpenText(ours)), error::kNone);
        ASSERT_TRUE(line.ModemStatus() & modem::kCarrierDetect);
        CatchEndingSignals();
        // raise does not return before the handler has run, so the next line already sees its
        // effect.
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_FALSE(line.ModemStatus() & modem::kCarrierDetect) << signal;
        EXPECT_TRUE(line.ModemStatus() & modem::kClearToSend) << signal;
        EXPECT_EQ(line.Write("lost"), error::kNone);
        EXPECT_EQ(CallerReads(), "");
        // Ends the round by hand, as both signals share one fixture: the mark of the first signal
        // would otherwise fail the carrier check of the second. The descriptors go back to -1
        // because TearDown runs again after the test.
        TearDown();
        ours = theirs = -1;
    }
    for (int i = 0; i < 4; ++i) ::sigaction(kCaught[i], &saved[i], nullptr);
}

TEST_F(HandedOverLine, ADescriptorThatIsNoLineIsRefused) {
    EXPECT_EQ(line.Open(OpenText(987)), error::kBadFileNameOrNumber);  // not open
    ours = ::open("/dev/null", O_RDONLY);
    // mkstemp writes the final name over the X's, so this has to be an array of its own and not a
    // pointer to a literal. The file is unlinked at once and lives on through the descriptor.
    char name[] = "/tmp/craps-door32-XXXXXX";
    theirs = ::mkstemp(name);
    ::unlink(name);
    EXPECT_EQ(line.Open(OpenText(theirs)), error::kBadFileNameOrNumber);  // a file on disk
    EXPECT_FALSE(line.IsOpen());
}

TEST(OpenTextParts, TakeASpeedOfZeroButNoSpeedThatIsNotANumber) {
    EXPECT_TRUE(ParseOpenText("STDIO:0,N,8,1,CS,DS,CD").valid);
    EXPECT_EQ(ParseOpenText("HANDLE7:38400,N,8,1,CS,DS,CD").portName, "HANDLE7");
    EXPECT_FALSE(ParseOpenText("COM1:,N,8,1,CS,DS,CD").valid);
    EXPECT_FALSE(ParseOpenText("COM1:24x0,N,8,1,CS,DS,CD").valid);
    // A named port cannot be opened at speed 0.
    LinuxSerialLine line;
    // Speed 0 passes the parser, since a handed-over line may have it, and is turned down when a
    // named port is opened.
    EXPECT_EQ(line.Open("COM1:0,N,8,1,CS,DS,CD"), error::kBadFileName);
}

}  // namespace
}  // namespace craps
