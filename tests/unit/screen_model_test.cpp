/*
 * Drives the in-memory screen through cursor moves, text, line ends and window changes, then reads
 * cells and the cursor back. Rows and columns count from 1, and the window bounds scrolling and
 * clearing but not MoveTo.
 */
#include <gtest/gtest.h>

#include "platform/screen_model.h"

namespace craps {
namespace {

TEST(ScreenModel, LineEndOnTheWindowsLastRowScrollsTheWindowOnly) {
    ScreenModel screen;
    screen.MoveTo(24, 1);
    screen.Write("status row");
    screen.SetWindow(1, 23);
    // The loop relies on SetWindow leaving the cursor at the window's top. Of the 23 line ends, 22
    // move down and the last scrolls, so "row 1" is lost and "row 23" ends on row 22.
    for (int row = 1; row <= 23; ++row) {
        screen.Write("row " + std::to_string(row));
        screen.NewLine();
    }
    EXPECT_EQ(screen.RowText(1, 1, 5), "row 2");
    EXPECT_EQ(screen.RowText(22, 1, 6), "row 23");
    EXPECT_EQ(screen.RowText(23, 1, 6), "      ");
    EXPECT_EQ(screen.RowText(24, 1, 10), "status row");
    EXPECT_EQ(screen.Row(), 23);
}

TEST(ScreenModel, TextWrapsAtColumn80AndALineEndAfterAFullRowMovesDownOnce) {
    ScreenModel screen;
    screen.Write(std::string(80, 'a'));
    // The wrap waits for the next character. If it came at once, the line end after the full row 5
    // below would land on row 7.
    EXPECT_EQ(screen.Row(), 1);
    screen.Write("b");
    EXPECT_EQ(screen.RowText(2, 1, 1), "b");
    screen.MoveTo(5, 1);
    screen.Write(std::string(80, 'c'));
    screen.NewLine();
    EXPECT_EQ(screen.Row(), 6);
    EXPECT_EQ(screen.Column(), 1);
}

TEST(ScreenModel, TheBottomRightCellIsWrittenWithoutScrolling) {
    ScreenModel screen;
    screen.MoveTo(1, 1);
    screen.Write("top");
    screen.MoveTo(25, 63);
    // 63 + 18 - 1 = 80, so the last x fills the corner.
    screen.Write(std::string(18, 'x'));
    EXPECT_EQ(screen.RowText(1, 1, 3), "top");
    EXPECT_EQ(screen.At(25, 80).glyph, 'x');
}

TEST(ScreenModel, CursorLeftAndTheEraseSequence) {
    ScreenModel screen;
    // 0x1D only moves left; the blank does the erasing.
    screen.Write("abc\x1d \x1d");
    EXPECT_EQ(screen.RowText(1, 1, 3), "ab ");
    EXPECT_EQ(screen.Column(), 3);
    screen.MoveTo(2, 1);
    screen.Write("\x1d");
    EXPECT_EQ(screen.Column(), 1);
}

TEST(ScreenModel, ColoursAndClearingTheWindow) {
    ScreenModel screen;
    screen.SetColour(14, 1);
    screen.Write("\xDB");
    EXPECT_EQ(screen.At(1, 1).glyph, 0xDB);
    // Background 1 is the high nibble, foreground 14 the low.
    EXPECT_EQ(screen.At(1, 1).colour, 0x1E);
    screen.MoveTo(25, 1);
    screen.Write("legend");
    screen.SetColour(7, 0);
    screen.SetWindow(1, 23);
    screen.ClearWindow();
    EXPECT_EQ(screen.At(1, 1).glyph, ' ');
    EXPECT_EQ(screen.At(1, 1).colour, 0x07);
    EXPECT_EQ(screen.RowText(25, 1, 6), "legend");
    EXPECT_EQ(screen.Row(), 1);
}

}  // namespace
}  // namespace craps
