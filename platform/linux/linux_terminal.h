#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/control_sequences.h"
#include "platform/screen_window.h"

namespace craps {

struct CursesLibrary;

// The sysop's terminal through ncursesw: mirrors the screen model (code page 437 as
// Unicode, the PC colours) in a window that fits the terminal's size, and turns the
// terminal's keys into PC keys for the console. The keyboard is read raw: Ctrl+S, Ctrl+Q,
// Ctrl+\ and Ctrl+Z are keys, not the terminal's controls, so no key freezes, kills or
// stops a visit; Ctrl+C still ends it (as SIGINT). Until Start, and when Start finds no
// terminal, it does nothing and the console is the model alone.
class LinuxTerminal {
public:
    explicit LinuxTerminal(Console& console);
    ~LinuxTerminal();

    // Takes the terminal on the descriptor: the door's own standard input and output when
    // it is STDIN_FILENO, else a terminal device the platform opened for the sysop. False
    // when there is no terminal there to drive. Its type is CRAPS_CONSOLE_TERM, else TERM,
    // else xterm-256color, the first that terminfo knows; Note() says when it fell back.
    bool Start(int descriptor);
    // What the sysop should be told about the start, or empty.
    const std::string& Note() const { return note_; }
    bool Active() const { return active_; }
    // Where the sysop's keys come from, for the waits; -1 while not active.
    int InputDescriptor() const { return active_ ? input_ : -1; }
    // The stream the terminal is drawn on, for what the platform itself writes there.
    std::FILE* Output() const { return out_; }
    // Draws the model when it changed since the last draw (or when forced): the rows that
    // changed, status rows and cursor with them, in one write.
    void Render(bool force = false);
    // Whether the model changed since the last draw.
    bool Stale() const;

    // Hands every key typed so far to the console.
    void PumpKeys();
    // Gives the terminal back in its normal mode (for the shell, or at the end).
    void Suspend();
    // Takes the terminal again after Suspend and redraws everything.
    void Resume();
    // Draws everything again at the terminal's present size.
    void Resize();
    // Row 1 of the screen in its colours, as the terminal shows them, for a terminal that
    // is suspended; ends in the terminal's normal colours.
    std::string ColouredRow(int row) const;
    // Restores the terminal for good; safe to call more than once.
    void Shutdown();

private:
    // The draw Render makes, kept for Send: its length, 0 when the change left every
    // cell and the cursor as drawn (nothing is then sent).
    std::size_t Compose(bool force);
    // Writes what Compose made, in one write.
    void Send();
    void DecodeKey(int status, unsigned int code);
    // A character typed, or one a broken-off sequence gave back.
    void DecodeCharacter(unsigned int code);
    std::string ChooseType(int descriptor);
    // The terminal's strings for a cell's colour, from what the terminal shows now.
    void AddColour(std::string& out, int colour);
    void WriteOut(std::string_view bytes);
    // The terminal's normal colours and cursor, before curses gives it back.
    void Restore();
    // Curses' own pending output (its start, a new size) sent, with its view of the
    // screen, which the door's draws leave alone, in step.
    void CursesRefresh();

    Console& console_;
    const CursesLibrary* c_ = nullptr;  // loaded at Start
    int input_ = -1;
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
    bool active_ = false;
    bool suspended_ = false;
    bool manyColours_ = false;
    bool hasColours_ = false;
    std::uint64_t drawnVersion_ = ~std::uint64_t{0};
    // The terminal's strings, taken once at the start (empty when it has none).
    struct Strings {
        std::string moveTo, normal, bold, reverse, foreground, background, hide, show, clear;
        bool wrapsAtLastCell = false;  // writing the last cell of the last row scrolls
    } strings_;
    // The terminal's colour and cursor as the last draw left them: -1 when unknown.
    int shownColour_ = -1;
    int shownCursor_ = -1;
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    std::string composed_;
    // The cells as last drawn, so that a draw touches only what changed.
    std::array<ScreenModel::Cell, ScreenModel::kColumns * ScreenModel::kRows> drawn_{};
    bool drawnValid_ = false;
    ScreenWindow window_;
    std::string note_;
    ControlSequences sequences_;  // what curses passed on of a sequence it does not know
};

}  // namespace craps
