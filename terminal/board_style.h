#pragma once

// What the scoreboard files and the league table are drawn with: ANSI.SYS's bright
// colours, the rule of code page 437's box characters, DOS line ends.

#include <cstddef>
#include <string>

namespace craps::board {

inline const std::string kEscape = "\x1b";
inline const std::string kClear = kEscape + "[2J";
inline const std::string kWhite = kEscape + "[1;37m";
inline const std::string kRed = kEscape + "[1;31m";
inline const std::string kGreen = kEscape + "[1;32m";
inline const std::string kCyan = kEscape + "[1;36m";
inline const std::string kYellow = kEscape + "[1;33m";
inline const std::string kLineEnd = "\r\n";

inline std::string Blanks(std::size_t count) { return std::string(count, ' '); }
inline std::string Rule(std::size_t count) { return std::string(count, '\xC4'); }

}  // namespace craps::board
