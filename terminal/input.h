#pragma once

#include <string_view>

#include "common/door.h"

namespace craps {

inline constexpr const char* kIdleLimitText = "5";
inline constexpr int kIdleLimitSeconds = 5 * 60;

// Shows the prompt (what is already written stays before it) and reads an answer into
// inputLine.
void ReadInput(Door& door, std::string_view prompt = {});
// Ends the visit when a remote caller's carrier is gone.
void CheckCarrier(Door& door);
// Waits until the modem is ready to take data.
void WaitClearToSend(Door& door);

}  // namespace craps
