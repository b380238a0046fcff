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

// The PC's 16 text colours as a screen of the time showed them (red, green, yellow... and
// their bright forms from 8 up), for a board drawn outside a terminal: a web page.
inline constexpr const char* kPalette[16] = {"#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA",
                                             "#AA5500", "#AAAAAA", "#555555", "#5555FF", "#55FF55", "#55FFFF",
                                             "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};
// Where the boards above put their colours, as numbers of that palette: the bright forms
// kWhite, kRed, kGreen, kCyan and kYellow send.
inline constexpr int kRuleColour = 15;        // the rules, and the places after the first
inline constexpr int kTitleColour = 12;       // the title, the first place, SCORE
inline constexpr int kHeadingColour = 10;     // NAME, the BBS, the champion's name
inline constexpr int kNameColour = 11;        // the players' names
inline constexpr int kBankColour = 14;        // the banks, "Last Month's Champ:"

inline std::string Blanks(std::size_t count) { return std::string(count, ' '); }
inline std::string Rule(std::size_t count) { return std::string(count, '\xC4'); }

}  // namespace craps::board
