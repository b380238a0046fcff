#pragma once

#include <string>
#include <string_view>

namespace craps {

// A number as the door shows and stores it: a blank before a value of 0 or more, a minus
// sign before a negative one, then up to seven significant digits, with a decimal point
// only when there is a fraction (" 250", "-40", " 262.5", " 0.5"). Values of ten million
// and more, or too small for seven places, take the exponent form (" 1.234568E+07"),
// never more than 13 characters, which NumberValue reads back.
std::string NumberText(float value);

// The number at the start of a text: leading blanks skipped, an optional sign, digits,
// an optional decimal point with digits, an optional exponent (E or D, sign, digits).
// Reading stops at the first character that cannot go on; no number at all gives 0.
float NumberValue(std::string_view text);

// Whole minutes, rounded down: the figure of the status line and the time warning.
long FloorDiv60(double seconds);

}  // namespace craps
