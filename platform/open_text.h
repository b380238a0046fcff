#pragma once

// The open text of the caller's port, such as "COM1:2400,E,7,1,CS,DS,CD", read as the PC's
// BASIC reads it: blanks around the speed and each setting do not count, and settings
// that are left out are N, 8 and 1. The door builds the text from the drop file's own
// bytes, blanks included, so that the messages show what the file says.

#include <string>

namespace craps {

struct OpenText {
    std::string portName;
    std::string speedText;  // the speed as written, blanks taken off
    long speed = 0;         // 0 also for a handed-over line, which keeps the speed it has
    char parity = 'N';
    int dataBits = 8;
    int stopBits = 1;
    // The speed is a number and the settings are ones a port can have.
    bool speedValid = false;
    bool settingsValid = false;
    bool valid() const { return speedValid && settingsValid; }
    // The parity, data and stop bits as given (without the blanks), e.g. "E,7,1".
    std::string settingsText;
};
OpenText ParseOpenText(const std::string& text);

// The speeds a serial port opens at: 300 to 115200, with a modem's 14400 and 28800.
bool IsPortSpeed(long speed);

}  // namespace craps
