#pragma once

// The control sequences among typed bytes: what a terminal sends for a function key, an
// arrow, Home or End (ESC [ and parameters up to a final byte, or ESC O and one byte), for
// Alt and a letter (ESC and the letter), and the reports it gives when asked. Each is
// taken whole, so that none of its bytes is ever read or echoed as text.

#include <cstddef>
#include <optional>
#include <string>

namespace craps {

class ControlSequences {
public:
    // What one byte gave.
    struct Taken {
        std::string keys;            // bytes that are keys of their own, in order
        char altLetter = 0;          // ESC and a letter: Alt with that letter
        bool sequenceEnded = false;  // a sequence ended with this byte; Ended() holds it
    };
    // Takes the next byte. A sequence broken off by a byte that cannot be part of it (a
    // line end, a rub-out, another ESC) is dropped, and the byte counts as itself.
    Taken Feed(unsigned char byte);
    // Whether a sequence, or an ESC that may start one, is held.
    bool Holding() const { return state_ != State::kText; }
    // The bytes have stopped coming: an ESC on its own is the ESC key (returned), what is
    // held of a longer sequence is dropped.
    std::string Quiet();
    // The sequence that ended last, ESC included; empty when it was longer than any a
    // terminal sends.
    const std::string& Ended() const { return sequence_; }

private:
    enum class State { kText, kEscape, kBracket, kSingle };
    void Hold(unsigned char byte);

    static constexpr std::size_t kLongest = 32;
    State state_ = State::kText;
    std::string sequence_;
    bool tooLong_ = false;
};

// The column of a cursor report as a terminal sends it, ESC [ row ; column R with at most
// four digits each; nullopt for anything else.
std::optional<int> ReportedColumn(const std::string& sequence);

}  // namespace craps
