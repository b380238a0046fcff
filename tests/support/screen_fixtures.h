#pragma once

// Helpers for the tests of whole screens: the caller's bytes kept as reviewed files in
// tests/fixtures, the moment the door waits for an answer, and rows of the local screen
// written as they look.

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "tests/support/door_fixture.h"

namespace craps::testing {

// Bytes in a readable form for failure messages: controls and bytes above 126 as \xNN.
inline std::string Escaped(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char byte : bytes) {
        if (byte >= 32 && byte < 127 && byte != '\\') {
            text += static_cast<char>(byte);
        } else {
            text += "\\x";
            text += kHex[byte >> 4];
            text += kHex[byte & 15];
        }
    }
    return text;
}

// The lines as the caller's terminal shows them, one per CR LF; the last may be unended.
inline std::vector<std::string> CallerLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

// Every byte that is neither printable text nor CR or LF, escaped: empty for plain text.
inline std::string NotPlainText(const std::string& bytes) {
    std::string odd;
    for (unsigned char byte : bytes)
        if ((byte < 32 || byte > 126) && byte != '\r' && byte != '\n') odd += Escaped(std::string(1, static_cast<char>(byte)));
    return odd;
}

inline std::filesystem::path FixturePath(const std::string& name) {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / name;
}

// The bytes of tests/fixtures/<name>, for a test that only reads a file another keeps.
inline std::string KeptBytes(const std::string& name) {
    std::ifstream in(FixturePath(name), std::ios::binary);
    EXPECT_TRUE(in) << "no fixture " << FixturePath(name);
    std::stringstream kept;
    kept << in.rdbuf();
    return kept.str();
}

// Compares the bytes with tests/fixtures/<name>. With CRAPS_WRITE_FIXTURES=1 in the
// environment the file is written from the bytes instead; review it before committing
// (tests/fixtures/README.md says how).
inline void ExpectFixture(const std::string& name, const std::string& bytes) {
    std::filesystem::path path = FixturePath(name);
    const char* writing = std::getenv("CRAPS_WRITE_FIXTURES");
    if (writing && std::string(writing) == "1") {
        std::ofstream(path, std::ios::binary) << bytes;
        ADD_FAILURE() << "wrote " << path << ": review it, then run the tests without CRAPS_WRITE_FIXTURES";
        return;
    }
    const std::string expected = KeptBytes(name);
    if (bytes == expected) return;
    std::size_t at = 0;
    while (at < bytes.size() && at < expected.size() && bytes[at] == expected[at]) ++at;
    std::size_t from = at < 40 ? 0 : at - 40;
    ADD_FAILURE() << name << ": " << bytes.size() << " bytes sent, " << expected.size() << " kept; first difference at "
                  << at << "\n  sent: ..." << Escaped(std::string_view(bytes).substr(from, 100))
                  << "\n  kept: ..." << Escaped(std::string_view(expected).substr(from, 100));
}

// Code page 437 bytes for a text written with the Unicode characters the PC shows.
inline std::string Cp437(std::string_view utf8) {
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size();) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += static_cast<std::size_t>(length);
        int byte = UnicodeToCp437(code);
        bytes += static_cast<char>(byte < 0 ? '?' : byte);
    }
    return bytes;
}

inline int Attribute(int foreground, int background = 0) { return foreground | background << 4; }

// The text repeated.
inline std::string Times(int count, std::string_view text) {
    std::string repeated;
    for (int i = 0; i < count; ++i) repeated += text;
    return repeated;
}

// The glyphs of a row without the blanks at its end.
inline std::string Trimmed(const ScreenModel& screen, int row) {
    std::string text = screen.RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The local screen from the column on shows the text, every cell of it in the colour
// attribute (a colour number alone is that colour on black).
inline void ExpectCells(const ScreenModel& screen, int row, int column, std::string_view utf8, int attribute) {
    std::string glyphs = Cp437(utf8);
    int last = column + static_cast<int>(glyphs.size()) - 1;
    ASSERT_LE(last, ScreenModel::kColumns) << "row " << row;
    EXPECT_EQ(Escaped(screen.RowText(row, column, last)), Escaped(glyphs)) << "row " << row << " from column " << column;
    for (int c = column; c <= last; ++c)
        EXPECT_EQ(screen.At(row, c).colour, attribute) << "row " << row << " column " << c;
}

// A run of cells a screen must show: the text from the column on, in the colour.
struct CellRun {
    int row, column;
    std::string text;
    int colour;
};

inline void ExpectCells(const ScreenModel& screen, const std::vector<CellRun>& runs) {
    for (const CellRun& run : runs) ExpectCells(screen, run.row, run.column, run.text, run.colour);
}

// The row of the prompt to press ENTER, as the screen shows it.
inline constexpr const char* kPressEnterRow = "                       --> Press [ENTER] to continue <--";

inline std::size_t Occurrences(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// What the caller had received and what the local screen showed while the door waited.
struct Waiting {
    std::string sent;
    ScreenModel screen;
};

class ScreenTest : public DoorTest {
protected:
    // Expects the door to be waiting for an answer so many seconds of the fake clock from
    // now: keeps what the caller received up to then and the local screen, and a second
    // later the answer arrives, from the caller's line or, on a local visit, the keyboard.
    const Waiting& AnswerAt(double seconds, const std::string& answer) {
        Waiting& waiting = waits.emplace_back();
        platform.At(seconds, [this, &waiting] {
            waiting.sent = TakeSent();
            waiting.screen = screen();
        });
        platform.At(seconds + 1, [this, answer] {
            if (door.remote())
                platform.CallerTypes(answer);
            else
                platform.TypeLocal(answer);
        });
        return waiting;
    }

    std::deque<Waiting> waits;
};

}  // namespace craps::testing
