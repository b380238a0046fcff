#include "terminal/hot_keys.h"

#include <utility>

namespace craps {

namespace {

// Clears the key's running bit however its action ends, so that a test which unwinds a
// finished visit leaves nothing behind. Meanwhile the line the key interrupted is kept
// aside: the action's own writes go out in its place, and it goes on afterwards.
struct Running {
    SysopKeysState& keys;
    int bit;
    std::string& pending;
    std::string interrupted;
    std::string* outer;
    Running(Door& door, int key)
        : keys(door.sysopKeys), bit(1 << key), pending(door.terminal.pendingLine),
          interrupted(std::exchange(pending, {})), outer(keys.interruptedLine) {
        keys.running |= bit;
        keys.interruptedLine = &interrupted;
    }
    ~Running() {
        keys.running &= ~bit;
        keys.interruptedLine = outer;
        pending = std::move(interrupted);
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

// A visit that is ending (the closing lines, the error handler at work) takes no more
// sysop keys: their presses are thrown away.
bool MayAct(const Door& door) { return door.sysopKeys.armed && !door.ending && !door.handlingError; }

void RunKey(Door& door, int key) {
    SysopKeysState& keys = door.sysopKeys;
    void (*action)(Door&) = keys.actions.at(static_cast<std::size_t>(key));
    if (action == nullptr) return;
    Running running(door, key);
    // However often the key was pressed again during its action, it runs once more.
    do {
        keys.held &= ~running.bit;
        action(door);
    } while ((keys.held & running.bit) && MayAct(door));
    keys.held &= ~running.bit;
}

}  // namespace

std::string TakeInterruptedLine(Door& door) {
    std::string* line = door.sysopKeys.interruptedLine;
    return line == nullptr ? std::string() : std::exchange(*line, {});
}

void PollSysopKeys(Door& door) {
    // Taking the presses also hands the typed keys over from the keyboard, so that the
    // sysop's keys are noticed during pauses too.
    while (std::optional<int> key = door.console().TakeHotKey()) {
        if (!MayAct(door) || *key < 0 || *key >= kSysopKeyCount) continue;
        SysopKeysState& keys = door.sysopKeys;
        if (keys.running & (1 << *key)) {
            // Its own action is at work: the press waits for it to end.
            keys.held |= 1 << *key;
            continue;
        }
        RunKey(door, *key);
    }
}

}  // namespace craps
