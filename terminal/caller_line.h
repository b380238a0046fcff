#pragma once

// The caller's edge of the line. Everything the door sends passes SendToCaller, and
// everything the caller types passes ReadCallerKey: there the caller's character set is
// applied (the door itself only knows code page 437), and the control sequences a
// terminal sends (function keys, arrows, Alt and a letter, its reports) are taken whole
// and kept out of the answers.

#include <optional>
#include <string>
#include <string_view>

#include "common/door.h"

namespace craps {

// Sends bytes to a remote caller, translated for a UTF-8 caller; a device error goes to
// the error handler, which may skip it. Nothing happens on a local visit.
void SendToCaller(Door& door, std::string_view bytes);
// Sends what was gathered for the caller now, before the door waits; a caller who takes
// none of it is waited for as SendToCaller waits.
void FlushToCaller(Door& door);
// While the caller's line takes none of what was sent, watches the carrier, the sysop's
// keys, the time limit and the idle limit, which end the visit as they do at a prompt.
void WaitForTheCallerToRead(Door& door);
// The caller's next key as a code page 437 byte, or nullopt when no whole key has come.
std::optional<unsigned char> ReadCallerKey(Door& door);

// Settles the caller's character set once ANSI is on, before the next screen: a setting
// CRAPS_CHARSET, else the BBS's BBSDEV.DRP, else a probe of the caller's terminal that
// waits at most a second. Keys typed meanwhile are kept for the next answer.
void SettleCallerCharset(Door& door);

// Code page 437 bytes as UTF-8. Controls (0-31, 127) stay as they are: they work the
// terminal, they are not characters to draw.
std::string Utf8FromCp437(std::string_view bytes);
// Feeds one byte from the caller through the control sequences and the UTF-8 decoder;
// the keys it completes (none, one, or two when it breaks a sequence off) are returned.
std::string TakeCallerByte(TerminalState& terminal, unsigned char byte);

}  // namespace craps
