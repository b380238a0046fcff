#include "startup/modem_port.h"

#include <algorithm>
#include <cctype>

#include "common/numbers.h"
#include "terminal/exits.h"

namespace craps {

namespace {

bool IsNo(const std::string& text) {
    return text.size() == 2 && std::toupper(static_cast<unsigned char>(text[0])) == 'N' &&
           std::toupper(static_cast<unsigned char>(text[1])) == 'O';
}

}  // namespace

void OpenModemPort(Door& door) {
    DoorSession& session = door.session;
    // A port locked at one speed is opened at that speed whatever the caller connected at.
    std::string speed = IsNo(session.portSpeedSetting) ? session.callerSpeed : session.portSpeedSetting;
    session.baudText = session.callerSpeed;
    // A caller who comes in over the network has no line speed: the BBS writes 0.
    if (NumberValue(session.callerSpeed) == 0) session.baudText = "Telnet";
    session.sendLineFeed = true;

    std::string openText = session.portName + ":" + speed + session.lineSettings;
    if (int failure = door.line().Open(openText)) {
        std::string reason = ErrorMessage(failure);
        if (reason.empty()) reason = "error " + std::to_string(failure);
        HandleError(door, failure, 0, "Serial port " + openText + " could not be opened (" + reason + ")");
        // A visit cannot go on without its caller's line.
        ExitDoor(door, ExitStatus::kFailure);
    }
    door.portOpen = true;
}

}  // namespace craps
