#include "sysop/drop_to_dos.h"

#include "platform/ascii_text.h"
#include "terminal/colour.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "terminal/status_line.h"

namespace craps {

void DropToDos(Door& door) {
    SendLine(door);
    SendLine(door);
    ColouredLine(door, "Sysop has dropped to DOS.  Please wait a sec...", 14);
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
    ColouredLine(door, "Sysop has returned from DOS, You may now continue...", 14);
    SendLine(door, " ");
}

bool ShellIsOff(const std::string& setting) { return SameLetters(Trimmed(setting), "off"); }

bool ShellIsOn(const std::string& setting) { return SameLetters(Trimmed(setting), "on"); }

namespace {

void SayShellIsOff(Door& door, const std::string& line) {
    ScreenModel& screen = door.screen();
    // On a line of its own, so that a prompt the key interrupted stays readable above it.
    if (screen.Column() > 1) screen.NewLine();
    WriteLocal(door, line);
    screen.NewLine();
}

}  // namespace

void RefuseShell(Door& door) { SayShellIsOff(door, "Drop to shell is off (CRAPS_SHELL=off)"); }

void RefuseShellOnLocalVisit(Door& door) {
    SayShellIsOff(door, "Drop to shell is off on a BBS's local visit (CRAPS_SHELL=on)");
}

}  // namespace craps
