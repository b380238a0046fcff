#pragma once

// Running the tools the end-to-end tests drive (tmux above all) through the shell.

#include <string>

namespace craps::testing {

// The text as one word for the shell, whatever it holds.
std::string Quote(const std::string& text);
// What the shell command writes on standard output.
std::string Capture(const std::string& command);

}  // namespace craps::testing
