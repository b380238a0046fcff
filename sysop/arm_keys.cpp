#include "sysop/arm_keys.h"

#include "platform/keys.h"
#include "sysop/chat.h"
#include "sysop/drop_to_dos.h"
#include "sysop/kick_back.h"

namespace craps {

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
    // The key stays armed with the shell off: pressed, it says why nothing happens. On a
    // local visit that a BBS started, the caller may be the one on the door's standard
    // input (the door cannot tell that keyboard from the sysop's), so the shell is there
    // only when the sysop asks for it; the sysop's own test, LOCAL, keeps it.
    const std::string shell = door.platform.Setting(kShellSetting);
    void (*altD)(Door&) = DropToDos;
    if (ShellIsOff(shell))
        altD = RefuseShell;
    else if (door.session.isLocal && !door.session.sysopTest && !ShellIsOn(shell))
        altD = RefuseShellOnLocalVisit;
    actions[kAltD] = actions[kAltShiftD] = actions[kAltCapsD] = altD;
    actions[kF10] = KickBackToBbs;
    actions[kF7] = SysopChat;
    door.sysopKeys.armed = true;
}

}  // namespace craps
