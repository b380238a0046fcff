/*
 * Converts single-precision values to short text and back, and seconds to whole minutes.
 * NumberText formats with snprintf and lets the decimal exponent choose between plain and exponent
 * form, trimming idle zeros in both. NumberValue scans by hand to find where the number ends, then
 * gives strtod just that part, so text after it does no harm. The functions share no state and can
 * be called in any order.
 */
#include "common/numbers.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace craps {

namespace {

constexpr std::size_t kLongestText = 13;

// Removes the trailing zeros of a fraction, and the point when nothing follows it.
void TrimFraction(std::string& digits) {
    // Without a point the zeros count: "250" must not become "25".
    if (digits.find('.') == std::string::npos) return;
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (!digits.empty() && digits.back() == '.') digits.pop_back();
}

}  // namespace

std::string NumberText(float value) {
    if (std::isnan(value)) return " 0";
    // An infinity becomes a finite figure that NumberValue can read back.
    if (std::isinf(value)) return value > 0 ? " 1E+38" : "-1E+38";
    std::string sign = value < 0 ? "-" : " ";
    double magnitude = std::fabs(static_cast<double>(value));
    if (magnitude == 0) return " 0";

    // Seven significant digits, as a single-precision value holds them.
    char buffer[64];
    // Rounding comes before the exponent is read, so a carry into the next power of ten is already
    // counted.
    std::snprintf(buffer, sizeof buffer, "%.6e", magnitude);
    int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
    if (exponent < 7 && exponent >= -7) {
        char fixed[64];
        // 262.5 has exponent 2, so it gets 4 decimals, "262.5000", and is trimmed to "262.5". An
        // exponent below 7 keeps the precision from going negative.
        std::snprintf(fixed, sizeof fixed, "%.*f", 6 - exponent, magnitude);
        std::string digits = fixed;
        TrimFraction(digits);
        // A small fraction written out in full (-0.000002071261) would not fit in 13.
        if (sign.size() + digits.size() <= kLongestText) return sign + digits;
    }
    // Copied out before buffer is used again for the exponent. Ten million gives "1.000000",
    // trimmed to "1", and so " 1E+07".
    std::string mantissa(buffer, std::strchr(buffer, 'e'));
    TrimFraction(mantissa);
    std::snprintf(buffer, sizeof buffer, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return sign + mantissa + buffer;
}

float NumberValue(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    std::size_t start = at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    std::size_t digitsStart = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    bool anyDigits = at > digitsStart;
    if (at < text.size() && text[at] == '.') {
        std::size_t fractionStart = ++at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
        // Digits on either side of the point are enough: "5." and ".5" are numbers, "-." is not.
        anyDigits = anyDigits || at > fractionStart;
    }
    if (!anyDigits) return 0;
    std::string number(text.substr(start, at - start));
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
        std::size_t exponentAt = at + 1;
        if (exponentAt < text.size() && (text[exponentAt] == '+' || text[exponentAt] == '-')) ++exponentAt;
        std::size_t exponentDigits = exponentAt;
        while (exponentAt < text.size() && std::isdigit(static_cast<unsigned char>(text[exponentAt])))
            ++exponentAt;
        // A letter without digits after it is left out, so "5E+" reads as 5. The letter is written
        // as 'e' because strtod does not know D.
        if (exponentAt > exponentDigits) {
            number += 'e';
            number += text.substr(at + 1, exponentAt - at - 1);
        }
    }
    double value = std::strtod(number.c_str(), nullptr);
    // A single-precision number: larger values stand at its largest.
    constexpr double kLargest = std::numeric_limits<float>::max();
    // Limited while still a double, since converting a value outside the float range is undefined.
    // This also catches the infinity strtod returns on overflow.
    if (value > kLargest) value = kLargest;
    if (value < -kLargest) value = -kLargest;
    return static_cast<float>(value);
}

// floor matters below zero: -30 seconds gives -1, where a plain cast would give 0.
long FloorDiv60(double seconds) { return static_cast<long>(std::floor(seconds / 60.0)); }

}  // namespace craps
