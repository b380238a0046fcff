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
// hangs up (end of file, EIO, a reset, or the hang-up a wait's poll() reports) and is
// always clear to send. From the moment the BBS sends SIGHUP or SIGTERM no line has
// carrier any more.
//
// Every read and write returns at once: the door's own device is opened non-blocking, and
// a handed-over one is opened anew from /proc/self/fd non-blocking (a socket is sent to and
// read from without waiting), so the BBS's descriptor keeps its mode. What is written is
// gathered and goes out in one write at Push (the platform's waits push) or once
// kGatherBytes have gathered.
class LinuxSerialLine : public SerialLine {
public:
    ~LinuxSerialLine() override;

    int Open(const std::string& openText) override;
    bool CharWaiting() override;
    int ReadChar(unsigned char& byte) override;
    int Write(std::string_view bytes) override;
    int Push() override;
    std::size_t Unsent() const override { return blocked_ ? pending_.size() : 0; }
    // Whether bytes went to the caller since the last time it was asked.
    bool TakeSent() {
        bool sent = sent_;
        sent_ = false;
        return sent;
    }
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
    // A line whose carrier is read from its modem lines, which poll() does not watch.
    bool HasModemLines() const { return fd_ >= 0 && hasModemLines_; }
    // What a wait's poll() reported for the descriptor: bytes to read, or a hang-up.
    void Woken(short revents);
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

    // How many bytes are gathered before they go out without waiting for a Push.
    static constexpr std::size_t kGatherBytes = 4096;

private:
    // The close itself, which the destructor runs too without a virtual call.
    void Release();
    int OpenDevice(const std::string& device, long speed, char parity, int dataBits, int stopBits);
    int Adopt(int readFd, int writeFd);
    void NoteHangUp();
    bool Fill();
    // The bytes on the wire as they are: telnet's own commands, or text already escaped.
    // Whatever the line does not take at once waits in pending_.
    int WriteRaw(std::string_view bytes);
    // Writes what the line takes now of pending_, without blocking.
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
    // Bytes may be waiting on the descriptor: set at the open and when a wait's poll()
    // says so, cleared by a read that drained it. A look for a key between two waits
    // then costs no read.
    bool mayHaveBytes_ = true;
    // A wait's poll() reported a hang-up; the next look at the carrier reads what the
    // caller sent before it, and then the end of the line.
    bool hangUpSuspected_ = false;
    // Written and not yet taken by the line, in order; blocked_ once the line refused
    // some of it.
    std::string pending_;
    bool blocked_ = false;
    bool sent_ = false;
    // Sockets are read and sent to with MSG_DONTWAIT, whatever mode the BBS gave them.
    bool readSocket_ = false;
    bool writeSocket_ = false;
    // A handed-over descriptor that could not be opened anew and is in blocking mode (a
    // pipe whose far end went, a descriptor /proc does not reopen): it is read only after
    // a poll() says so and made non-blocking for the moment of each write.
    bool readBlocks_ = false;
    bool writeBlocks_ = false;
    // The descriptors opened anew from /proc/self/fd, the door's to close.
    std::vector<int> reopened_;
};


}  // namespace craps
