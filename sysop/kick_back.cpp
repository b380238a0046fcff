#include "sysop/kick_back.h"

#include "platform/ascii_text.h"
#include "terminal/colour.h"
#include "terminal/exits.h"
#include "terminal/hot_keys.h"
#include "terminal/output.h"

namespace craps {

void KickBackToBbs(Door& door) {
    // From the press on the visit is leaving: no other sysop key starts anything now.
    door.ending = true;
    // Whatever the interrupted step was about to write (the last key of a half-typed
    // answer, a prompt without its line end) is abandoned with the visit, so that the
    // caller gets the two empty lines before the message and no stray character.
    TakeInterruptedLine(door);

    ClearScreen(door);

    door.screen().SetColour(10, 0);
    WriteLocal(door, "Kicking back " + WithoutTrailingBlanks(door.session.callerName) + "...");
    door.screen().NewLine();

    SendLine(door);
    SendLine(door);
    ColouredLine(door, "A CRITICAL error has occured!!!!!", 12);
    WriteColoured(door, {{"Returning you to ", 11}, {door.session.bbsName, 14}});
    SendLine(door);
    ReturnToBbs(door, ExitStatus::kSysopKick);
}

}  // namespace craps
