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
    // The key stays armed with the shell off: pressed, it says why nothing happens.
    bool shellOff = ShellIsOff(door.platform.Setting(kShellSetting));
    actions[kAltD] = actions[kAltShiftD] = actions[kAltCapsD] = shellOff ? RefuseShell : DropToDos;
    actions[kF10] = KickBackToBbs;
    actions[kF7] = SysopChat;
    door.sysopKeys.armed = true;
}

}  // namespace craps
