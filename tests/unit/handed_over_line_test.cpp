// The caller's line as today's BBS software hands it over in DOOR32.SYS: a descriptor
// left open for the door, a tty or a telnet socket.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/linux/linux_serial_line.h"
#include "platform/linux/linux_signals.h"
#include "startup/drop_file.h"

namespace craps {
namespace {

using namespace std::string_literals;

// The Linux line on a descriptor the test hands over, as a BBS leaves one open.
class HandedOverLine : public ::testing::Test {
protected:
    void TearDown() override {
        line.Close();
        for (int fd : {ours, theirs})
            if (fd >= 0) ::close(fd);
        ForgetSignals();
    }
    std::string OpenText(int fd, const std::string& speed = "0") {
        return "HANDLE" + std::to_string(fd) + ":" + speed + ",N,8,1,CS,DS,CD";
    }
    // What one of the platform's waits does for the line: what was written goes out, and
    // poll() tells the line what came.
    void DoorWaits(int milliseconds) {
        line.Push();
        pollfd ready{line.Descriptor(), POLLIN | POLLRDHUP, 0};
        if (::poll(&ready, 1, milliseconds) > 0) line.Woken(ready.revents);
    }
    // Everything the door's side can read within a short while.
    std::string ReadAll() {
        std::string got;
        for (int tries = 0; tries < 50; ++tries) {
            unsigned char byte;
            if (line.CharWaiting() && line.ReadChar(byte) == error::kNone) {
                got += static_cast<char>(byte);
                tries = 0;
                continue;
            }
            DoorWaits(2);
        }
        return got;
    }
    // What the caller reads once the door has gone to wait.
    std::string CallerReads() {
        DoorWaits(0);
        std::string got;
        char block[256];
        pollfd ready{theirs, POLLIN, 0};
        while (::poll(&ready, 1, 100) > 0) {
            ssize_t n = ::read(theirs, block, sizeof block);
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

    const std::string wire = "\xFF\xFB\x01" "5\xFF\xFA\x1F\x00\x50\x00\x18\xFF\xF0;y\r\n\xFF\xFF\r"s;
    ASSERT_EQ(::write(theirs, wire.data(), wire.size()), static_cast<ssize_t>(wire.size()));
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
    theirs = -1;
    EXPECT_EQ(ReadAll(), "q");
    EXPECT_FALSE(line.ModemStatus() & modem::kCarrierDetect);
    EXPECT_EQ(line.Write("bye"), error::kNone);  // dropped, as into a modem without carrier

    // The BBS owns the socket: the door's close leaves it open.
    line.Close();
    EXPECT_NE(::fcntl(ours, F_GETFD), -1);
}

// CRAPS_TELNET for a socket that the BBS did not negotiate on: "negotiate" offers echo
// and suppress-go-ahead and answers the client once per option, "raw" takes the socket as
// plain bytes.
TEST_F(HandedOverLine, CrapsTelnetNegotiatesOrTurnsTelnetOff) {
    const struct {
        const char* mode;
        std::string offered;   // what the client reads at once
        std::string client;    // what the client sends
        std::string keys;      // what the door reads of it
        std::string replies;   // what the client reads back
    } cases[] = {
        {"negotiate", "\xFF\xFB\x01\xFF\xFB\x03"s,
         // Yes to both offers, offers of its own (terminal type, window size), a request
         // the door will not do (status), and each a second time.
         "\xFF\xFD\x01\xFF\xFD\x03\xFF\xFB\x18\xFF\xFB\x1F\xFF\xFD\x05x\xFF\xFB\x18\xFF\xFD\x05"
         "\xFF\xFE\x01y"s,
         "xy", "\xFF\xFE\x18\xFF\xFE\x1F\xFF\xFC\x05\xFF\xFC\x01"s},
        {"raw", "", "\xFF\xFB\x01z"s, "\xFF\xFB\x01z"s, ""},
    };
    for (const auto& c : cases) {
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        ours = pair[0];
        theirs = pair[1];
        ::setenv("CRAPS_TELNET", c.mode, 1);
        ASSERT_EQ(line.Open(OpenText(ours)), error::kNone) << c.mode;
        ::unsetenv("CRAPS_TELNET");
        EXPECT_EQ(CallerReads(), c.offered) << c.mode;
        ASSERT_EQ(::write(theirs, c.client.data(), c.client.size()), static_cast<ssize_t>(c.client.size()));
        EXPECT_EQ(ReadAll(), c.keys) << c.mode;
        EXPECT_EQ(CallerReads(), c.replies) << c.mode;
        // A 255 of the door's goes doubled only where telnet is spoken.
        ASSERT_EQ(line.Write("\xFF"), error::kNone);
        EXPECT_EQ(CallerReads(), c.offered.empty() ? "\xFF"s : "\xFF\xFF"s) << c.mode;
        TearDown();
        ours = theirs = -1;
    }
}

TEST_F(HandedOverLine, ATtyIsRawForTheVisitAndGivenBackAsItWas) {
    ASSERT_EQ(::openpty(&theirs, &ours, nullptr, nullptr, nullptr), 0);
    // Cooked, as some BBS packages leave the caller's pty: echo, lines, signals, XON/XOFF.
    termios cooked{};
    ASSERT_EQ(::tcgetattr(ours, &cooked), 0);
    cooked.c_lflag |= ECHO | ICANON | ISIG;
    cooked.c_iflag |= IXON | ICRNL;
    ASSERT_EQ(::tcsetattr(ours, TCSANOW, &cooked), 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(ours, &before), 0);
    speed_t speed = ::cfgetospeed(&before);

    ASSERT_EQ(line.Open(OpenText(ours, "2400")), error::kNone);
    EXPECT_FALSE(line.IsTelnet());
    termios during{};
    ASSERT_EQ(::tcgetattr(ours, &during), 0);
    EXPECT_FALSE(during.c_lflag & (ECHO | ICANON | ISIG));
    EXPECT_FALSE(during.c_iflag & (ICRNL | IXON));
    EXPECT_EQ(::cfgetospeed(&during), speed);  // the BBS's speed stays

    // Bytes pass untouched, 255, Ctrl+C, Ctrl+S and Ctrl+\ included: on a tty there is
    // no telnet, no key of the caller raises a signal and none stops the output.
    ASSERT_EQ(::write(theirs, "\xFF\x03\x13\x1c\r", 5), 5);
    EXPECT_EQ(ReadAll(), "\xFF\x03\x13\x1c\r");
    ASSERT_EQ(line.Write("\xFF\r\n"), error::kNone);
    EXPECT_EQ(CallerReads(), "\xFF\r\n");
    // The door reads and writes on a descriptor of its own that never blocks; the BBS's
    // keeps the blocking mode it had, untouched by any read or write of the visit.
    EXPECT_NE(line.Descriptor(), ours);
    EXPECT_TRUE(::fcntl(line.Descriptor(), F_GETFL) & O_NONBLOCK);
    EXPECT_FALSE(::fcntl(ours, F_GETFL) & O_NONBLOCK);

    line.Close();
    termios after{};
    ASSERT_EQ(::tcgetattr(ours, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST_F(HandedOverLine, SighupOrSigtermDropsTheCarrierAndCutsWritesShort) {
    // The test program's own handlers come back afterwards, so that Ctrl+C still stops it.
    const int kCaught[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH, SIGPIPE};
    constexpr int kCount = sizeof kCaught / sizeof kCaught[0];
    struct sigaction saved[kCount];
    for (int i = 0; i < kCount; ++i) ::sigaction(kCaught[i], nullptr, &saved[i]);
    for (int signal : {SIGHUP, SIGTERM}) {
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        ours = pair[0];
        theirs = pair[1];
        ASSERT_EQ(line.Open(OpenText(ours)), error::kNone);
        ASSERT_TRUE(line.ModemStatus() & modem::kCarrierDetect);
        CatchEndingSignals();
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_FALSE(line.ModemStatus() & modem::kCarrierDetect) << signal;
        EXPECT_TRUE(line.ModemStatus() & modem::kClearToSend) << signal;
        EXPECT_EQ(line.Write("lost"), error::kNone);
        EXPECT_EQ(CallerReads(), "");
        TearDown();
        ours = theirs = -1;
    }
    for (int i = 0; i < kCount; ++i) ::sigaction(kCaught[i], &saved[i], nullptr);
}

TEST_F(HandedOverLine, ADescriptorThatIsNoLineIsRefused) {
    EXPECT_EQ(line.Open(OpenText(987)), error::kBadFileNameOrNumber);  // not open
    ours = ::open("/dev/null", O_RDONLY);
    char name[] = "/tmp/craps-door32-XXXXXX";
    theirs = ::mkstemp(name);
    ::unlink(name);
    EXPECT_EQ(line.Open(OpenText(theirs)), error::kBadFileNameOrNumber);  // a file on disk
    EXPECT_FALSE(line.IsOpen());
}

TEST(OpenTextParts, TakeASpeedOfZeroButNoSpeedThatIsNotANumber) {
    EXPECT_TRUE(ParseOpenText("STDIO:0,N,8,1,CS,DS,CD").valid());
    EXPECT_EQ(ParseOpenText("HANDLE7:38400,N,8,1,CS,DS,CD").portName, "HANDLE7");
    EXPECT_FALSE(ParseOpenText("COM1:,N,8,1,CS,DS,CD").valid());
    EXPECT_FALSE(ParseOpenText("COM1:24x0,N,8,1,CS,DS,CD").valid());
    // A named port cannot be opened at speed 0.
    LinuxSerialLine line;
    EXPECT_EQ(line.Open("COM1:0,N,8,1,CS,DS,CD"), error::kBadFileName);
}

}  // namespace
}  // namespace craps
