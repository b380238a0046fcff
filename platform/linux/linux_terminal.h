#pragma once

#include <cstdint>

#include "platform/console.h"

namespace craps {

// The sysop's terminal through ncursesw: mirrors the screen model (code page 437 as
// Unicode, the PC colours) and turns the terminal's keys into PC keys for the console.
// Without a terminal on standard input and output it does nothing, and the console is
// the model alone.
class LinuxTerminal {
public:
    explicit LinuxTerminal(Console& console);
    ~LinuxTerminal();

    bool Active() const { return active_; }
    // Draws the model when it changed since the last draw (or when forced).
    void Render(bool force = false);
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
    bool active_ = false;
    bool suspended_ = false;
    bool manyColours_ = false;
    bool hasColours_ = false;
    std::uint64_t drawnVersion_ = ~std::uint64_t{0};
};

}  // namespace craps
