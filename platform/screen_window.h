#pragma once

// Where the PC's 80x25 screen goes on the sysop's terminal, whatever its size. The two
// status rows (24 and 25) always show: on a terminal of 25 rows or more the screen stands
// at its top left, on a smaller one the status rows take its bottom two rows and above
// them go as many rows of the text window as fit, the cursor's row always among them. A
// narrower terminal shows the left part of each row.

namespace craps {

struct ScreenWindow {
    bool tooSmall = false;  // not even the two status rows fit
    int firstRow = 1;       // the screen's first text row shown, at the terminal's top
    int textRows = 23;      // how many text rows are shown
    int statusRow = 24;     // the terminal row (from 1) that shows screen row 24
    int columns = 80;       // how many columns are shown

    // The terminal row (from 1) that shows the screen's row, or 0 when it is not shown.
    int TerminalRow(int screenRow) const;
    bool operator==(const ScreenWindow&) const = default;
};

// The window for a terminal of the size, with the screen's cursor on the row.
ScreenWindow WindowFor(int terminalRows, int terminalColumns, int cursorRow);

// What a terminal too small for the window is told.
inline constexpr const char* kTerminalTooSmall = "The sysop's screen needs a terminal of at least 2 rows";

}  // namespace craps
