// What the door takes from a telnet caller's bytes, and what it puts on the wire.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/telnet_filter.h"

namespace craps {
namespace {

// Taking ints lets a case hold 0 and 255 as they are; a plain literal turned into a string would
// end at its first 0.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) bytes += static_cast<char>(value);
    return bytes;
}

// IAC introduces a command. WILL, WONT, DO and DONT take one option byte after them, and SB opens
// a subnegotiation that runs to IAC SE.
constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr int NOP = 241, AYT = 246, OPT_ECHO = 1, OPT_SGA = 3, OPT_NAWS = 31, OPT_TTYPE = 24;

// The byte after a negotiation verb is dropped whatever its value, so 'q' is no key there and 255
// starts no command. Inside a subnegotiation, IAC followed by neither IAC nor SE ends it and
// counts as a command itself: IAC WILL OPT_SGA goes and 'z' stays. After a CR, one NUL or LF is
// dropped, and nothing else.
TEST(TelnetFilter, TakesOutCommandsAndNegotiationsAndKeepsTheKeys) {
    const struct {
        const char* what;
        std::string wire;
        std::string taken;
    } cases[] = {
        {"plain keys", "5;y\r", "5;y\r"},
        {"option negotiations", Bytes({IAC, WILL, OPT_SGA, 'a', IAC, DO, OPT_ECHO, IAC, WONT, 0, IAC, DONT, 34, 'b'}), "ab"},
        {"an option byte that looks like a key", Bytes({IAC, DO, 'q', 'n'}), "n"},
        {"an option byte of 255", Bytes({IAC, WILL, IAC, 'x'}), "x"},
        {"lone commands", Bytes({IAC, NOP, '1', IAC, AYT, IAC, SE, '2'}), "12"},
        {"the window size", Bytes({IAC, SB, OPT_NAWS, 0, 80, 0, 24, IAC, SE, 'y'}), "y"},
        {"a terminal type", Bytes({IAC, SB, OPT_TTYPE, 0, 'A', 'N', 'S', 'I', IAC, SE, '\r', 0}), "\r"},
        {"a doubled 255 inside a subnegotiation", Bytes({IAC, SB, OPT_NAWS, 0, IAC, IAC, 0, 25, IAC, SE, 'k'}), "k"},
        {"a subnegotiation without its SE", Bytes({IAC, SB, OPT_NAWS, 1, 2, IAC, WILL, OPT_SGA, 'z'}), "z"},
        {"a doubled 255 is the byte 255", Bytes({'a', IAC, IAC, 'b'}), Bytes({'a', 255, 'b'})},
        {"CR NUL is one Enter", Bytes({'9', '\r', 0, '8'}), "9\r8"},
        {"CR LF is one Enter", "9\r\n8", "9\r8"},
        {"two Enters", Bytes({'\r', 0, '\r', '\n'}), "\r\r"},
        {"a bare CR", "\ry", "\ry"},
        {"a bare LF stays", "\n", "\n"},
        {"CR then a command", Bytes({'\r', IAC, IAC}), Bytes({'\r', 255})},
        {"ESC d and F10 are only bytes", "\x1b" "d\x1b[21~", "\x1b" "d\x1b[21~"},
    };
    for (const auto& c : cases) {
        TelnetFilter whole;
        EXPECT_EQ(whole.Take(c.wire), c.taken) << c.what;
        // The same bytes one read at a time: every command may be cut anywhere.
        TelnetFilter bytewise;
        std::string taken;
        // The filter must carry its state from one Take to the next: a half-read command, an open
        // subnegotiation, or a CR just passed on. The CR itself can't be held back until its
        // partner comes, or "5;y\r" would lose its Enter.
        for (char byte : c.wire) taken += bytewise.Take(std::string(1, byte));
        EXPECT_EQ(taken, c.taken) << c.what << ", a byte at a time";
    }
}

TEST(TelnetFilter, DoublesEvery255OnTheWayOut) {
    EXPECT_EQ(TelnetFilter::Escape(""), "");
    EXPECT_EQ(TelnetFilter::Escape("\xDA\xC4\xBF\r\n"), "\xDA\xC4\xBF\r\n");
    // Each 255 is doubled on its own, so five bytes with three of them become eight.
    EXPECT_EQ(TelnetFilter::Escape(Bytes({'a', 255, 'b', 255, 255})), Bytes({'a', 255, 255, 'b', 255, 255, 255, 255}));
    // What the door escapes, a telnet reader takes back byte for byte: every other byte
    // passes as it is.
    std::string all;
    // Counting upwards matters: LF (10) comes before CR (13) and 14 follows it, so the reader
    // finds no CR NUL or CR LF to shorten. Only the 255 at the end is doubled and joined again.
    for (int value = 0; value < 256; ++value) all += static_cast<char>(value);
    TelnetFilter reader;
    std::string back = reader.Take(TelnetFilter::Escape(all));
    EXPECT_EQ(back, all);
}

}  // namespace
}  // namespace craps
