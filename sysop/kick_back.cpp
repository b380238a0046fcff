#include "sysop/kick_back.h"

#include "terminal/colour.h"
#include "terminal/exits.h"
#include "terminal/output.h"

namespace craps {

void KickBackToBbs(Door& door) {
    // From the press on the visit is leaving: no other sysop key starts anything now.
    door.ending = true;
    TerminalState& terminal = door.terminal;
    // Whatever the interrupted step was about to write (the last key of a half-typed
    // answer, a prompt without its line end) is abandoned with the visit, so that the
    // caller gets the two empty lines before the message and no stray character.
    terminal.pendingLine.clear();
    terminal.pendingCode.clear();
    terminal.noLineEnd = false;

    ClearScreen(door);

    std::string name = door.session.callerName;
    name.erase(name.find_last_not_of(' ') + 1);
    door.screen().SetColour(10, 0);
    WriteLocal(door, "Kicking back " + name + "...");
    door.screen().NewLine();

    SendLine(door);
    SendLine(door);
    terminal.pendingLine = "A CRITICAL error has occured!!!!!";
    WriteColoured(door, 12);
    SendLine(door);
    terminal.pendingLine = "Returning you to ";
    WriteColoured(door, 11);
    terminal.pendingLine = door.session.bbsName;
    WriteColoured(door, 14);
    SendLine(door);
    ReturnToBbs(door, ExitStatus::kSysopKick);
}

}  // namespace craps
