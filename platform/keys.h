#pragma once

#include <cstdint>

namespace craps {

// A key as the PC keyboard hands it over: a character, or for a special key the
// character 0 and the key's scan code, together with the shift state at the press.
struct Key {
    std::uint8_t character = 0;
    std::uint8_t scanCode = 0;
    std::uint8_t shiftState = 0;

    bool IsSpecial() const { return character == 0; }
    friend bool operator==(const Key&, const Key&) = default;
};

// PC shift-state flags.
inline constexpr std::uint8_t kShiftFlags = 3;  // either Shift key
inline constexpr std::uint8_t kAltFlag = 8;
inline constexpr std::uint8_t kCapsLockFlag = 64;

// PC scan codes of the special keys the door knows by name.
namespace scan {
inline constexpr std::uint8_t kD = 32;
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kF7 = 65;
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kShiftF1 = 84;  // Shift+F1..F10 are 84..93
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77,
                              kEnd = 79, kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83;
}  // namespace scan

// The control characters the door gives a meaning, typed as keys or met in the bytes it
// reads.
namespace control {
inline constexpr std::uint8_t kCtrlC = 3;
inline constexpr std::uint8_t kBell = 7;       // Ctrl+G, a rub-out key of the PC's
inline constexpr std::uint8_t kBackspace = 8;  // Ctrl+H
inline constexpr std::uint8_t kEnter = 13;     // carriage return
inline constexpr std::uint8_t kEscape = 27;
// Today's terminals and telnet clients send DEL for the Backspace key, so it rubs out
// too, though the PC knew only Ctrl+H (and Ctrl+G) as rub-out keys.
inline constexpr std::uint8_t kDelete = 127;
}  // namespace control

inline Key CharacterKey(std::uint8_t character) { return Key{character, 0, 0}; }
inline Key SpecialKey(std::uint8_t scanCode, std::uint8_t shiftState = 0) {
    return Key{0, scanCode, shiftState};
}

}  // namespace craps
