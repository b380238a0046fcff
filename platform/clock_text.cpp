/*
 * Turns clock readings into seconds, text and Unix time, and converts between calendar dates and
 * day numbers counted from 1 January 1970. Both date conversions use years that begin in March,
 * which puts a leap day at the year's end, and eras of 400 years or 146097 days. They undo each
 * other, so they must change together.
 */
#include <cstdio>

#include "platform/platform.h"

namespace craps {

// A clock that knows no steadier time than its time of day: seconds since its epoch's
// midnight, fractions included.
double Clock::Steady() {
    LocalTime now = Now();
    return static_cast<double>(now.dayNumber) * 86400.0 + now.hour * 3600.0 + now.minute * 60.0 + now.second +
           now.fraction;
}

std::string TimeText(const LocalTime& time) {
    char text[16];
    // The remainders keep the fields to two digits, so the text fits the buffer whatever they
    // hold.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour % 100, time.minute % 100,
                  time.second % 100);
    return text;
}

std::string DateText(const LocalTime& time) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", time.month % 100, time.day % 100,
                  time.year % 10000);
    return text;
}

std::uint64_t UnixSeconds(const LocalTime& time) {
    std::int64_t seconds = DaysFromCivil(time.year, time.month, time.day) * 86400 + time.hour * 3600 +
                           time.minute * 60 + time.second - time.utcOffsetSeconds;
    // Zero or less becomes 1, so the result is never 0.
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 1;
}

std::int64_t DaysFromCivil(int year, int month, int day) {
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // With March as month 0, (153 * m + 2) / 5 gives the days before month m: 0, 31, 61. For 15
    // March 1991 dayOfYear is 14 and the result 7743.
    const unsigned dayOfYear = static_cast<unsigned>((153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1);
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Leap days come out before the division: the era's last day, 146096, gives 145999 / 365 =
    // 399, where without the last term it would give 400.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2));
}

}  // namespace craps
