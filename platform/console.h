#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/keys.h"
#include "platform/screen_model.h"

namespace craps {

// The local console: the screen model the sysop watches, and the local keyboard.
// Keys arrive from a device (the sysop's terminal, or a test script) through FeedKey;
// keys defined as hot keys are taken out of the stream there and kept apart until the
// program asks for them, so they never reach ordinary key reading.
class Console {
public:
    ScreenModel& Screen() { return screen_; }
    const ScreenModel& Screen() const { return screen_; }

    // Called before every key read so that the device can hand over what was typed.
    void SetKeyPump(std::function<void()> pump) { pump_ = std::move(pump); }

    // A key from the keyboard device, in the order typed.
    void FeedKey(const Key& key);
    // The next ordinary key, without waiting.
    std::optional<Key> ReadKey();

    // Hot keys: a special key with an exact shift state, and an identifier chosen by the
    // program. Only armed hot keys are taken out of the stream.
    void DefineHotKey(int id, std::uint8_t scanCode, std::uint8_t shiftState);
    void ArmHotKey(int id, bool armed);
    // The identifier of the oldest hot key pressed and not yet taken, without waiting.
    std::optional<int> TakeHotKey();

private:
    struct HotKey {
        int id;
        std::uint8_t scanCode;
        std::uint8_t shiftState;
        bool armed;
    };
    void Pump() {
        if (pump_) pump_();
    }

    ScreenModel screen_;
    std::function<void()> pump_;
    std::deque<Key> keys_;
    std::deque<int> hotPresses_;
    std::vector<HotKey> hotKeys_;
};

}  // namespace craps
