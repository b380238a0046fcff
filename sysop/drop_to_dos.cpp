#include "sysop/drop_to_dos.h"

#include "sysop/status_line.h"
#include "terminal/colour.h"
#include "terminal/input.h"
#include "terminal/output.h"

namespace craps {

void DropToDos(Door& door) {
    TerminalState& terminal = door.terminal;
    // A line caught half-way through its writing (the key pressed in the clear-to-send
    // wait) is put back afterwards, so that the interrupted write still delivers it.
    std::string pendingLine = terminal.pendingLine;
    std::string pendingCode = terminal.pendingCode;
    bool noLineEnd = terminal.noLineEnd;
    terminal.pendingLine.clear();
    terminal.pendingCode.clear();
    terminal.noLineEnd = false;

    SendLine(door);
    SendLine(door);
    terminal.pendingLine = "Sysop has dropped to DOS.  Please wait a sec...";
    WriteColoured(door, 14);
    SendLine(door);
    IdleSteps(door, 200);

    ScreenModel& screen = door.screen();
    screen.SetWindow(1, 23);
    screen.ClearWindow();
    const std::string title = kProgramTitle;
    screen.MoveTo(1, static_cast<int>((54 - title.size()) / 2));
    screen.SetColour(14, 1);
    WriteLocal(door, " Type");
    screen.SetColour(15, 1);
    WriteLocal(door, " EXIT ");
    screen.SetColour(14, 1);
    WriteLocal(door, "to return to " + title + " ");
    screen.NewLine();

    // The door stands still until the sysop leaves the shell; its clocks do not.
    door.platform.RunShell();

    screen.SetColour(14, 0);
    screen.ClearWindow();
    DrawStatusLine(door);
    CheckCarrier(door);
    SendLine(door);
    terminal.pendingLine = "Sysop has returned from DOS, You may now continue...";
    WriteColoured(door, 14);
    SendLine(door);
    terminal.pendingLine = " ";
    SendLine(door);

    terminal.pendingLine = pendingLine;
    terminal.pendingCode = pendingCode;
    terminal.noLineEnd = noLineEnd;
}

}  // namespace craps
