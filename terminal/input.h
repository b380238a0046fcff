#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/door.h"

namespace craps {

// The line a remote caller reads a minute before the idle limit ends the visit.
inline constexpr const char* kIdleWarning = "You have one minute left to answer, or you will be returned to the BBS.";

// How long a prompt waits for a remote caller, in seconds (CRAPS_IDLE, five minutes unless
// the sysop sets it).
inline double IdleLimitSeconds(const Door& door) { return door.terminal.idleMinutes * 60.0; }

// The longest answer any prompt takes.
inline constexpr std::size_t kLongestAnswer = 255;

// Shows the prompt (what is already written stays before it) and reads an answer of at
// most limit characters, as typed: a key past the limit is neither echoed nor kept, so a
// limit of 0 takes ENTER alone. Answers typed ahead as "5;y" give 5 now and y to the
// next prompt.
std::string ReadInput(Door& door, std::size_t limit, std::string_view prompt = {});
// The same, the answer's letters in capitals (the echo stays as typed), for prompts
// that take their letters in either case.
std::string ReadInputUpper(Door& door, std::size_t limit, std::string_view prompt = {});
// Ends the visit when a remote caller's carrier is gone.
void CheckCarrier(Door& door);
// Waits until the modem is ready to take data.
void WaitClearToSend(Door& door);

}  // namespace craps
