#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "platform/console.h"

namespace craps {

// The sysop's terminal through ncursesw: mirrors the screen model (code page 437 as
// Unicode, the PC colours) and turns the terminal's keys into PC keys for the console.
// Until Start, and when Start finds no terminal, it does nothing and the console is the
// model alone.
class LinuxTerminal {
public:
    explicit LinuxTerminal(Console& console);
    ~LinuxTerminal();

    // Takes the terminal on the descriptor: the door's own standard input and output when
    // it is STDIN_FILENO, else a terminal device the platform opened for the sysop. False
    // when there is no terminal there to drive.
    bool Start(int descriptor);
    bool Active() const { return active_; }
    // Where the sysop's keys come from, for the waits; -1 while not active.
    int InputDescriptor() const { return active_ ? input_ : -1; }
    // The stream the terminal is drawn on, for what the platform itself writes there.
    std::FILE* Output() const { return out_; }
    // Draws the model when it changed since the last draw (or when forced).
    void Render(bool force = false);
    // Whether the model changed since the last draw.
    bool Stale() const;
    // Hands every key typed so far to the console.
    void PumpKeys();
    // Gives the terminal back in its normal mode (for the shell, or at the end).
    void Suspend();
    // Takes the terminal again after Suspend and redraws everything.
    void Resume();
    // Restores the terminal for good; safe to call more than once.
    void Shutdown();

private:
    void DecodeKey(int status, unsigned int code);
    short PairFor(int foreground, int background) const;

    Console& console_;
    int input_ = -1;
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
    bool active_ = false;
    bool suspended_ = false;
    bool manyColours_ = false;
    bool hasColours_ = false;
    std::uint64_t drawnVersion_ = ~std::uint64_t{0};
    // The cells as last handed to curses, so that a draw touches only what changed.
    std::array<ScreenModel::Cell, ScreenModel::kColumns * ScreenModel::kRows> drawn_{};
    bool drawnValid_ = false;
};

}  // namespace craps
