#pragma once

#include <string>

#include "common/door.h"

namespace craps {

inline constexpr const char* kChampionFile = "CHAMP.DAT";

namespace operation {
inline constexpr int kHandOver = 25010;
inline constexpr int kChampion = 25030;
inline constexpr int kWriteScoreboard = 25050;
inline constexpr int kShowScoreboard = 25070;
}  // namespace operation

// At the first start in a new month: last month's richest player becomes the champion,
// and the player file and both scoreboard files start again.
void MonthlyHandOver(Door& door);

// Five places of "Computer" with 0.
TopFive EmptyTopFive();
// Puts a player in the top five by the value of the bank; of equal banks the one placed
// first stays above.
void PlaceInTopFive(TopFive& top, const PlayerRecord& record);
// The month's top five from the player file.
TopFive ReadTopFive(Door& door);

// The two scoreboard files' bytes.
std::string AnsiScoreboard(const TopFive& top, const std::string& champion);
std::string PlainScoreboard(const TopFive& top, const std::string& champion);
// A score's digits right-aligned in 15 columns, as the scoreboards show scores.
std::string ScoreColumn(const std::string& score);
// A board's text (a scoreboard, the league table) on the sysop's screen through the ANSI
// interpreter, and to a remote caller: the ANSI text to one who chose ANSI, the plain one
// to the others.
void ShowBoardText(Door& door, const std::string& ansiText, const std::string& plainText);

// The first line of the champion file; a missing or empty file becomes "Computer".
std::string ChampionText(Door& door);

// Writes both scoreboard files anew (a file without a name is not written).
void WriteScoreboardFiles(Door& door, const TopFive& top);
// The closing sequence: the scoreboard brought up to date and shown, then back to the
// BBS. Never returns.
[[noreturn]] void CloseVisit(Door& door);
// The scoreboard as last written, to the sysop and the caller, then the bank and ENTER.
void ShowScoreboard(Door& door);

}  // namespace craps
