#include "platform/linux/linux_serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace craps {

namespace {

speed_t SpeedConstant(long speed) {
    switch (speed) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    // Modems of 14400 and 28800 bps talk to the PC at the next standard rate.
    case 14400: return B19200;
    case 28800: return B38400;
    default: return B0;
    }
}

}  // namespace

OpenText ParseOpenText(const std::string& text) {
    OpenText parsed;
    std::size_t colon = text.find(':');
    if (colon == std::string::npos) return parsed;
    parsed.portName = text.substr(0, colon);
    std::vector<std::string> fields;
    std::stringstream rest(text.substr(colon + 1));
    for (std::string field; std::getline(rest, field, ',');) fields.push_back(field);
    if (fields.size() < 4) return parsed;
    parsed.speed = std::strtol(fields[0].c_str(), nullptr, 10);
    parsed.parity = fields[1].empty() ? 'N' : static_cast<char>(std::toupper(fields[1][0]));
    parsed.dataBits = std::atoi(fields[2].c_str());
    parsed.stopBits = std::atoi(fields[3].c_str());
    parsed.valid = parsed.speed > 0 && (parsed.dataBits == 7 || parsed.dataBits == 8) &&
                   (parsed.stopBits == 1 || parsed.stopBits == 2) &&
                   (parsed.parity == 'N' || parsed.parity == 'E' || parsed.parity == 'O');
    return parsed;
}

std::string LinuxSerialLine::DevicePath(const std::string& portName) {
    if (portName == "COM1" || portName == "COM2") {
        std::string variable = "CRAPS_" + portName;
        if (const char* path = std::getenv(variable.c_str()); path != nullptr && *path != '\0') return path;
        return portName == "COM1" ? "/dev/ttyS0" : "/dev/ttyS1";
    }
    return {};
}

LinuxSerialLine::~LinuxSerialLine() { Close(); }

int LinuxSerialLine::Open(const std::string& openText) {
    OpenText parsed = ParseOpenText(openText);
    std::string device = DevicePath(parsed.portName);
    if (!parsed.valid || device.empty() || SpeedConstant(parsed.speed) == B0) return error::kBadFileName;
    fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        int code = errno;
        return code == ENOENT ? error::kFileNotFound : code == EACCES ? error::kPermissionDenied : error::kDeviceIo;
    }
    termios settings{};
    if (::tcgetattr(fd_, &settings) == 0) {
        ::cfmakeraw(&settings);
        settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | HUPCL | CRTSCTS);
        settings.c_cflag |= CREAD | (parsed.dataBits == 7 ? CS7 : CS8);
        if (parsed.parity != 'N') settings.c_cflag |= PARENB | (parsed.parity == 'O' ? PARODD : 0);
        if (parsed.stopBits == 2) settings.c_cflag |= CSTOPB;
        // HUPCL stays off: closing the port must not drop data terminal ready, so that the
        // modem holds the call for the BBS when the door ends.
        ::cfsetispeed(&settings, SpeedConstant(parsed.speed));
        ::cfsetospeed(&settings, SpeedConstant(parsed.speed));
        // One byte at a time without waiting: with O_NONBLOCK an empty line reads as
        // EAGAIN, so that a read of 0 bytes can only mean the far side hung up.
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = 0;
        if (::tcsetattr(fd_, TCSANOW, &settings) != 0) {
            Close();
            return error::kDeviceIo;
        }
    }
    int lines = 0;
    hasModemLines_ = ::ioctl(fd_, TIOCMGET, &lines) == 0;
    hungUp_ = false;
    return error::kNone;
}

void LinuxSerialLine::NoteHangUp() { hungUp_ = true; }

bool LinuxSerialLine::Fill() {
    if (fd_ < 0 || hungUp_) return false;
    char block[512];
    ssize_t got = ::read(fd_, block, sizeof block);
    if (got > 0) {
        if (next_ >= buffered_.size()) {
            buffered_.clear();
            next_ = 0;
        }
        buffered_.append(block, static_cast<std::size_t>(got));
        return true;
    }
    // A pty whose far side closed reads 0 or fails with EIO: the caller is gone.
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) NoteHangUp();
    return false;
}

