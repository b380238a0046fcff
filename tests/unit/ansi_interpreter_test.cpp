/*
 * Feeds byte strings to an AnsiInterpreter and checks the glyphs, colours and cursor of the
 * ScreenModel it draws on. Table cases build a fresh Screen each, because colour, cursor and a
 * half-read sequence carry over from one Feed to the next. Rows and columns count from 1.
 */
#include <gtest/gtest.h>

#include "platform/ansi_interpreter.h"

namespace craps {
namespace {

// A screen with the door's text window (rows 1 to 23) and something on the status rows.
struct Screen {
    Screen() {
        // The window opens to row 25 just long enough to write row 24. The tests rely on the
        // cursor being at row 1, column 1 once it is narrowed again.
        model.SetWindow(1, 25);
        model.MoveTo(24, 1);
        model.Write("STATUS ROW");
        model.SetWindow(1, 23);
        model.SetColour(7, 0);
    }
    ScreenModel model;
    AnsiInterpreter ansi{model};
};

TEST(AnsiInterpreter, ColourSequencesSetThePcColours) {
    const struct {
        const char* sequence;
        int foreground, background;
    } cases[] = {
        {"\x1b[1;31m", 12, 0},  {"\x1b[1;32m", 10, 0}, {"\x1b[1;33m", 14, 0},
        {"\x1b[1;36m", 11, 0},  {"\x1b[1;37m", 15, 0}, {"\x1b[34m", 1, 0},
        {"\x1b[33;44m", 6, 1},  {"\x1b[1;35;42m", 13, 2}, {"\x1b[1;31m\x1b[0m", 7, 0},
        {"\x1b[1;31m\x1b[m", 7, 0}, {"\x1b[0;1;30m", 8, 0}, {"\x1b[31;5m", 4, 0},
    };
    for (const auto& c : cases) {
        Screen screen;
        screen.ansi.Feed(std::string(c.sequence) + "X");
        EXPECT_EQ(screen.model.At(1, 1).glyph, 'X') << c.sequence + 1;
        // ANSI and the PC number red and blue the other way round, and bold adds 8: 1;31 gives 4 +
        // 8 = 12. The background sits in the high bits, so 33;44 gives 6 + 16 = 22.
        EXPECT_EQ(screen.model.At(1, 1).colour, c.foreground | c.background << 4) << c.sequence + 1;
    }
}

TEST(AnsiInterpreter, ClearingKeepsTheStatusRows) {
    Screen screen;
    screen.model.MoveTo(5, 10);
    screen.model.Write("old text");
    // Clearing also homes the cursor: it stood at row 5, column 18, yet "new" lands at row 1.
    screen.ansi.Feed("\x1b[2Jnew");
    EXPECT_EQ(screen.model.RowText(1, 1, 3), "new");
    EXPECT_EQ(screen.model.RowText(5, 10, 17), "        ");
    EXPECT_EQ(screen.model.RowText(24, 1, 10), "STATUS ROW");
}

TEST(AnsiInterpreter, LinesEndWithCarriageReturnAndLineFeed) {
    Screen screen;
    screen.ansi.Feed("one\r\ntwo\r\n");
    EXPECT_EQ(screen.model.RowText(1, 1, 3), "one");
    EXPECT_EQ(screen.model.RowText(2, 1, 3), "two");
    EXPECT_EQ(screen.model.Row(), 3);
    EXPECT_EQ(screen.model.Column(), 1);
    // A line feed alone goes down in the same column.
    screen.ansi.Feed("ab\ncd");
    EXPECT_EQ(screen.model.RowText(4, 3, 4), "cd");
}

TEST(AnsiInterpreter, CursorMovesStayInsideTheWindow) {
    const struct {
        const char* bytes;
        int row, column;
    } cases[] = {
        {"\x1b[H", 1, 1},         {"\x1b[5;10H", 5, 10},   {"\x1b[5;10f", 5, 10},
        {"\x1b[99;99H", 23, 80},  {"\x1b[5;10H\x1b[2A", 3, 10}, {"\x1b[5;10H\x1b[A", 4, 10},
        {"\x1b[5;10H\x1b[9A", 1, 10}, {"\x1b[5;10H\x1b[3B", 8, 10}, {"\x1b[5;10H\x1b[40B", 23, 10},
        {"\x1b[5;10H\x1b[4C", 5, 14}, {"\x1b[5;10H\x1b[99C", 5, 80}, {"\x1b[5;10H\x1b[3D", 5, 7},
        {"\x1b[5;10H\x1b[99D", 5, 1}, {"\x1b[;7H", 1, 7},
    };
    for (const auto& c : cases) {
        Screen screen;
        // Moves past an edge stop there: 9 up from row 5 ends at row 1, 40 down at row 23.
        screen.ansi.Feed(c.bytes);
        EXPECT_EQ(screen.model.Row(), c.row) << c.bytes + 1;
        EXPECT_EQ(screen.model.Column(), c.column) << c.bytes + 1;
    }
}

TEST(AnsiInterpreter, ClearsToTheEndOfTheRow) {
    Screen screen;
    // Eight letters leave the cursor at column 9 and five back is column 4, so "d" under the
    // cursor goes too.
    screen.ansi.Feed("abcdefgh\x1b[5D\x1b[K");
    EXPECT_EQ(screen.model.RowText(1, 1, 8), "abc     ");
}

TEST(AnsiInterpreter, SequencesSplitOverFeedsAndUnknownOnesAreSwallowed) {
    Screen screen;
    screen.ansi.Feed("\x1b[1;3");
    screen.ansi.Feed("6mA\x1b");
    screen.ansi.Feed("[?25lB\x1b[6nC\x1b(D");
    // The lone ESC before "(" vanishes but "(D" is printed, unlike the bracket sequences, which
    // are swallowed whole.
    EXPECT_EQ(screen.model.RowText(1, 1, 6), "ABC(D ");
    EXPECT_EQ(screen.model.At(1, 1).colour, 11);
}

}  // namespace
}  // namespace craps
