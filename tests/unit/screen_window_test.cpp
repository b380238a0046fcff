// Where the PC's screen goes on a sysop's terminal of any size.
#include <gtest/gtest.h>

#include "platform/screen_window.h"

namespace craps {
namespace {

TEST(ScreenWindow, KeepsTheStatusRowsAndTheCursorsRowInView) {
    const struct {
        int columns, rows, cursorRow;
        ScreenWindow expected;  // tooSmall, firstRow, textRows, statusRow, columns
    } cases[] = {
        {80, 25, 10, {false, 1, 23, 24, 80}},
        {80, 25, 23, {false, 1, 23, 24, 80}},
        {80, 24, 5, {false, 1, 22, 23, 80}},   // one row short: the top part while the cursor is there
        {80, 24, 23, {false, 2, 22, 23, 80}},  // and the bottom part once it is low
        {60, 20, 3, {false, 1, 18, 19, 60}},
        {60, 20, 21, {false, 4, 18, 19, 60}},
        {60, 20, 25, {false, 6, 18, 19, 60}},  // a cursor on the status rows: the last text rows
        {132, 50, 12, {false, 1, 23, 24, 80}},  // larger: the 80x25 screen at the top left
        {20, 3, 17, {false, 17, 1, 2, 20}},    // one text row: the cursor's
        {80, 2, 9, {false, 1, 0, 1, 80}},      // the status rows alone
        {80, 1, 9, {true, 1, 0, 24, 80}},      // not even those
    };
    for (const auto& c : cases) {
        ScreenWindow window = WindowFor(c.rows, c.columns, c.cursorRow);
        const std::string what = std::to_string(c.columns) + "x" + std::to_string(c.rows) + " cursor on row " +
                                 std::to_string(c.cursorRow);
        EXPECT_EQ(window, c.expected) << what << ": first " << window.firstRow << ", " << window.textRows
                                      << " rows, status at " << window.statusRow;
        if (window.tooSmall) continue;
        EXPECT_EQ(window.TerminalRow(24), window.statusRow) << what;
        EXPECT_EQ(window.TerminalRow(25), window.statusRow + 1) << what;
        EXPECT_LE(window.TerminalRow(25), c.rows) << what;
        if (c.cursorRow <= 23 && window.textRows > 0) {
            EXPECT_NE(window.TerminalRow(c.cursorRow), 0) << what;
        }
        int below = window.firstRow + window.textRows;
        if (below <= 23) {
            EXPECT_EQ(window.TerminalRow(below), 0) << what;
        }
    }
}

}  // namespace
}  // namespace craps
