// The Linux serial line on a real pty pair, as BBS software that runs doors on a pty and
// our own end-to-end tests drive it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/linux/linux_serial_line.h"

namespace craps {
namespace {

class PtyLine : public ::testing::Test {
protected:
    void SetUp() override {
        char name[128];
        ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        ::setenv("CRAPS_COM2", name, 1);
    }
    void TearDown() override {
        line.Close();
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
        ::unsetenv("CRAPS_COM2");
    }
    // What one of the platform's waits does for the line: what was written goes out, and
    // poll() tells the line what came.
    void DoorWaits(int milliseconds) {
        line.Push();
        pollfd ready{line.Descriptor(), POLLIN | POLLRDHUP, 0};
        if (::poll(&ready, 1, milliseconds) > 0) line.Woken(ready.revents);
    }
    // What the caller reads once the door has gone to wait.
    std::string ReadFromDoor() {
        DoorWaits(0);
        std::string got;
        char block[256];
        while (true) {
            pollfd ready{master, POLLIN, 0};
            if (::poll(&ready, 1, 200) <= 0) break;
            ssize_t n = ::read(master, block, sizeof block);
            if (n <= 0) break;
            got.append(block, static_cast<std::size_t>(n));
        }
        return got;
    }

    int master = -1;
    int slave = -1;
    LinuxSerialLine line;
};

TEST_F(PtyLine, BytesGoBothWaysUntouched) {
    ASSERT_EQ(line.Open("COM2:2400,N,8,1,CS,DS,CD"), error::kNone);
    const std::string toCaller = "\xDA\xC4\xBF\r\n\x1b[2J\x08 \x08";
    ASSERT_EQ(line.Write(toCaller), error::kNone);
    EXPECT_EQ(ReadFromDoor(), toCaller);

    ASSERT_EQ(::write(master, "y\r\x1b" "d", 4), 4);
    std::string fromCaller;
    for (int tries = 0; tries < 100 && fromCaller.size() < 4; ++tries) {
        unsigned char byte;
        if (line.CharWaiting() && line.ReadChar(byte) == error::kNone)
            fromCaller += static_cast<char>(byte);
        else
            DoorWaits(1);
    }
    EXPECT_EQ(fromCaller, "y\r\x1b" "d");
}

// What the door writes is gathered and goes to the caller in one write when the door
// waits, or as soon as a buffer's worth has gathered; in order either way.
TEST_F(PtyLine, WritesAreGatheredUntilTheDoorWaitsOrTheBufferIsFull) {
    ASSERT_EQ(line.Open("COM2:2400,N,8,1,CS,DS,CD"), error::kNone);
    for (const char* piece : {"Enter ", "Choice", ": "}) ASSERT_EQ(line.Write(piece), error::kNone);
    pollfd ready{master, POLLIN, 0};
    EXPECT_EQ(::poll(&ready, 1, 50), 0) << "nothing went out before the door waited";
    EXPECT_EQ(ReadFromDoor(), "Enter Choice: ");
    EXPECT_EQ(line.Unsent(), 0u);

    const std::string screen(LinuxSerialLine::kGatherBytes, 'x');
    ASSERT_EQ(line.Write(screen), error::kNone);
    EXPECT_EQ(::poll(&ready, 1, 200), 1) << "a full buffer goes out without a wait";
    EXPECT_EQ(ReadFromDoor(), screen);
}

TEST_F(PtyLine, APtyHasCarrierUntilTheCallerHangsUp) {
    ASSERT_EQ(line.Open("COM2:9600,N,8,1,CS,DS,CD"), error::kNone);
    std::uint8_t status = line.ModemStatus();
    EXPECT_TRUE(status & modem::kCarrierDetect);
    EXPECT_TRUE(status & modem::kReadyMask);
    ::close(master);
    master = -1;
    DoorWaits(100);  // the wait wakes for the hang-up
    EXPECT_FALSE(line.ModemStatus() & modem::kCarrierDetect);
    EXPECT_FALSE(line.CharWaiting());
    EXPECT_EQ(line.Write("nobody there"), error::kNone);  // dropped, as into a modem without carrier
}

TEST(OpenText, NamesThePortSpeedParityAndBits) {
    const struct {
        const char* text;
        const char* port;
        long speed;
        char parity;
        int dataBits;
    } cases[] = {
        {"COM1:2400,E,7,1,CS,DS,CD", "COM1", 2400, 'E', 7},
        {"COM2:19200,N,8,1,CS,DS,CD", "COM2", 19200, 'N', 8},
        {"COM1:300,N,8,1,CS,DS,CD", "COM1", 300, 'N', 8},
    };
    for (const auto& c : cases) {
        OpenText parsed = ParseOpenText(c.text);
        EXPECT_TRUE(parsed.valid()) << c.text;
        EXPECT_EQ(parsed.portName, c.port);
        EXPECT_EQ(parsed.speed, c.speed);
        EXPECT_EQ(parsed.parity, c.parity);
        EXPECT_EQ(parsed.dataBits, c.dataBits);
        EXPECT_EQ(parsed.stopBits, 1);
    }
}

// A pty keeps its own character size and parity, so only the speed and the raw mode of
// the open text show on it. The device comes with HUPCL on, as a tty left by a getty or
// a BBS that wants its hang-ups may: the door turns it off, and its close leaves it off
// so that DTR stays up and the modem holds the call for the BBS.
TEST_F(PtyLine, TheOpenTextSetsSpeedAndRawModeAndTheCloseKeepsDtrUp) {
    const struct {
        const char* text;
        speed_t speed;
    } cases[] = {{"COM2:2400,E,7,1,CS,DS,CD", B2400}, {"COM2:19200,N,8,1,CS,DS,CD", B19200}};
    for (const auto& c : cases) {
        termios settings{};
        ASSERT_EQ(::tcgetattr(slave, &settings), 0);
        settings.c_cflag |= HUPCL;
        ASSERT_EQ(::tcsetattr(slave, TCSANOW, &settings), 0);
        ASSERT_EQ(::tcgetattr(slave, &settings), 0);
        ASSERT_NE(settings.c_cflag & HUPCL, 0u) << "the pty takes HUPCL";

        ASSERT_EQ(line.Open(c.text), error::kNone) << c.text;
        ASSERT_EQ(::tcgetattr(slave, &settings), 0);
        EXPECT_EQ(::cfgetospeed(&settings), c.speed) << c.text;
        EXPECT_EQ(settings.c_cflag & HUPCL, 0u) << c.text << ": closing must not drop DTR";
        EXPECT_EQ(settings.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(settings.c_oflag & OPOST, 0u);
        line.Close();
        ASSERT_EQ(::tcgetattr(slave, &settings), 0);
        EXPECT_EQ(settings.c_cflag & HUPCL, 0u) << c.text << ": HUPCL still off after the close";
    }
}

TEST_F(PtyLine, AnUnusableOpenTextOrDeviceIsRefused) {
    EXPECT_NE(line.Open("COM2:1234,N,8,1,CS,DS,CD"), error::kNone);
    EXPECT_NE(line.Open("nonsense"), error::kNone);
    ::setenv("CRAPS_COM2", "/nonexistent/tty", 1);
    EXPECT_EQ(line.Open("COM2:2400,N,8,1,CS,DS,CD"), error::kFileNotFound);
}

TEST(SerialDevices, ComPortsMapToTtySUnlessTheEnvironmentSaysOtherwise) {
    ::unsetenv("CRAPS_COM1");
    EXPECT_EQ(LinuxSerialLine::DevicePath("COM1"), "/dev/ttyS0");
    EXPECT_EQ(LinuxSerialLine::DevicePath("COM2"), "/dev/ttyS1");
    ::setenv("CRAPS_COM1", "/dev/ttyUSB0", 1);
    EXPECT_EQ(LinuxSerialLine::DevicePath("COM1"), "/dev/ttyUSB0");
    ::unsetenv("CRAPS_COM1");
    EXPECT_EQ(LinuxSerialLine::DevicePath("COM3"), "");
}

}  // namespace
}  // namespace craps
