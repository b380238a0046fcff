#pragma once

#include <string>

#include "common/door.h"

namespace craps {

// A board's text (a scoreboard, the league table) on the sysop's screen through the ANSI
// interpreter, and to a remote caller: the ANSI text to one who chose ANSI, the plain one
// to the others. On the screens of words, the plain text's words on both sides.
void ShowBoardText(Door& door, const std::string& ansiText, const std::string& plainText);

}  // namespace craps
