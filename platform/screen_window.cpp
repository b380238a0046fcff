#include "platform/screen_window.h"

#include <algorithm>

#include "platform/screen_model.h"

namespace craps {

namespace {

constexpr int kTextRows = ScreenModel::kRows - 2;  // rows 1 to 23; 24 and 25 are the status rows

}  // namespace

int ScreenWindow::TerminalRow(int screenRow) const {
    if (tooSmall) return 0;
    if (screenRow > kTextRows) return statusRow + screenRow - (kTextRows + 1);
    if (screenRow < firstRow || screenRow >= firstRow + textRows) return 0;
    return screenRow - firstRow + 1;
}

ScreenWindow WindowFor(int terminalRows, int terminalColumns, int cursorRow) {
    ScreenWindow window;
    window.columns = std::clamp(terminalColumns, 0, ScreenModel::kColumns);
    if (terminalRows < 2 || terminalColumns < 1) {
        window.tooSmall = true;
        window.textRows = 0;
        return window;
    }
    if (terminalRows >= ScreenModel::kRows) return window;
    window.textRows = terminalRows - 2;
    window.statusRow = terminalRows - 1;
    // The cursor's row stays in view; while it is in the first rows the window starts at
    // the top, and a cursor on the status rows keeps the last text rows in view.
    int cursor = std::clamp(cursorRow, 1, kTextRows);
    window.firstRow = std::max(1, cursor - window.textRows + 1);
    if (window.textRows == 0) window.firstRow = 1;
    return window;
}

}  // namespace craps
