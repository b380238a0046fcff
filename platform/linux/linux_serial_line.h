#pragma once

#include <string>

#include "platform/platform.h"

namespace craps {

// COM1 and COM2 on a tty: /dev/ttyS0 and /dev/ttyS1, unless CRAPS_COM1 or CRAPS_COM2 name
// another device (a USB adapter, a pty). The 8250's modem lines map onto the tty's
// (TIOCMGET, TIOCMBIS). A device without modem lines, such as a pty, has carrier until
// the far side hangs up and is always clear to send.
class LinuxSerialLine : public SerialLine {
public:
    ~LinuxSerialLine() override;

    int Open(const std::string& openText) override;
    bool CharWaiting() override;
    int ReadChar(unsigned char& byte) override;
    int Write(std::string_view bytes) override;
    std::uint8_t ModemStatus() override;
    std::uint8_t ModemControl() override;
    void SetModemControl(std::uint8_t value) override;
    void Close() override;

    // For the platform's waits: the descriptor to poll (-1 when closed), and whether
    // bytes already read are waiting in the door's buffer.
    int Descriptor() const { return fd_; }
    bool HasBuffered() const { return next_ < buffered_.size(); }
    bool HungUp() const { return hungUp_; }

    // The device path for a port name ("COM1" or "COM2").
    static std::string DevicePath(const std::string& portName);

private:
    void NoteHangUp();
    bool Fill();

    int fd_ = -1;
    bool hasModemLines_ = false;
    bool hungUp_ = false;
    std::string buffered_;
    std::size_t next_ = 0;
};

// The parts of an open text such as "COM1:2400,E,7,1,CS,DS,CD".
struct OpenText {
    std::string portName;
    long speed = 0;
    char parity = 'N';
    int dataBits = 8;
    int stopBits = 1;
    bool valid = false;
};
OpenText ParseOpenText(const std::string& text);

}  // namespace craps
