/*
 * Checks both directions between a float and the door's text for it: NumberText with exact
 * strings, NumberValue with loose input, and one fed into the other to show that what is written
 * reads back.
 */
#include <gtest/gtest.h>

#include "common/numbers.h"

#include <cmath>

namespace craps {
namespace {

// A value that isn't negative gets a blank where the minus would stand. Whole amounts are written
// in full up to 9999999; beyond that seven digits and an exponent remain, so 12345678 gives
// 1.234568E+07.
TEST(NumberText, ShowsAmountsAsTheDoorWritesThem) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {250, " 250"},      {-40, "-40"},       {262.5f, " 262.5"}, {0, " 0"},
        {0.5f, " 0.5"},     {-0.25f, "-0.25"},  {25000, " 25000"},  {9999999, " 9999999"},
        {12.5f, " 12.5"},   {0.1f, " 0.1"},     {1234567, " 1234567"},
        {12345678, " 1.234568E+07"}, {-98765432, "-9.876543E+07"}, {1e7f, " 1E+07"},
        // Small fractions keep to 13 characters: in full while they fit, else as an exponent.
        {0.0001234567f, " 0.0001234567"}, {-2.071261e-6f, "-2.071261E-06"}, {0.00001f, " 0.00001"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

// Thirteen is the longest exponent form: sign, digit, point, six digits and four for the exponent,
// as in -3.402823E+38.
TEST(NumberText, LargeValuesStayShortAndReadBack) {
    for (float value : {10000000.0f, 12345678.0f, 3.0e9f, -4.5e12f, 3.3e38f, 1.5e-9f, 3.4028235e38f, -3.4028235e38f}) {
        std::string text = NumberText(value);
        EXPECT_LE(text.size(), 13u) << text;
        float back = NumberValue(text);
        EXPECT_NEAR(back, value, std::fabs(value) * 1e-6) << text;
        EXPECT_EQ(NumberText(back), text);
    }
}

// Blanks before the number are skipped, a tab is not. Reading stops at the first character that
// can't continue it, so "7e" gives 7, and without digits the result is 0.
TEST(NumberValue, ReadsTheNumberAtTheStart) {
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"250", 250},      {" 250", 250},   {"   -40", -40},   {"+7", 7},       {"262.5", 262.5f},
        {"12.5abc", 12.5f}, {"quit", 0},     {"", 0},          {"-", 0},        {".", 0},
        {".5", 0.5f},      {"5.", 5},       {"1;2", 1},       {"3 4", 3},      {"--5", 0},
        {"1E+07", 1e7f},   {"2e3", 2000},   {"7e", 7},        {"0", 0},        {"\t5", 0},
        {" 250           ", 250},           {"19200 BAUD", 19200},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberValue(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace craps
