#include "startup/modem_port.h"

#include <algorithm>
#include <cctype>

#include "common/numbers.h"
#include "platform/keys.h"
#include "sysop/chat.h"
#include "sysop/drop_to_dos.h"
#include "sysop/kick_back.h"
#include "terminal/exits.h"

namespace craps {

namespace {

constexpr std::uint16_t kFirstPortModemControl = 0x3FC;
constexpr std::uint16_t kFirstPortModemStatus = 0x3FE;
constexpr std::uint16_t kSecondPortModemControl = 0x2FC;
constexpr std::uint16_t kSecondPortModemStatus = 0x2FE;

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
    if (session.portName == "COM1") {
        session.modemControlAddress = kFirstPortModemControl;
        session.modemStatusAddress = kFirstPortModemStatus;
    } else {
        session.modemControlAddress = kSecondPortModemControl;
        session.modemStatusAddress = kSecondPortModemStatus;
    }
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

void ArmSysopKeys(Door& door) {
    Console& console = door.console();
    console.DefineHotKey(kAltD, scan::kD, kAltFlag);
    // Either Shift key, or both, makes the Shift form.
    for (int shift : {1, 2, 3})
        console.DefineHotKey(kAltShiftD, scan::kD, static_cast<std::uint8_t>(kAltFlag | shift));
    console.DefineHotKey(kAltCapsD, scan::kD, static_cast<std::uint8_t>(kAltFlag | kCapsLockFlag));
    console.DefineHotKey(kF7, scan::kF7, 0);
    console.DefineHotKey(kF10, scan::kF10, 0);

    for (int key : {kAltD, kAltShiftD, kAltCapsD, kF7}) console.ArmHotKey(key, true);
    // Nobody is on the line to chat with.
    if (door.session.isLocal) console.ArmHotKey(kF7, false);
    console.ArmHotKey(kF10, true);

    auto& actions = door.sysopKeys.actions;
    actions[kAltD] = actions[kAltShiftD] = actions[kAltCapsD] = DropToDos;
    actions[kF10] = KickBackToBbs;
    actions[kF7] = SysopChat;
    door.sysopKeys.armed = true;
}

}  // namespace craps
