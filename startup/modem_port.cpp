#include "startup/modem_port.h"

#include "common/numbers.h"
#include "platform/ascii_text.h"
#include "platform/open_text.h"
#include "terminal/exits.h"

namespace craps {

namespace {

// "NO" in any letter case, with any blanks a hand edit leaves around it.
bool IsNo(const std::string& text) {
    return SameLetters(Trimmed(text), "NO");
}

// What the sysop reads when the port will not open: which field of which file holds the
// speed or the settings that stopped it, and what to do.
std::string OpenFailure(const DoorSession& session, const std::string& openText, bool lockedSpeed, int failure) {
    OpenText parsed = ParseOpenText(openText);
    const std::string& dropFile = session.dropFilePath;
    bool speedRefused = !parsed.speedValid || (failure == error::kBadFileName && !IsPortSpeed(parsed.speed));
    if (speedRefused && lockedSpeed)
        return "the speed " + FieldForMessage(parsed.speedText) + " on line 9 of the configuration is not one the door opens; "
               "write 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200 or NO there";
    if (speedRefused)
        return "the speed " + FieldForMessage(parsed.speedText) + " on " + session.speedField + " of " + dropFile +
               " is not one the door opens; lock the port with line 9 of the configuration";
    if (!parsed.settingsValid)
        return "the line settings " + FieldForMessage(parsed.settingsText) + " on " + session.settingsField + " of " + dropFile +
               " are not ones the door opens; write N,8,1 or E,7,1 there";
    std::string reason = ErrorMessage(failure);
    if (reason.empty()) reason = "error " + std::to_string(failure);
    return "Serial port " + FieldForMessage(openText) + " could not be opened (" + reason + ")";
}

}  // namespace

void OpenModemPort(Door& door) {
    DoorSession& session = door.session;
    // A port locked at one speed is opened at that speed whatever the caller connected at.
    bool lockedSpeed = !IsNo(session.portSpeedSetting);
    std::string speed = lockedSpeed ? session.portSpeedSetting : session.callerSpeed;
    session.baudText = session.callerSpeed;
    // A caller who comes in over the network has no line speed: the BBS writes 0.
    if (NumberValue(session.callerSpeed) == 0) session.baudText = "Telnet";
    session.sendLineFeed = true;

    std::string openText = session.portName + ":" + speed + session.lineSettings;
    if (int failure = door.line().Open(openText)) {
        HandleError(door, failure, 0, OpenFailure(session, openText, lockedSpeed, failure));
        // A visit cannot go on without its caller's line.
        ExitDoor(door, ExitStatus::kFailure);
    }
    door.portOpen = true;
}

}  // namespace craps
