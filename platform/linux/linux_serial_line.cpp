#include "platform/linux/linux_serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/linux/linux_signals.h"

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

constexpr const char* kStdio = "stdio";

// The descriptor of a port name HANDLEn; -1 for any other name.
int HandleNumber(const std::string& portName) {
    constexpr std::string_view kPrefix = "HANDLE";
    if (portName.size() <= kPrefix.size() || portName.size() > kPrefix.size() + 9 ||
        portName.compare(0, kPrefix.size(), kPrefix) != 0)
        return -1;
    int number = 0;
    for (std::size_t i = kPrefix.size(); i < portName.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(portName[i]))) return -1;
        number = number * 10 + (portName[i] - '0');
    }
    return number;
}

bool SameFile(int a, int b) {
    struct stat first {}, second {};
    if (::fstat(a, &first) != 0 || ::fstat(b, &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino && first.st_rdev == second.st_rdev;
}

// A tty of the process's own session: /dev/tty reaches it under a name of its own.
bool IsControllingTerminal(int fd) {
    pid_t session = ::tcgetsid(fd);  // fails on anything but a tty
    return session >= 0 && session == ::getsid(0);
}

// tcsetattr on a tty the door shares with a BBS that runs it in the background must not
// stop the door with SIGTTOU; blocked, the signal is not sent at all.
void SetTerminal(int fd, const termios& settings) {
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &block, &old);
    ::tcsetattr(fd, TCSANOW, &settings);
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

// The descriptor opened anew through /proc, non-blocking, on the same file; -1 when it
// cannot be (a socket never can). The new open has a mode of its own: the BBS's
// descriptor stays as it was.
int Reopened(int fd, int access) {
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    return ::open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

bool Blocks(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && !(flags & O_NONBLOCK);
}

}  // namespace

std::string LinuxSerialLine::DevicePath(const std::string& portName) {
    if (portName == "COM1" || portName == "COM2") {
        std::string variable = "CRAPS_" + portName;
        if (const char* path = std::getenv(variable.c_str()); path != nullptr && *path != '\0')
            return SameLetters(path, kStdio) ? kStdio : path;
        return portName == "COM1" ? "/dev/ttyS0" : "/dev/ttyS1";
    }
    if (portName == "STDIO") return kStdio;
    return {};
}

LinuxSerialLine::~LinuxSerialLine() { Release(); }

int LinuxSerialLine::Open(const std::string& openText) {
    OpenText parsed = ParseOpenText(openText);
    if (!parsed.valid()) return error::kBadFileName;
    // A line opened again lets go of the one before: its output goes out, its descriptors close.
    Release();
    hungUp_ = false;
    hangUpSuspected_ = false;
    mayHaveBytes_ = true;
    reachedStderr_ = false;
    telnet_ = false;
    telnetInput_ = TelnetFilter();
    buffered_.clear();
    next_ = 0;
    pending_.clear();
    blocked_ = false;
    readSocket_ = writeSocket_ = readBlocks_ = writeBlocks_ = false;
    if (int handle = HandleNumber(parsed.portName); handle >= 0) return Adopt(handle, handle);
    std::string device = DevicePath(parsed.portName);
    if (device == kStdio) return Adopt(STDIN_FILENO, STDOUT_FILENO);
    if (device.empty()) return error::kBadFileName;
    return OpenDevice(device, parsed.speed, parsed.parity, parsed.dataBits, parsed.stopBits);
}

int LinuxSerialLine::OpenDevice(const std::string& device, long speed, char parity, int dataBits, int stopBits) {
    if (SpeedConstant(speed) == B0) return error::kBadFileName;
    fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        int code = errno;
        return code == ENOENT ? error::kFileNotFound : code == EACCES ? error::kPermissionDenied : error::kDeviceIo;
    }
    termios settings{};
    if (::tcgetattr(fd_, &settings) == 0) {
        ::cfmakeraw(&settings);
        settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | HUPCL | CRTSCTS);
        settings.c_cflag |= CREAD | (dataBits == 7 ? CS7 : CS8);
        if (parity != 'N') settings.c_cflag |= PARENB | (parity == 'O' ? PARODD : 0);
        if (stopBits == 2) settings.c_cflag |= CSTOPB;
        // HUPCL stays off: closing the port must not drop data terminal ready, so that the
        // modem holds the call for the BBS when the door ends.
        ::cfsetispeed(&settings, SpeedConstant(speed));
        ::cfsetospeed(&settings, SpeedConstant(speed));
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
    writeFd_ = fd_;
    adopted_ = false;
    usesStdio_ = SameFile(fd_, STDIN_FILENO) || SameFile(fd_, STDOUT_FILENO);
    reachedStderr_ = Reaches(STDERR_FILENO);
    return error::kNone;
}

int LinuxSerialLine::Adopt(int readFd, int writeFd) {
    for (int fd : {readFd, writeFd}) {
        struct stat info {};
        if (::fstat(fd, &info) != 0) return error::kBadFileNameOrNumber;
        // A file on disk cannot be a caller.
        if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) return error::kBadFileNameOrNumber;
        if (fd == readFd) readSocket_ = S_ISSOCK(info.st_mode);
        if (fd == writeFd) writeSocket_ = S_ISSOCK(info.st_mode);
    }
    telnet_ = readSocket_;
    // CRAPS_TELNET: "raw" for a socket that carries no telnet at all, "negotiate" for a
    // fresh connection from a launcher that told the client nothing; by default the BBS
    // has negotiated and the door says nothing.
    const char* telnetMode = std::getenv("CRAPS_TELNET");
    std::string mode = telnetMode == nullptr ? "" : telnetMode;
    bool negotiate = false;
    if (telnet_ && mode == "raw") telnet_ = false;
    if (telnet_ && mode == "negotiate") {
        telnetInput_ = TelnetFilter::Negotiating();
        negotiate = true;
    }
    savedSettings_.clear();
    for (int fd : {readFd, writeFd}) {
        termios settings{};
        if (!::isatty(fd) || ::tcgetattr(fd, &settings) != 0) continue;
        // Standard output on the same tty as standard input: it is raw already.
        if (fd != readFd && SameFile(readFd, fd)) continue;
        if (!savedSettings_.empty() && savedSettings_.back().first == fd) continue;
        savedSettings_.emplace_back(fd, settings);
        // Raw for the visit: no echo, no line editing, no Ctrl+C or Ctrl+Z as signals, no
        // XON/XOFF and no output changes; the speed and framing stay the BBS's.
        settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                                   IXOFF);
        settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = 0;
        SetTerminal(fd, settings);
    }
    // The sysop's shell gets no copy of the caller's line.
    for (int fd : {readFd, writeFd})
        if (fd > STDERR_FILENO) ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    int lines = 0;
    hasModemLines_ = !telnet_ && ::ioctl(readFd, TIOCMGET, &lines) == 0;
    usesStdio_ = readFd <= STDOUT_FILENO || writeFd <= STDOUT_FILENO || SameFile(readFd, STDIN_FILENO) ||
                 SameFile(readFd, STDOUT_FILENO) || SameFile(writeFd, STDOUT_FILENO);
    // The door's own non-blocking descriptors on the BBS's line, opened once: a read and a
    // write then never wait, and never need the mode changed around them. One descriptor
    // serves both ways where the BBS's two reach the same tty or pipe.
    reopened_.clear();
    fd_ = readFd;
    writeFd_ = writeFd;
    bool oneFile = readFd == writeFd || (!readSocket_ && !writeSocket_ && SameFile(readFd, writeFd));
    if (oneFile && !readSocket_) {
        int both = Reopened(readFd, O_RDWR);
        if (both >= 0) {
            reopened_.push_back(both);
            fd_ = writeFd_ = both;
        }
    }
    if (fd_ == readFd && !readSocket_) {
        if (int reading = Reopened(readFd, O_RDONLY); reading >= 0) {
            reopened_.push_back(reading);
            fd_ = reading;
        }
    }
    if (writeFd_ == writeFd && !writeSocket_) {
        if (int writing = Reopened(writeFd, O_WRONLY); writing >= 0) {
            reopened_.push_back(writing);
            writeFd_ = writing;
        }
    }
    readBlocks_ = fd_ == readFd && !readSocket_ && Blocks(readFd);
    writeBlocks_ = writeFd_ == writeFd && !writeSocket_ && Blocks(writeFd);
    adopted_ = true;
    reachedStderr_ = Reaches(STDERR_FILENO);
    if (negotiate) WriteRaw(telnetInput_.Offer());
    return error::kNone;
}

