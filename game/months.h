#pragma once

// A month as the door names it, "yyyy-mm": of today, of a record's date, and in the name
// of the archive a hand-over keeps the month in, CRAPSUSR.YYYY-MM, then CRAPSUSR.YYYY-MM.1
// and on when that name is taken. Written and read here alone: the hand-over, the page of
// past champions and the league all take the month the same way.

#include <string>
#include <string_view>

namespace craps {

// How many archives of one month may stand beside each other: .1 to .999 after the plain
// name.
inline constexpr int kArchivesOfAMonth = 1000;

// "2026-12" from a year and a month, and whether a text is one (of 1980 or later).
std::string MonthText(int year, int month);
bool IsMonthText(std::string_view text);
// The month of a record's date "mm-dd-yyyy", which must be one (IsRecordDate).
std::string MonthOfDate(std::string_view date);
// A month as a number that grows by one from each month to the next.
int MonthNumber(std::string_view month);

// The name of a month's archive: number 0 the plain name, then .1 and on.
std::string ArchiveName(std::string_view month, int number = 0);
// Whether a name in the door's folder is one, in any letter case: its month and number.
// Only the names ArchiveName writes are: no leading zero, nothing after the number.
bool IsArchiveName(std::string_view name, std::string& month, int& number);

}  // namespace craps
