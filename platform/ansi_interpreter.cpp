/*
 * Feed runs each byte through a three-state machine: plain bytes gather in text_, an escape opens
 * a sequence, and the sequence's final byte hands its parameters to Perform. Gathered text is
 * written before an escape or a line control is acted on, so the screen sees everything in the
 * order it came. State and parameters stay in the object between calls, which lets a sequence cut
 * at the end of one Feed go on in the next. Colours are held in ANSI numbering and turned into PC
 * numbers as they are handed to the screen.
 */
#include "platform/ansi_interpreter.h"

#include <algorithm>

#include "platform/keys.h"

namespace craps {

namespace {

// The PC palette number of each ANSI colour: black, red, green, yellow (brown), blue,
// magenta, cyan, white (light grey).
constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// A number in a sequence is kept within this, so that a long run of digits cannot overflow.
constexpr int kLargestParameter = 9999;

// Reads the table backwards: PC 4 stands at index 1, so it gives ANSI 1. A number outside 0 to 7
// matches no entry and gives 7, light grey.
int AnsiColour(int pcColour) {
    for (int ansi = 0; ansi < 8; ++ansi)
        if (kPcColour[ansi] == pcColour) return ansi;
    return 7;
}

}  // namespace

AnsiInterpreter::AnsiInterpreter(ScreenModel& screen) : screen_(screen) {
    // Text goes on in the colour the screen has until a sequence says otherwise.
    foreground_ = AnsiColour(screen.Foreground() & 0x07);
    // The PC number's 8 bit is brightness, which ANSI keeps apart as bold: PC 12 becomes colour 1
    // with bold set.
    bold_ = (screen.Foreground() & 0x08) != 0;
    background_ = AnsiColour(screen.Background());
}

void AnsiInterpreter::Feed(std::string_view bytes) {
    for (unsigned char byte : bytes) {
        switch (state_) {
        case State::kText:
            if (byte == control::kEscape) {
                // Text before the escape must reach the screen in the old colour and place, before
                // the sequence can change either.
                FlushText();
                state_ = State::kEscape;
            } else if (byte == 13 || byte == 10) {
                FlushText();
                Control(byte);
            } else {
                text_ += static_cast<char>(byte);
            }
            break;
        case State::kEscape:
            if (byte == '[') {
                // Perform leaves the last sequence's digits in place, so they are dropped here.
                parameters_.clear();
                privateSequence_ = false;
                state_ = State::kSequence;
            } else {
                // A lone escape is dropped; what follows it is ordinary text.
                state_ = State::kText;
                // The second of two escapes may still open a sequence, so ESC ESC [ works like ESC
                // [.
                if (byte == control::kEscape) {
                    state_ = State::kEscape;
                } else if (byte == 13 || byte == 10) {
                    Control(byte);
                } else {
                    text_ += static_cast<char>(byte);
                }
            }
            break;
        case State::kSequence:
            if ((byte >= '0' && byte <= '9') || byte == ';') {
                // Past 64 bytes, digits and semicolons are dropped, but the sequence is still read
                // to its final byte.
                if (parameters_.size() < 64) parameters_ += static_cast<char>(byte);
            } else if (byte >= 0x3C && byte <= 0x3F) {
                // One of the bytes < = > ? marks a private sequence: ESC[?7h is read to its end
                // and then not performed.
                privateSequence_ = true;
            } else if (byte >= 0x40 && byte <= 0x7E) {
                if (!privateSequence_) Perform(byte);
                state_ = State::kText;
            } else if (byte == control::kEscape) {
                state_ = State::kEscape;  // a broken sequence: start over
            }
            // Anything else inside a sequence (intermediate bytes) is passed over.
            break;
        }
    }
    // In the other two states text_ is already empty, since the escape flushed it.
    if (state_ == State::kText) FlushText();
}

void AnsiInterpreter::FlushText() {
    if (text_.empty()) return;
    screen_.Write(text_);
    text_.clear();
}

void AnsiInterpreter::Control(unsigned char byte) {
    if (byte == 13) {
        screen_.MoveTo(screen_.Row(), 1);
    } else {
        // A line feed goes down one row in the same column, scrolling at the window's foot.
        int column = screen_.Column();
        screen_.NewLine();
        screen_.MoveTo(screen_.Row(), column);
    }
}

// Finds a field by stepping over index semicolons. A missing or empty field gives absent: in
// "5;;7" field 0 is 5, field 1 is absent and field 2 is 7.
int AnsiInterpreter::Parameter(std::size_t index, int absent) const {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        start = parameters_.find(';', start);
        if (start == std::string::npos) return absent;
        ++start;
    }
    // For the last field find gives npos, the largest value, so the minimum is the end of the
    // string.
    std::size_t end = std::min(parameters_.find(';', start), parameters_.size());
    if (end == start) return absent;
    int value = 0;
    for (std::size_t i = start; i < end; ++i) value = std::min(value * 10 + (parameters_[i] - '0'), kLargestParameter);
    return value;
}

void AnsiInterpreter::Perform(unsigned char final) {
    const int top = screen_.WindowTop();
    const int bottom = screen_.WindowBottom();
    const int row = screen_.Row();
    const int column = screen_.Column();
    // An absent count and a written 0 both move by one.
    auto count = [this] { return std::max(1, Parameter(0, 1)); };
    switch (final) {
    case 'm': SelectRendition(); break;
    case 'J':
        if (Parameter(0, 0) == 2) screen_.ClearWindow();
        break;
    case 'H':
    case 'f': {
        int toRow = std::max(1, Parameter(0, 1));
        int toColumn = std::max(1, Parameter(1, 1));
        // Rows count from the window's top: with the top at 3, ESC[5;10H goes to row 7, column 10,
        // if the window reaches that far.
        screen_.MoveTo(std::min(top + toRow - 1, bottom), std::min(toColumn, ScreenModel::kColumns));
        break;
    }
    case 'A': screen_.MoveTo(std::max(top, row - count()), column); break;
    case 'B': screen_.MoveTo(std::min(bottom, row + count()), column); break;
    case 'C': screen_.MoveTo(row, std::min(ScreenModel::kColumns, column + count())); break;
    case 'D': screen_.MoveTo(row, std::max(1, column - count())); break;
    case 'K':
        if (Parameter(0, 0) == 0) screen_.ClearToEndOfRow();
        break;
    default: break;
    }
}

void AnsiInterpreter::SelectRendition() {
    // One more field than semicolons, so a bare ESC[m has one empty field, which reads as 0 and
    // resets the colours. Fields act from left to right: 0;1;31 ends as bold red, while 1;0 ends
    // without bold.
    std::size_t fields = static_cast<std::size_t>(std::count(parameters_.begin(), parameters_.end(), ';')) + 1;
    for (std::size_t i = 0; i < fields; ++i) {
        int value = Parameter(i, 0);
        if (value == 0) {
            foreground_ = 7;
            background_ = 0;
            bold_ = false;
        } else if (value == 1) {
            bold_ = true;
        } else if (value >= 30 && value <= 37) {
            foreground_ = value - 30;
        } else if (value >= 40 && value <= 47) {
            background_ = value - 40;
        }
    }
    ApplyColour();
}

void AnsiInterpreter::ApplyColour() {
    screen_.SetColour(kPcColour[foreground_] | (bold_ ? 8 : 0), kPcColour[background_]);
}

}  // namespace craps
