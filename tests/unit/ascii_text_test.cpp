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

// Every control byte in the caret form a terminal shows it in, so that two names that
// differ only in their controls stay apart; code page 437's own characters stay. Where
// the text must keep its length (a line of a state file), each control, DEL too, is one
// stand-in byte instead.
TEST(AsciiText, MakesTextPrintableWithEachControlInCaretFormOrReplaced) {
    using namespace std::string_literals;
    const struct {
        std::string text, printable, replaced;
    } cases[] = {
        {"Jane Caller", "Jane Caller", "Jane Caller"},
        {"\x1b]52;c;ZXZpbA==\x07", "^[]52;c;ZXZpbA==^G", "?]52;c;ZXZpbA==?"},  // a clipboard write
        {"Eve\b\b\x1b[2J", "Eve^H^H^[[2J", "Eve???[2J"},
        {"\0\x01\x1f\x7f"s, "^@^A^_^?", "????"},
        {"tab\there\r\n", "tab^Ihere^M^J", "tab?here??"},
        {"DEL\x7f\x7f", "DEL^?^?", "DEL??"},
        {"\x80\x9a\xb3\xe1\xfe\xff", "\x80\x9a\xb3\xe1\xfe\xff", "\x80\x9a\xb3\xe1\xfe\xff"},  // Ç Ü │ ß ■ and the blank 255
        {"^[ stays", "^[ stays", "^[ stays"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrintableText(c.text), c.printable) << ::testing::PrintToString(c.text);
        // Made printable once is made printable for good.
        EXPECT_EQ(PrintableText(c.printable), c.printable);
        EXPECT_EQ(ControlsReplaced(c.text, '?'), c.replaced) << ::testing::PrintToString(c.text);
    }
}

TEST(AsciiText, AFieldInAMessageIsPrintableAndAtMostFortyBytes) {
    const struct {
        std::string text;
        std::string field;
    } cases[] = {
        {"2400", "2400"},
        {std::string(40, 'x'), std::string(40, 'x')},
        {std::string(41, 'x'), std::string(37, 'x') + "..."},
        {"root:$6$salt$hash:19000:0:99999:7:::\x1b[2J and more", "root:$6$salt$hash:19000:0:99999:7:::..."},
        {"root:$6$salt$hash:19000:0:99999:7::\x1b[2J and more", "root:$6$salt$hash:19000:0:99999:7::^[..."},
        // A caret form is never split: 36 bytes, then ESC would pass the 37.
        {std::string(36, 'a') + "\x1b" + std::string(10, 'b'), std::string(36, 'a') + "..."},
        {std::string(20, '\x01'), "^A^A^A^A^A^A^A^A^A^A^A^A^A^A^A^A^A^A^A^A"},
        {std::string(21, '\x01'), "^A^A^A^A^A^A^A^A^A^A^A^A^A^A^A^A^A^A..."},
    };
    for (const auto& c : cases) {
        std::string field = FieldForMessage(c.text);
        EXPECT_EQ(field, c.field) << ::testing::PrintToString(c.text);
        EXPECT_LE(field.size(), kFieldInMessage);
        EXPECT_EQ(PrintableText(field), field);
    }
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
        // A CR alone ends a line too, mixed with the others or not.
        {"a\rb\r", {"a", "b"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\r\rb", {"a", "", "b"}},
        {"\r", {""}},
        {"a\r\r\r\nb\n\rc", {"a", "b", "", "c"}},
    };
    for (const auto& c : cases) EXPECT_EQ(TextLines(c.bytes), c.lines) << ::testing::PrintToString(c.bytes);
}

}  // namespace
}  // namespace craps
