/*
 * Sorts typed bytes, one at a time, into plain keys, Alt letters and whole terminal sequences. An
 * ESC opens a sequence, and the state decides whether the next byte extends, ends or breaks it. An
 * ended sequence stays readable only until the next ESC or a call of Quiet, so it must be taken
 * before either. Quiet settles a lone ESC, which Feed cannot tell from a sequence's start.
 */
#include "platform/control_sequences.h"

#include "platform/keys.h"

namespace craps {

namespace {

bool IsLetter(unsigned char byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }
bool IsDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

}  // namespace

void ControlSequences::Hold(unsigned char byte) {
    // Bytes past the limit are only flagged, so an overlong sequence is still swallowed to its
    // end.
    if (sequence_.size() < kLongest)
        sequence_ += static_cast<char>(byte);
    else
        tooLong_ = true;
}

ControlSequences::Taken ControlSequences::Feed(unsigned char byte) {
    Taken taken;
    switch (state_) {
    case State::kText:
        if (byte == control::kEscape) {
            state_ = State::kEscape;
            sequence_.assign(1, static_cast<char>(byte));
            tooLong_ = false;
        } else {
            taken.keys += static_cast<char>(byte);
        }
        return taken;
    case State::kEscape:
        if (byte == '[' || byte == 'O') {
            state_ = byte == '[' ? State::kBracket : State::kSingle;
            Hold(byte);
            return taken;
        }
        state_ = State::kText;
        if (IsLetter(byte)) {
            taken.altLetter = static_cast<char>(byte);
            return taken;
        }
        // The ESC was a key of its own; the byte after it starts afresh.
        taken = Feed(byte);
        // The state was already back at text, so the inner call read the byte as a fresh one. ESC
        // and 1 give both keys in order; ESC ESC gives one ESC and holds the second.
        taken.keys.insert(0, 1, static_cast<char>(control::kEscape));
        return taken;
    case State::kBracket:
        // The Linux console's F1 to F5: ESC [ [ and a letter.
        if (byte == '[' && sequence_.size() == 2) {
            state_ = State::kSingle;
            Hold(byte);
            return taken;
        }
        // Parameters and intermediates, then the final byte.
        if (byte >= 0x20 && byte <= 0x3F) {
            Hold(byte);
            return taken;
        }
        break;
    case State::kSingle:
        break;
    }
    state_ = State::kText;
    if (byte >= 0x20 && byte <= 0x7E) {
        Hold(byte);
        // The end is still reported, but with an empty sequence, so a cut one is never taken for a
        // real one.
        if (tooLong_) sequence_.clear();
        taken.sequenceEnded = true;
        return taken;
    }
    // Broken off: what was held is dropped, and the byte is read as it comes.
    sequence_.clear();
    return Feed(byte);
}

std::string ControlSequences::Quiet() {
    State was = state_;
    state_ = State::kText;
    sequence_.clear();
    return was == State::kEscape ? std::string(1, static_cast<char>(control::kEscape)) : std::string();
}

std::optional<int> ReportedColumn(const std::string& sequence) {
    if (sequence.size() < 6 || sequence.compare(0, 2, "\x1b[") != 0 || sequence.back() != 'R') return std::nullopt;
    std::size_t semicolon = sequence.find(';');
    if (semicolon == std::string::npos) return std::nullopt;
    std::string row = sequence.substr(2, semicolon - 2);
    // For ESC [ 12;40R the semicolon is at 4 and the size 8, so the row is "12" and the column
    // "40".
    std::string column = sequence.substr(semicolon + 1, sequence.size() - semicolon - 2);
    auto number = [](const std::string& digits) -> std::optional<int> {
        // Four digits at most keep the value within 9999, far from overflow.
        if (digits.empty() || digits.size() > 4) return std::nullopt;
        int value = 0;
        for (unsigned char c : digits) {
            if (!IsDigit(c)) return std::nullopt;
            value = value * 10 + (c - '0');
        }
        return value;
    };
    // The row is checked only for its form; its value is not used.
    if (!number(row)) return std::nullopt;
    return number(column);
}

}  // namespace craps
