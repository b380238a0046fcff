/*
 * Quotes single words for shell commands and collects what commands print.
 */
#include "tests/support/shell.h"

#include <cstdio>

namespace craps::testing {

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    // A single quote closes the word, follows escaped and reopens it: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string Capture(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char block[4096];
    while (std::size_t n = std::fread(block, 1, sizeof block, pipe)) output.append(block, n);
    ::pclose(pipe);
    return output;
}

}  // namespace craps::testing
