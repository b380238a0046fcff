#include "terminal/colour.h"

#include "sysop/status_line.h"
#include "terminal/input.h"
#include "terminal/output.h"

namespace craps {

void EnableAnsi(Door& door) {
    static const char* const kColours[] = {"\x1b[32;40m", "\x1b[36;40m", "\x1b[31;40m",
                                           "\x1b[35;40m", "\x1b[33;40m", "\x1b[37;40m"};
    AnsiTable& ansi = door.ansi;
    ansi.escape = "\x1b";
    ansi.boldOn = "\x1b[1m";
    ansi.attributesOff = "\x1b[0m";
    ansi.clearScreen = "\x1b[2J";
    for (int i = 0; i < 6; ++i) ansi.colour[i] = kColours[i];
}

void DisableAnsi(Door& door) { door.ansi = AnsiTable{}; }

void WriteColoured(Door& door, int colour) {
    door.terminal.foreground = colour;
    door.terminal.pendingCode = door.ansi.Colour(colour);
    ApplyColour(door);
}

void ApplyColour(Door& door) {
    TerminalState& terminal = door.terminal;
    // The very first coloured text of a visit comes in the normal shade; the bold
    // attribute switched on after it makes every later text bright.
    bool first = !terminal.brightOn;
    int shown = first ? terminal.foreground - 8 : terminal.foreground;
    if (first) SendToCaller(door, door.ansi.attributesOff);
    door.screen().SetColour(shown, terminal.background);
    SendToCaller(door, terminal.pendingCode + terminal.pendingLine);
    WriteLocal(door, terminal.pendingLine);
    if (first) {
        SendToCaller(door, door.ansi.boldOn);
        terminal.brightOn = true;
    }
    terminal.pendingCode.clear();
    terminal.pendingLine.clear();
    CheckCarrier(door);
}

void ClearScreen(Door& door) {
    door.screen().ClearWindow();
    door.terminal.pendingCode = door.ansi.clearScreen;
    ApplyColour(door);
    DrawStatusLine(door);
}

void WriteText(Door& door, const std::string& text, int colour) {
    door.terminal.pendingLine = text;
    WriteColoured(door, colour);
}

void EndLine(Door& door) {
    door.terminal.pendingLine.clear();
    SendLine(door);
}

void ColouredLine(Door& door, const std::string& text, int colour) {
    WriteText(door, text, colour);
    EndLine(door);
}

}  // namespace craps