bool LinuxSerialLine::CharWaiting() { return HasBuffered() || Fill(); }

int LinuxSerialLine::ReadChar(unsigned char& byte) {
    if (!CharWaiting()) return error::kDeviceIo;
    byte = static_cast<unsigned char>(buffered_[next_++]);
    return error::kNone;
}

int LinuxSerialLine::Write(std::string_view bytes) {
    if (fd_ < 0) return error::kBadFileNameOrNumber;
    while (!bytes.empty()) {
        // Bytes for a caller who hung up are dropped, as a serial port sends them into a
        // modem without carrier; the carrier watch ends the visit.
        if (hungUp_) return error::kNone;
        ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EAGAIN) {
            pollfd ready{fd_, POLLOUT, 0};
            ::poll(&ready, 1, 100);
            if (ready.revents & (POLLHUP | POLLERR)) NoteHangUp();
            continue;
        }
        if (!hasModemLines_ && (errno == EIO || errno == EPIPE)) {
            NoteHangUp();
            continue;
        }
        return error::kDeviceIo;
    }
    return error::kNone;
}

std::uint8_t LinuxSerialLine::ModemStatus() {
    if (fd_ < 0) return 0;
    if (hasModemLines_) {
        int lines = 0;
        if (::ioctl(fd_, TIOCMGET, &lines) != 0) return 0;
        std::uint8_t status = 0;
        if (lines & TIOCM_CAR) status |= modem::kCarrierDetect;
        if (lines & TIOCM_CTS) status |= modem::kClearToSend;
        if (lines & TIOCM_DSR) status |= modem::kDataSetReady;
        if (lines & TIOCM_RNG) status |= modem::kRing;
        return status;
    }
    if (!hungUp_) {
        pollfd probe{fd_, POLLIN, 0};
        if (::poll(&probe, 1, 0) > 0 && (probe.revents & (POLLHUP | POLLERR))) {
            // Bytes the caller sent before hanging up are still theirs to read.
            if (!(probe.revents & POLLIN) || !Fill()) NoteHangUp();
        }
    }
    std::uint8_t ready = modem::kClearToSend | modem::kDataSetReady;
    return hungUp_ ? ready : static_cast<std::uint8_t>(ready | modem::kCarrierDetect);
}

std::uint8_t LinuxSerialLine::ModemControl() {
    if (fd_ < 0 || !hasModemLines_) return modem::kDataTerminalReady;
    int lines = 0;
    if (::ioctl(fd_, TIOCMGET, &lines) != 0) return 0;
    return static_cast<std::uint8_t>(((lines & TIOCM_DTR) ? 0x01 : 0) | ((lines & TIOCM_RTS) ? 0x02 : 0));
}

void LinuxSerialLine::SetModemControl(std::uint8_t value) {
    if (fd_ < 0 || !hasModemLines_) return;
    int raise = ((value & 0x01) ? TIOCM_DTR : 0) | ((value & 0x02) ? TIOCM_RTS : 0);
    int lower = ((value & 0x01) ? 0 : TIOCM_DTR) | ((value & 0x02) ? 0 : TIOCM_RTS);
    if (raise) ::ioctl(fd_, TIOCMBIS, &raise);
    if (lower) ::ioctl(fd_, TIOCMBIC, &lower);
}

void LinuxSerialLine::Close() {
    if (fd_ >= 0) {
        // Let what was written reach the caller, but never wait long on a stuck line.
        for (int tries = 0; tries < 20 && !hungUp_; ++tries) {
            int queued = 0;
            if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued == 0) break;
            ::usleep(10000);
        }
        ::close(fd_);
    }
    fd_ = -1;
    buffered_.clear();
    next_ = 0;
}

}  // namespace craps
