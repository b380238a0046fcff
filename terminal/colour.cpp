#include "terminal/colour.h"

#include <string>
#include <vector>

#include "terminal/input.h"
#include "terminal/output.h"
#include "terminal/plain_screens.h"
#include "terminal/status_line.h"

namespace craps {

namespace {

// Sends the code (a colour, or the clear screen) and the text to the caller and writes
// the text locally in the current colour.
void ApplyColour(Door& door, const std::string& code, std::string_view text) {
    TerminalState& terminal = door.terminal;
    if (PlainLayout(door) && terminal.lineColumn + text.size() > PlainWidth(door)) {
        // A piece longer than what is left of the caller's line goes on on the next.
        std::vector<std::string> pieces = FittedPieces(text, terminal.lineColumn, PlainWidth(door));
        if (pieces.size() > 1) {
            ApplyColour(door, code, pieces.front());
            for (std::size_t i = 1; i < pieces.size(); ++i) {
                SendLine(door);
                ApplyColour(door, {}, pieces[i]);
            }
            return;
        }
    }
    terminal.lineColumn += text.size();
    // The very first coloured text of a visit comes in the normal shade; the bold
    // attribute switched on after it makes every later text bright.
    bool first = !terminal.brightOn;
    int shown = first ? terminal.foreground - 8 : terminal.foreground;
    if (first) SendToCaller(door, door.ansi.attributesOff);
    // A caller who turned ANSI on after that first text (the drop file said no, the
    // caller said yes) has never been sent the bold attribute: the first colour now
    // carries it, or every text would stay dim.
    if (!first && !terminal.callerBright && !door.ansi.boldOn.empty()) {
        SendToCaller(door, door.ansi.boldOn);
        terminal.callerBright = true;
    }
    door.screen().SetColour(shown, terminal.background);
    SendToCaller(door, code + std::string(text));
    WriteLocal(door, text);
    if (first) {
        SendToCaller(door, door.ansi.boldOn);
        terminal.brightOn = true;
        terminal.callerBright = !door.ansi.boldOn.empty();
    }
    CheckCarrier(door);
}

}  // namespace

void EnableAnsi(Door& door) {
    static const char* const kColours[] = {"\x1b[32;40m", "\x1b[36;40m", "\x1b[31;40m",
                                           "\x1b[35;40m", "\x1b[33;40m", "\x1b[37;40m"};
    AnsiTable& ansi = door.ansi;
    ansi.escape = "\x1b";
    ansi.boldOn = "\x1b[1m";
    ansi.attributesOff = "\x1b[0m";
    // ANSI.SYS homes the cursor on a clear; VT100-style terminals need to be told.
    ansi.clearScreen = "\x1b[2J\x1b[H";
    for (int i = 0; i < 6; ++i) ansi.colour[i] = kColours[i];
}

void DisableAnsi(Door& door) {
    door.ansi = AnsiTable{};
    door.terminal.callerBright = false;
}

void WriteColoured(Door& door, std::string_view text, int colour) {
    door.terminal.foreground = colour;
    ApplyColour(door, door.ansi.Colour(colour), text);
}

void WriteColoured(Door& door, std::initializer_list<ColouredText> pieces) {
    for (const ColouredText& piece : pieces) WriteColoured(door, piece.text, piece.colour);
}

void ColouredLine(Door& door, std::string_view text, int colour) {
    WriteColoured(door, text, colour);
    SendLine(door);
}

void ClearScreen(Door& door) {
    if (PlainLayout(door)) {
        // Nothing is cleared and nothing moves: the next screen follows an empty line, as
        // the sysop's screen scrolls on with the caller's.
        if (door.terminal.lineColumn > 0) SendLine(door);
        if (!door.terminal.lastLineEmpty) SendLine(door);
        return;
    }
    door.screen().ClearWindow();
    ApplyColour(door, door.ansi.clearScreen, {});
    DrawStatusLine(door);
}

}  // namespace craps
