#include <gtest/gtest.h>

#include <clocale>

#include "platform/ascii_text.h"

namespace craps {
namespace {

// Letter case is folded for A to Z only. The door's texts are code page 437: under a
// locale of the machine's own, a byte such as 0xE9 (a Theta) could turn into 0xC9 (a box
// corner), so the machine's locale must make no difference.
TEST(AsciiText, FoldsTheLettersAToZAndNoOtherByte) {
    const char* before = std::setlocale(LC_CTYPE, nullptr);
    std::string kept = before ? before : "C";
    // A single-byte locale folds bytes above 127 where one is installed; without one the
    // test still shows the ASCII side.
    std::setlocale(LC_CTYPE, "en_US.ISO-8859-1");
    EXPECT_EQ(UpperCased("door.sys Door32 \xE9\x82\x84"), "DOOR.SYS DOOR32 \xE9\x82\x84");
    EXPECT_EQ(LowerCased("CRAPS-1.TBL \xC9\x90\x8E"), "craps-1.tbl \xC9\x90\x8E");
    const struct {
        const char* one;
        const char* other;
        bool same;
    } cases[] = {
        {"DOOR.SYS", "door.sys", true}, {"Local", "LOCAL", true},  {"utf-8", "UTF-8", true},
        {"NO", "no ", false},           {"LOCAL", "LOCA", false},  {"", "", true},
        {"\xE9", "\xC9", false},        {"\x82", "\x90", false},   {"@", "`", false},
        {"[", "{", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SameLetters(c.one, c.other), c.same) << c.one << " / " << c.other;
    std::setlocale(LC_CTYPE, kept.c_str());
}

TEST(AsciiText, TrimsBlanksAndTellsDigits) {
    EXPECT_EQ(Trimmed(" \t 38400 \t"), "38400");
    EXPECT_EQ(Trimmed(" \t "), "");
    // Fixed-width fields lose their padding at the end only, and tabs are text there.
    EXPECT_EQ(WithoutTrailingBlanks("  JOHN DOE   "), "  JOHN DOE");
    EXPECT_EQ(WithoutTrailingBlanks("COM1 \t"), "COM1 \t");
    for (const char* digits : {"0", "38400", "000123456789"}) EXPECT_TRUE(AllDigits(digits)) << digits;
    for (const char* other : {"", " 1", "1 ", "-1", "1.5", "0x1F", "\xB3"}) EXPECT_FALSE(AllDigits(other)) << other;
}

TEST(AsciiText, SplitsLinesAsDosAndLinuxWriteThem) {
    const struct {
        const char* bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\r\n\r\nb", {"a", "", "b"}},
        {"a\r\nb\x1a" "c\r\n", {"a", "b"}},
        {"", {}},
        {"\n", {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(TextLines(c.bytes), c.lines) << c.bytes;
}

}  // namespace
}  // namespace craps
