/*
 * Keeps a text screen in memory as a flat array of cells. Write sends control bytes to cursor
 * moves and the rest to Put, which draws and advances; NewLine scrolls the window when the cursor
 * is on its bottom row. Changes raise the version counter.
 */
#include "platform/screen_model.h"

#include <algorithm>
#include <string>

namespace craps {

ScreenModel::ScreenModel() { cells_.fill(Cell{}); }

void ScreenModel::SetColour(int foreground, int background) {
    // Foreground 14 on background 1 packs to 0x1E; higher bits are dropped.
    colour_ = static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4));
}

void ScreenModel::Write(std::string_view bytes) {
    for (unsigned char byte : bytes) {
        switch (byte) {
        case 13:
        case 10: NewLine(); break;
        case 7: break;  // the bell is the caller's; the sysop's screen shows nothing for it
        case 9:
            // A tab draws at least one blank and stops at columns 9, 17 and so on, or once column
            // 80 is filled.
            do Put(' ');
            while (column_ % 8 != 1 && !wrapPending_);
            break;
        case 28: wrapPending_ = false; column_ = std::min(column_ + 1, kColumns); break;
        case 29: wrapPending_ = false; column_ = std::max(column_ - 1, 1); break;
        case 30: wrapPending_ = false; row_ = std::max(row_ - 1, top_); break;
        case 31: wrapPending_ = false; row_ = std::min(row_ + 1, bottom_); break;
        default: Put(byte); break;
        }
    }
    ++version_;
}

void ScreenModel::Put(unsigned char glyph) {
    // The wrap waits for the next glyph, so filling column 80 of the bottom row does not scroll
    // yet.
    if (wrapPending_) NewLine();
    cells_[Index(row_, column_)] = Cell{glyph, colour_};
    if (column_ == kColumns)
        wrapPending_ = true;
    else
        ++column_;
}

void ScreenModel::NewLine() {
    wrapPending_ = false;
    column_ = 1;
    // Only the window's bottom row scrolls; a cursor below the window moves down and stops at row
    // 25.
    if (row_ == bottom_)
        ScrollWindow();
    else if (row_ < kRows)
        ++row_;
    ++version_;
}

void ScreenModel::ScrollWindow() {
    auto rowStart = [this](int row) { return cells_.begin() + Index(row, 1); };
    // Copying forward is right for this overlap, since rows move up. In a one-row window the range
    // is empty and only the fill acts.
    std::copy(rowStart(top_ + 1), rowStart(bottom_) + kColumns, rowStart(top_));
    std::fill(rowStart(bottom_), rowStart(bottom_) + kColumns, Cell{' ', colour_});
}

void ScreenModel::SetWindow(int top, int bottom) {
    top_ = std::clamp(top, 1, kRows);
    // Clamping to the new top keeps the window at least one row high: 20, 5 becomes 20 to 20.
    bottom_ = std::clamp(bottom, top_, kRows);
    MoveTo(top_, 1);
}

void ScreenModel::ClearWindow() {
    std::fill(cells_.begin() + Index(top_, 1), cells_.begin() + Index(bottom_, 1) + kColumns,
              Cell{' ', colour_});
    MoveTo(top_, 1);
}

void ScreenModel::ClearToEndOfRow() {
    std::fill(cells_.begin() + Index(row_, column_), cells_.begin() + Index(row_, 1) + kColumns,
              Cell{' ', colour_});
    ++version_;
}

void ScreenModel::MoveTo(int row, int column) {
    row_ = std::clamp(row, 1, kRows);
    column_ = std::clamp(column, 1, kColumns);
    wrapPending_ = false;
    ++version_;
}

std::string ScreenModel::RowText(int row, int from, int to) const {
    std::string text;
    for (int column = from; column <= to; ++column) text += static_cast<char>(At(row, column).glyph);
    return text;
}

}  // namespace craps
