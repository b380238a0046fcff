// Today's callers: the character set their terminal shows (found by a probe, or named by
// the BBS or a setting), UTF-8 on the wire for those who need it, and the bright colours
// of a caller who turns ANSI on late.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "startup/opening_screens.h"
#include "terminal/caller_line.h"
#include "terminal/input.h"
#include "tests/support/screen_fixtures.h"

namespace craps::testing {
namespace {

const std::string kProbe = "\r\xEF\xBB\xBF\x1b[6n";
const std::string kProbeErased = "\r\x1b[K";

struct ProbeCase {
    const char* what;
    std::vector<std::pair<double, std::string>> replies;  // (seconds after the start, bytes)
    bool utf8;
    std::string typeAhead;  // code page 437 keys kept for the next answer
    double seconds;         // how long the probe took
};

TEST_F(DoorTest, TheProbeTellsAUtf8TerminalFromACodePage437One) {
    const ProbeCase cases[] = {
        {"a UTF-8 terminal", {{0.05, "\x1b[5;1R"}}, true, "", 0.05},
        {"a code page 437 terminal", {{0.05, "\x1b[5;4R"}}, false, "", 0.05},
        // Width tables older than the invisible character give it a cell.
        {"a UTF-8 terminal that draws the probe one cell wide", {{0.05, "\x1b[5;2R"}}, true, "", 0.05},
        {"a terminal that draws the probe two cells wide", {{0.05, "\x1b[5;3R"}}, false, "", 0.05},
        {"no answer", {}, false, "", 1.0},
        {"a report split over three reads", {{0.02, "\x1b["}, {0.1, "12;"}, {0.3, "1R"}}, true, "", 0.3},
        {"keys before the report", {{0.01, "5;"}, {0.05, "\x1b[3;1R"}}, true, "5;", 0.05},
        {"a UTF-8 key before the report", {{0.01, "\xC3\xA9"}, {0.05, "\x1b[3;1R"}}, true, "\x82", 0.05},
        {"an ESC that starts no report", {{0.01, "\x1b" "5"}, {0.05, "\x1b[3;4R"}}, false, "\x1b" "5", 0.05},
        // Answers that are no cursor report are dropped whole, and the probe waits on.
        {"a column of 20 digits", {{0.05, "\x1b[1;" + std::string(20, '9') + "R"}}, false, "", 1.0},
        {"another terminal's answer", {{0.05, "\x1b[?1;2c"}, {0.1, "\x1b[5;1R"}}, true, "", 0.1},
        {"Alt and a letter before the report", {{0.01, "\x1bx"}, {0.05, "\x1b[3;4R"}}, false, "", 0.05},
    };
    for (const auto& c : cases) {
        door.terminal = TerminalState{};
        StartRemoteVisit(true);
        for (const auto& [after, bytes] : c.replies) platform.CallerTypes(bytes, after);
        double start = platform.clock.Seconds();
        SettleCallerCharset(door);
        EXPECT_NEAR(platform.clock.Seconds() - start, c.seconds, 0.01) << c.what;
        EXPECT_EQ(door.terminal.utf8Caller, c.utf8) << c.what;
        EXPECT_EQ(Escaped(door.terminal.typeAhead), Escaped(c.typeAhead)) << c.what;
        EXPECT_EQ(Escaped(TakeSent()), Escaped(kProbe + kProbeErased)) << c.what;
        EXPECT_TRUE(platform.line.incoming.empty()) << c.what;
    }
}

TEST_F(DoorTest, AReportAfterTheProbeGaveUpNeverReachesAnAnswer) {
    StartRemoteVisit(true);
    SettleCallerCharset(door);
    ASSERT_FALSE(door.terminal.utf8Caller);
    // The terminal answers late, with the caller's keys on either side of it.
    platform.CallerTypes("4\x1b[24;1R" "2\r", 2);
    EXPECT_EQ(ReadInput(door, kLongestAnswer), "42");
    EXPECT_FALSE(door.terminal.utf8Caller);
    // An arrow key is no text either.
    platform.CallerTypes("\x1b[A7\r");
    EXPECT_EQ(ReadInput(door, kLongestAnswer), "7");
}

// An answer to the probe that is no report, or one cut short, neither reaches the ANSI
// question nor takes the caller's next key.
TEST_F(DoorTest, AMalformedAnswerToTheProbeChangesNothing) {
    const std::string digits(20, '7');
    const char* const answers[] = {"\x1b[1;", "\x1b[", "\x1b[12", "\x1b[5;1", "\x1bO", "\x1b"};
    std::vector<std::string> cases = {"\x1b[1;" + digits, "\x1b[1;" + digits + "R", "\x1b[" + digits + ";1R"};
    cases.insert(cases.end(), std::begin(answers), std::end(answers));
    for (const std::string& answer : cases) {
        SCOPED_TRACE(Escaped(answer));
        door.terminal = TerminalState{};
        StartRemoteVisit(true);
        platform.CallerTypes(answer, 0.05);
        platform.CallerTypes("y\r", 2);
        platform.CallerTypes("5\r", 3);
        SettleCallerCharset(door);
        EXPECT_FALSE(door.terminal.utf8Caller);
        TakeSent();
        AskAnsi(door);
        EXPECT_TRUE(door.session.useAnsi);
        std::string sent = TakeSent();
        std::string question = sent.substr(std::min(sent.rfind("(Y/N): "), sent.size()));
        std::string shown;
        for (std::size_t at = 0; at < question.size(); ++at) {
            if (question[at] != '\x1b') {
                shown += question[at];
                continue;
            }
            while (at < question.size() && !std::isalpha(static_cast<unsigned char>(question[at]))) ++at;
        }
        EXPECT_EQ(Escaped(shown), Escaped("(Y/N): y\r\n"));
        EXPECT_EQ(ReadInput(door, kLongestAnswer), "5");
        EXPECT_EQ(TakeSent(), "5\r\n");
    }
}

TEST_F(DoorTest, ASettingOrTheBbsNamesTheCharacterSetWithoutAProbe) {
    const struct {
        const char* setting;     // CRAPS_CHARSET, or null
        const char* bbsCharset;  // line 12 of BBSDEV.DRP, or null for no file
        bool ansi;
        bool probed, utf8;
    } cases[] = {
        {"utf-8", nullptr, true, false, true},
        {"UTF8", nullptr, false, false, true},  // a plain caller too: the boxes are sent either way
        {"cp437", nullptr, true, false, false},
        {nullptr, "UTF-8", true, false, true},
        {nullptr, "IBM437", true, false, false},
        {"cp437", "UTF-8", true, false, false},  // the setting wins
        {nullptr, "ISO-8859-1", true, true, false},  // a name the door does not know: probed
        {"latin1", nullptr, true, true, false},
        {nullptr, nullptr, false, false, false},  // a plain caller is not probed
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.setting ? c.setting : "-") + " " + (c.bbsCharset ? c.bbsCharset : "-");
        door.terminal = TerminalState{};
        platform.settings.clear();
        if (c.setting) platform.settings["CRAPS_CHARSET"] = c.setting;
        if (c.bbsCharset) {
            // The format's nineteen lines, as a BBS writes them; line 12 is the character set.
            std::string drp;
            const char* lines[] = {"1.0", "socket", "5", "Jane Caller", "550e8400-e29b-41d4-a716-446655440000",
                                   "80", "25", "Y", "N", "1.332", "2026-12-22T20:00:00Z", c.bbsCharset,
                                   "en-US", "Pit 1.0", "The Pit BBS", "John Sysop", "90", "1", "Y"};
            for (const char* line : lines) drp += std::string(line) + "\r\n";
            dir.Write("BBSDEV.DRP", drp);
            platform.settings["BBSDEV_DRP"] = dir.File("BBSDEV.DRP");
        }
        StartRemoteVisit(c.ansi);
        SettleCallerCharset(door);
        EXPECT_EQ(TakeSent().find(kProbe) != std::string::npos, c.probed) << what;
        EXPECT_EQ(door.terminal.utf8Caller, c.utf8) << what;
    }
}

class Utf8Caller : public ScreenTest {
protected:
    void SetUp() override {
        platform.settings["CRAPS_CHARSET"] = "utf-8";
        StartRemoteVisit(true, "60");
        SettleCallerCharset(door);
    }
};

TEST_F(Utf8Caller, GetsTheScreensInUtf8AndTypesInIt) {
    const Waiting& title = AnswerAt(1, "\r");
    ShowTitle(door);
    EXPECT_EQ(Escaped(title.sent), Escaped(Utf8FromCp437(KeptBytes("title_ansi_on.cp437"))));
    EXPECT_NE(title.sent.find("┌┌─┐┐"), std::string::npos);

    // A key typed in UTF-8 reaches the answer as its code page 437 byte, one the PC has
    // not is dropped, and its echo goes back in UTF-8.
    TakeSent();
    platform.CallerTypes("a\xC3\xA9\xE2\x82\xAC\xE2\x96\x91\r");
    EXPECT_EQ(Escaped(ReadInput(door, kLongestAnswer)), Escaped("a\x82\xB0"));
    EXPECT_EQ(TakeSent(), "aé░\r\n");
}

TEST(CallerCharacters, EveryCodePage437ByteGoesOutAsItsCharacterAndComesBack) {
    // The characters the PC draws for 128 to 255, as Unicode writes them.
    const std::string high =
        "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
        "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    std::string ascii = all.substr(0, 128);
    // Controls and ASCII go as they are: they work the caller's terminal.
    EXPECT_EQ(Utf8FromCp437(all), ascii + high);

    TerminalState terminal;
    terminal.utf8Caller = true;
    std::string back;
    for (unsigned char byte : Utf8FromCp437(all)) back += TakeCallerByte(terminal, byte);
    EXPECT_EQ(Escaped(back), Escaped(all));
    // A code page 437 caller's bytes are keys as they come.
    terminal.utf8Caller = false;
    EXPECT_EQ(TakeCallerByte(terminal, 0xB0), "\xB0");
}

TEST(CallerCharacters, ForbiddenFormsOfUtf8AreDroppedAsBrokenBytesAre) {
    // Each between two keys that must come through: nothing of the sequence reaches an
    // answer, and the key after it is read as it is.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"\"/\" in three bytes", "\xE0\x80\xAF"},
        {"\"/\" in four bytes", "\xF0\x80\x80\xAF"},
        {"\"/\" in two bytes", "\xC0\xAF"},
        {"the last three-byte form of a two-byte character", "\xE0\x9F\xBF"},
        {"the first surrogate", "\xED\xA0\x80"},
        {"the last surrogate", "\xED\xBF\xBF"},
        {"past the last character", "\xF4\x90\x80\x80"},
        {"a lone continuation byte", "\xAF"},
        {"a sequence cut short", "\xE2\x96"},
    };
    for (const auto& c : cases) {
        TerminalState terminal;
        terminal.utf8Caller = true;
        std::string keys;
        for (unsigned char byte : "a" + c.bytes + "b") keys += TakeCallerByte(terminal, byte);
        EXPECT_EQ(Escaped(keys), "ab") << c.what;
    }
    // The shortest forms come through as before; a character the PC has no byte for (the
    // die, in four bytes) goes whole, taking no byte after it along.
    TerminalState terminal;
    terminal.utf8Caller = true;
    std::string keys;
    for (unsigned char byte : std::string("\xC2\xA0\xE2\x96\x91\xF0\x9F\x8E\xB2/")) keys += TakeCallerByte(terminal, byte);
    EXPECT_EQ(Escaped(keys), Escaped("\xFF\xB0/"));
}

// A drop file that says no ANSI, and a caller who answers Y: the title comes bright.
TEST_F(ScreenTest, ACallerWhoTurnsAnsiOnLateGetsBrightColours) {
    platform.settings["CRAPS_CHARSET"] = "cp437";
    StartRemoteVisit(false, "60");
    AnswerAt(1, "y\r");
    AskAnsi(door);
    ASSERT_TRUE(door.session.useAnsi);
    TakeSent();
    const Waiting& title = AnswerAt(1, "\r");
    ShowTitle(door);
    // The first code sent carries the bold attribute, and only the first.
    const std::string clear = "\x1b[2J\x1b[H";
    ASSERT_EQ(Escaped(title.sent.substr(0, clear.size() + 4)), Escaped("\x1b[1m" + clear));
    EXPECT_EQ(Occurrences(title.sent, "\x1b[1m"), 1u);
    EXPECT_EQ(title.sent.find("\x1b[0m"), std::string::npos);
}

}  // namespace
}  // namespace craps::testing
