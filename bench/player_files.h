#pragma once

// Player files of any size for the benchmarks, made with the door's own record codec.

#include <string>

namespace craps::bench {

// "Player 00000042": the name of the record with that number.
std::string PlayerName(long number);

// A file of records 1 to records, each dated date with plays played, and banks spread
// from broke to half a million, some with cents' halves, as a month of play leaves them.
// firstDate, when given, is the first record's date (the one that tells the month).
void WritePlayerFile(const std::string& path, long records, const std::string& date, float plays,
                     const std::string& firstDate = "");

// Today's date as the door files it (mm-dd-yyyy, local time), and the first day of the
// month before.
std::string TodayText();
std::string LastMonthText();

// The size of the large player files: CRAPS_BENCH_RECORDS, else a million.
long LargeRecordCount();

}  // namespace craps::bench
