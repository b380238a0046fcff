/*
 * Converts between record dates, "yyyy-mm" month texts, running month numbers and archive names.
 * The conversions cut fixed positions out of their text unchecked, so its shape must be known
 * beforehand; only the two tests take arbitrary text.
 */
#include "game/months.h"

#include "platform/ascii_text.h"

namespace craps {

namespace {

constexpr std::string_view kArchiveBase = "CRAPSUSR.";

int Digits(std::string_view text) {
    int value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    return value;
}

}  // namespace

std::string MonthText(int year, int month) {
    std::string text = std::to_string(year) + "-";
    return text + (month < 10 ? "0" : "") + std::to_string(month);
}

bool IsMonthText(std::string_view text) {
    if (text.size() != 7 || text[4] != '-' || !AllDigits(text.substr(0, 4)) || !AllDigits(text.substr(5, 2)))
        return false;
    int month = Digits(text.substr(5, 2));
    // Four digits on each side make the text comparison agree with the numeric one.
    return text.substr(0, 4) >= "1980" && month >= 1 && month <= 12;
}

std::string MonthOfDate(std::string_view date) {
    return std::string(date.substr(6, 4)) + "-" + std::string(date.substr(0, 2));
}

// The month counts from 0 within its year, so "2026-12" is 24323 and "2027-01" is 24324, with no
// gap at the year's end.
int MonthNumber(std::string_view month) { return Digits(month.substr(0, 4)) * 12 + Digits(month.substr(5, 2)) - 1; }

std::string ArchiveName(std::string_view month, int number) {
    std::string name = std::string(kArchiveBase) + std::string(month);
    return number == 0 ? name : name + "." + std::to_string(number);
}

bool IsArchiveName(std::string_view name, std::string& month, int& number) {
    const std::string upper = UpperCased(std::string(name));
    if (upper.size() < kArchiveBase.size() + 7 || upper.compare(0, kArchiveBase.size(), kArchiveBase) != 0)
        return false;
    std::string candidate = upper.substr(kArchiveBase.size(), 7);
    if (!IsMonthText(candidate)) return false;
    std::string_view rest = std::string_view(upper).substr(kArchiveBase.size() + 7);
    int found = 0;
    if (!rest.empty()) {
        std::string_view digits = rest.substr(1);
        // ".7" gives number 7, while ".", ".0", ".07" and ".1000" are refused; the three digits go
        // with kArchivesOfAMonth.
        if (rest[0] != '.' || digits.empty() || !AllDigits(digits) || digits.size() > 3 || digits[0] == '0')
            return false;
        found = Digits(digits);
    }
    // The outputs are set only once the whole name has passed.
    month = candidate;
    number = found;
    return true;
}

}  // namespace craps
