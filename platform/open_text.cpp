/*
 * Splits a port's open text at the colon and commas into name, speed and settings, then marks
 * speed and settings valid separately. Fields after the fourth are split off but not used.
 */
#include "platform/open_text.h"

#include <vector>

#include "platform/ascii_text.h"

namespace craps {

OpenText ParseOpenText(const std::string& text) {
    OpenText parsed;
    std::size_t colon = text.find(':');
    // Without a colon both valid flags stay false, so valid() fails.
    if (colon == std::string::npos) return parsed;
    parsed.portName = text.substr(0, colon);
    std::vector<std::string> fields;
    std::size_t start = colon + 1;
    for (std::size_t comma = 0; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        fields.push_back(Trimmed(text.substr(start, comma - start)));
    // The text after the last comma, even empty, is also a field, so fields[0] exists.
    fields.push_back(Trimmed(text.substr(start)));

    parsed.speedText = fields[0];
    // Nine digits at most keep the value within a 32-bit long, so std::stol cannot overflow.
    if (AllDigits(parsed.speedText) && parsed.speedText.size() <= 9) {
        parsed.speed = std::stol(parsed.speedText);
        parsed.speedValid = true;
    }
    // An empty setting, or one left out, takes its default.
    auto field = [&](std::size_t n) { return n < fields.size() ? fields[n] : std::string(); };
    std::string parity = field(1), dataBits = field(2), stopBits = field(3);
    parsed.settingsText = parity + "," + dataBits + "," + stopBits;
    // Clearing bit 0x20 makes a letter upper case: 'e' (0x65) becomes 'E' (0x45). Longer text
    // becomes '?', which fails the check below.
    if (!parity.empty()) parsed.parity = parity.size() == 1 ? static_cast<char>(parity[0] & ~0x20) : '?';
    if (!dataBits.empty()) parsed.dataBits = dataBits == "7" ? 7 : dataBits == "8" ? 8 : 0;
    if (!stopBits.empty()) parsed.stopBits = stopBits == "1" ? 1 : stopBits == "2" ? 2 : 0;
    parsed.settingsValid = (parsed.parity == 'N' || parsed.parity == 'E' || parsed.parity == 'O') &&
                           parsed.dataBits != 0 && parsed.stopBits != 0;
    return parsed;
}

bool IsPortSpeed(long speed) {
    for (long known : {300L, 600L, 1200L, 2400L, 4800L, 9600L, 14400L, 19200L, 28800L, 38400L, 57600L, 115200L})
        if (speed == known) return true;
    return false;
}

}  // namespace craps
