/*
 * FeedKey sorts incoming keys into two queues, one for presses of armed hot keys and one for all
 * other keys. ReadKey and TakeHotKey each run the pump first, so that what was just typed is
 * sorted before their queue is looked at.
 */
#include "platform/console.h"

#include <algorithm>

namespace craps {

void Console::FeedKey(const Key& key) {
    if (key.IsSpecial()) {
        for (const HotKey& hot : hotKeys_) {
            // Sorting happens on arrival: arming a hot key later does not pull out a key already
            // queued.
            if (hot.armed && hot.scanCode == key.scanCode && hot.shiftState == key.shiftState) {
                hotPresses_.push_back(hot.id);
                return;
            }
        }
    }
    keys_.push_back(key);
}

std::optional<Key> Console::ReadKey() {
    Pump();
    if (keys_.empty()) return std::nullopt;
    Key key = keys_.front();
    keys_.pop_front();
    return key;
}

void Console::DefineHotKey(int id, std::uint8_t scanCode, std::uint8_t shiftState) {
    hotKeys_.push_back(HotKey{id, scanCode, shiftState, false});
}

void Console::ArmHotKey(int id, bool armed) {
    for (HotKey& hot : hotKeys_)
        if (hot.id == id) hot.armed = armed;
}

std::optional<int> Console::TakeHotKey() {
    Pump();
    if (hotPresses_.empty()) return std::nullopt;
    int id = hotPresses_.front();
    hotPresses_.pop_front();
    return id;
}

}  // namespace craps
