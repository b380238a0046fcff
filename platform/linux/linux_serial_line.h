#pragma once

#include <termios.h>

#include <string>
#include <vector>

#include "platform/open_text.h"
#include "platform/platform.h"
#include "platform/telnet_filter.h"

namespace craps {

// The caller's line. COM1 and COM2 are ttys: /dev/ttyS0 and /dev/ttyS1, unless CRAPS_COM1
// or CRAPS_COM2 name another device (a USB adapter, a pty), or "stdio" for the door's own
// standard input and output. The port names STDIO and HANDLEn of a DOOR32.SYS visit take
// the caller on standard input and output, or on the descriptor n the BBS left open.
//
// On a device the door opens itself, the open text sets speed, parity, data and stop
// bits, and the 8250's modem lines map onto the tty's (TIOCMGET, TIOCMBIS). A line the
// door is handed (stdio, a descriptor) belongs to the BBS: it keeps the BBS's speed and
// framing, is only made raw for the visit and given back as it was, and is never closed.
// There a tty is a serial line, and a socket is telnet (see TelnetFilter).
//
// A line without modem lines (a pty, a socket, a pipe) has carrier until the far side
// hangs up (end of file, EIO, a reset) and is always clear to send. From the moment the
// BBS sends SIGHUP or SIGTERM no line has carrier any more.
class LinuxSerialLine : public SerialLine {
public:
    ~LinuxSerialLine() override;

    int Open(const std::string& openText) override;
    bool CharWaiting() override;
    int ReadChar(unsigned char& byte) override;
    int Write(std::string_view bytes) override;
    std::size_t Unsent() const override { return unsent_.size(); }
    int Flush(int milliseconds) override;
    std::uint8_t ModemStatus() override;
    std::uint8_t ModemControl() override;
    void SetModemControl(std::uint8_t value) override;
    void Close() override { Release(); }

    // For the platform's waits: the descriptor to poll (-1 when closed), and whether
    // bytes already read are waiting in the door's buffer.
    int Descriptor() const { return fd_; }
    bool HasBuffered() const { return next_ < buffered_.size(); }
    bool HungUp() const { return hungUp_; }
    bool IsOpen() const { return fd_ >= 0; }
    // The caller is on the door's own standard input or output: no local screen or key
    // may be there.
    bool UsesStdio() const { return fd_ >= 0 && usesStdio_; }
    // Whether a descriptor reaches the caller's line (the sysop's console must not).
    bool Reaches(int descriptor) const;
    bool IsTelnet() const { return telnet_; }
    // The line of the last open reached the door's standard error; still known after
    // the close, for the lines the sysop is told at the very end.
    bool ReachedStderr() const { return reachedStderr_; }

    // The device path for a port name ("COM1" or "COM2"); "stdio" when it is the door's
    // own standard input and output.
    static std::string DevicePath(const std::string& portName);

private:
    // The close itself, which the destructor runs too without a virtual call.
    void Release();
    int OpenDevice(const std::string& device, long speed, char parity, int dataBits, int stopBits);
    int Adopt(int readFd, int writeFd);
    void NoteHangUp();
    bool Fill();
    // The bytes on the wire as they are: telnet's own commands, or text already escaped.
    // Whatever the line does not take at once waits in unsent_.
    int WriteRaw(std::string_view bytes);
    // Writes what the line takes now of unsent_, without blocking.
    int WriteWaiting();
    // Whether the caller is gone (a hang-up, or the BBS's signal); what waits is dropped.
    bool CallerGone();

    int fd_ = -1;       // read from, and the modem lines
    int writeFd_ = -1;  // written to: fd_, except for standard output
    bool adopted_ = false;
    bool usesStdio_ = false;
    bool telnet_ = false;
    bool hasModemLines_ = false;
    bool hungUp_ = false;
    bool reachedStderr_ = false;
    // The settings of the handed-over ttys, put back when the visit ends.
    std::vector<std::pair<int, termios>> savedSettings_;
    TelnetFilter telnetInput_;
    std::string buffered_;
    std::size_t next_ = 0;
    std::string unsent_;
    // The descriptor written to, as found when the line was taken: a socket is sent to
    // without waiting, a blocking one is made non-blocking for each write.
    bool writeSocket_ = false;
    bool writeBlocks_ = false;
};


}  // namespace craps