bool LinuxSerialLine::Reaches(int descriptor) const {
    if (fd_ < 0) return false;
    struct stat other {};
    if (::fstat(descriptor, &other) != 0) return false;  // no open file: nothing reached
    // Each of the line's descriptors once (one serves both ways on most lines).
    for (int fd : {fd_, writeFd_}) {
        struct stat line {};
        if (::fstat(fd, &line) == 0 && line.st_dev == other.st_dev && line.st_ino == other.st_ino &&
            line.st_rdev == other.st_rdev)
            return true;
        if (IsControllingTerminal(fd) && IsControllingTerminal(descriptor)) return true;
        if (writeFd_ == fd_) break;
    }
    return false;
}

void LinuxSerialLine::NoteHangUp() { hungUp_ = true; }

bool LinuxSerialLine::Fill() {
    if (fd_ < 0 || hungUp_) return false;
    if (CallerCutOff()) {
        NoteHangUp();
        return false;
    }
    if (readBlocks_) {
        // A handed-over descriptor that could not be opened anew keeps the blocking mode
        // the BBS gave it: it is read only when there is something to read.
        pollfd ready{fd_, POLLIN, 0};
        if (::poll(&ready, 1, 0) <= 0) return false;
    }
    char block[512];
    ssize_t got = readSocket_ ? ::recv(fd_, block, sizeof block, MSG_DONTWAIT) : ::read(fd_, block, sizeof block);
    // A read that did not fill the block took all there was: until a wait says more has
    // come, looking for a key costs no read.
    if ((got >= 0 && static_cast<std::size_t>(got) < sizeof block) || (got < 0 && errno == EAGAIN))
        mayHaveBytes_ = false;
    if (got > 0) {
        if (next_ >= buffered_.size()) {
            buffered_.clear();
            next_ = 0;
        }
        std::string_view bytes(block, static_cast<std::size_t>(got));
        if (telnet_) {
            buffered_ += telnetInput_.Take(bytes);
            if (std::string replies = telnetInput_.Replies(); !replies.empty()) WriteRaw(replies);
        } else {
            buffered_.append(bytes);
        }
        return true;
    }
    // A pty whose far side closed reads 0 or fails with EIO, a socket reads 0 or is
    // reset: the caller is gone.
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) NoteHangUp();
    return false;
}

