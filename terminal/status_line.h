#pragma once

#include <string>

#include "common/door.h"

namespace craps {

// Clears the whole local screen and draws the sysop's status rows 24 and 25: the caller,
// the title and version, the connection, the minutes left and the key legend.
void DrawStatusLine(Door& door);

// What row 25 shows of a remote caller's terminal, after the legend: the screens the
// caller gets (full or plain), the character set and the screen's columns by rows, ?
// where unknown: "full UTF-8 80x25", "plain CP437 40x?".
std::string CallersTerminalText(const Door& door);
// Writes it there again once the character set or the screen is known, leaving the
// cursor, the colour and the text window as they were.
void ShowCallersTerminal(Door& door);

}  // namespace craps
