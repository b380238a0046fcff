#pragma once

// The two scoreboard files (ANSI and plain), last month's champion, and the visit's
// closing that brings them up to date.

#include <string>

#include "common/door.h"
#include "common/errors.h"
#include "game/top_five.h"

namespace craps {

inline constexpr const char* kChampionFile = "CHAMP.DAT";

namespace operation {
inline constexpr int kChampion = 25030;
inline constexpr int kWriteScoreboard = 25050;
inline constexpr int kShowScoreboard = 25070;
}  // namespace operation

// The champion file and a scoreboard file as the sysop's messages name them.
inline DoorFile ChampionFile() { return {"champion file", kChampionFile, true}; }
inline DoorFile ScoreboardFile(const std::string& name) { return {"scoreboard file", name}; }

// The two scoreboard files' bytes.
std::string AnsiScoreboard(const TopFive& top, const std::string& champion);
std::string PlainScoreboard(const TopFive& top, const std::string& champion);
// A score's digits right-aligned in 15 columns, as the scoreboards show scores.
std::string ScoreColumn(const std::string& score);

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
