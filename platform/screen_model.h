#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace craps {

// The PC's 80x25 colour text screen as plain state: what the sysop's console shows is
// exactly these cells. Rows and columns count from 1. Output goes into a text window of
// whole rows that scrolls on its own; the rows outside it are only changed by placing the
// cursor there while the window covers them.
class ScreenModel {
public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;

    struct Cell {
        unsigned char glyph = ' ';   // code page 437 byte
        std::uint8_t colour = 0x07;  // PC attribute: foreground | background << 4
    };

    ScreenModel();

    // Colour of text written from now on: foreground 0-15 on background 0-7.
    void SetColour(int foreground, int background);
    int Foreground() const { return colour_ & 0x0F; }
    int Background() const { return (colour_ >> 4) & 0x07; }

    // Writes bytes at the cursor. CR and LF end the line; 29 moves the cursor one column
    // left, 28 right, 30 up, 31 down; 7 (the bell) shows nothing; 9 goes to the next tab
    // stop; other bytes are drawn as their glyph. Past column 80 text goes on the next row.
    void Write(std::string_view bytes);
    // Moves the cursor to column 1 of the next row, scrolling the window on its last row.
    void NewLine();

    // Sets the text window to rows top..bottom and puts the cursor at its first row.
    void SetWindow(int top, int bottom);
    int WindowTop() const { return top_; }
    int WindowBottom() const { return bottom_; }
    // Blanks the window in the current colour; the cursor goes to its first row, column 1.
    void ClearWindow();
    // Blanks columns from..80 of the cursor's row in the current colour (cursor stays).
    void ClearToEndOfRow();

    void MoveTo(int row, int column);
    int Row() const { return row_; }
    int Column() const { return column_; }
    void ShowCursor(bool visible) { cursorVisible_ = visible; ++version_; }
    bool CursorVisible() const { return cursorVisible_; }

    const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
    // The glyphs of a row, columns from..to, as bytes (for tests and logs).
    std::string RowText(int row, int from = 1, int to = kColumns) const;

    // Counts changes, so that a renderer redraws only after something changed.
    std::uint64_t Version() const { return version_; }

private:
    static int Index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
    void Put(unsigned char glyph);
    void ScrollWindow();

    std::array<Cell, kColumns * kRows> cells_{};
    std::uint8_t colour_ = 0x07;
    int row_ = 1;
    int column_ = 1;
    // Set after a glyph was drawn in column 80: the next glyph starts a new row, but a line
    // end only moves down once, as on the PC.
    bool wrapPending_ = false;
    int top_ = 1;
    int bottom_ = kRows;
    bool cursorVisible_ = true;
    std::uint64_t version_ = 0;
};

}  // namespace craps