bool LinuxSerialLine::CharWaiting() {
    // A read may hold telnet commands only, which leave nothing to take.
    while (!HasBuffered())
        if (!mayHaveBytes_ || !Fill()) return false;
    return true;
}

void LinuxSerialLine::Woken(short revents) {
    if (revents & POLLIN) mayHaveBytes_ = true;
    if (revents & (POLLHUP | POLLERR | POLLRDHUP | POLLNVAL)) {
        hangUpSuspected_ = true;
        mayHaveBytes_ = true;
    }
}

int LinuxSerialLine::ReadChar(unsigned char& byte) {
    if (!CharWaiting()) return error::kDeviceIo;
    byte = static_cast<unsigned char>(buffered_[next_++]);
    return error::kNone;
}

int LinuxSerialLine::Write(std::string_view bytes) {
    if (fd_ < 0) return error::kBadFileNameOrNumber;
    if (!telnet_) return WriteRaw(bytes);
    return WriteRaw(TelnetFilter::Escape(bytes));
}

bool LinuxSerialLine::CallerGone() {
    // Bytes for a caller who hung up are dropped, as a serial port sends them into a
    // modem without carrier; the carrier watch ends the visit.
    if (CallerCutOff()) NoteHangUp();
    if (hungUp_) {
        pending_.clear();
        blocked_ = false;
    }
    return hungUp_;
}

int LinuxSerialLine::WriteRaw(std::string_view bytes) {
    if (CallerGone()) return error::kNone;
    pending_.append(bytes);
    // Gathered until the door waits, unless the buffer is full or the line is behind
    // already (then the door waits for the caller to take it).
    if (!blocked_ && pending_.size() < kGatherBytes) return error::kNone;
    return WriteWaiting();
}

int LinuxSerialLine::Push() {
    if (fd_ < 0 || pending_.empty() || CallerGone()) return error::kNone;
    return WriteWaiting();
}

int LinuxSerialLine::WriteWaiting() {
    // Never blocks: the door's descriptors are non-blocking and sockets are sent to
    // without waiting. Only a handed-over descriptor that could not be opened anew is
    // made non-blocking for the moment of the write, its mode staying the BBS's.
    int flags = writeBlocks_ ? ::fcntl(writeFd_, F_GETFL) : -1;
    bool toggled = flags >= 0;
    if (toggled) ::fcntl(writeFd_, F_SETFL, flags | O_NONBLOCK);
    int failure = error::kNone;
    while (!pending_.empty()) {
        ssize_t written = writeSocket_
                              ? ::send(writeFd_, pending_.data(), pending_.size(), MSG_DONTWAIT | MSG_NOSIGNAL)
                              : ::write(writeFd_, pending_.data(), pending_.size());
        if (written > 0) {
            pending_.erase(0, static_cast<std::size_t>(written));
            sent_ = true;
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;  // the caller takes no more now
        if (!hasModemLines_ && (errno == EIO || errno == EPIPE || errno == ECONNRESET)) {
            NoteHangUp();
            pending_.clear();
            break;
        }
        failure = error::kDeviceIo;
        break;
    }
    if (toggled) ::fcntl(writeFd_, F_SETFL, flags);
    blocked_ = !pending_.empty() && failure == error::kNone;
    return failure;
}

int LinuxSerialLine::Flush(int milliseconds) {
    if (fd_ < 0 || pending_.empty() || CallerGone()) return error::kNone;
    pollfd ready{writeFd_, POLLOUT, 0};
    ::poll(&ready, 1, milliseconds);
    if (ready.revents & (POLLHUP | POLLERR)) {
        NoteHangUp();
        pending_.clear();
        blocked_ = false;
        return error::kNone;
    }
    return WriteWaiting();
}

std::uint8_t LinuxSerialLine::ModemStatus() {
    if (fd_ < 0) return 0;
    std::uint8_t ready = modem::kClearToSend | modem::kDataSetReady;
    if (CallerCutOff()) {
        NoteHangUp();
        return ready;
    }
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
    // The waits' poll() watches for the hang-up; a write or a read that meets it notes it
    // too. Once a hang-up was reported, the bytes the caller sent before it are still
    // theirs to read: each look reads on, until the read meets the end.
    if (hangUpSuspected_ && !hungUp_ && !Fill()) NoteHangUp();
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

void LinuxSerialLine::Release() {
    if (fd_ >= 0) {
        // Let what was written reach the caller, but never wait long on a stuck line.
        for (int tries = 0; tries < 20 && !pending_.empty() && !hungUp_; ++tries) Flush(10);
        for (int tries = 0; tries < 20 && !hungUp_ && !telnet_; ++tries) {
            int queued = 0;
            if (::ioctl(writeFd_, TIOCOUTQ, &queued) != 0 || queued == 0) break;
            ::usleep(10000);
        }
        // A handed-over line stays open for the BBS, which takes its caller back on it.
        if (adopted_) {
            for (const auto& [fd, settings] : savedSettings_) SetTerminal(fd, settings);
            for (int fd : reopened_) ::close(fd);
        } else {
            ::close(fd_);
        }
    }
    reopened_.clear();
    savedSettings_.clear();
    pending_.clear();
    blocked_ = false;
    fd_ = -1;
    writeFd_ = -1;
    adopted_ = false;
    usesStdio_ = false;
    buffered_.clear();
    next_ = 0;
}

}  // namespace craps
