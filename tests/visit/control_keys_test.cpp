// The keys a caller's terminal sends as control sequences (function keys, arrows, Home and
// End, Alt and a letter) at every kind of question: taken whole, never echoed, never an
// answer, so that none of them bets $0 or uses a roll.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/craps.h"
#include "game/side_bets.h"
#include "platform/control_sequences.h"
#include "startup/main_menu.h"
#include "startup/opening_screens.h"
#include "tests/support/game_fixture.h"

namespace craps::testing {
namespace {

// F1 to F12 as xterm, VT100s, rxvt and the Linux console send them, the arrows in both
// cursor modes, Home and End in each of their forms, keys with Shift or Ctrl, Alt and
// letters.
const std::vector<std::string> kSequences = {
    "\x1bOP",    "\x1bOQ",    "\x1bOR",    "\x1bOS",    "\x1b[11~",   "\x1b[12~",   "\x1b[13~",  "\x1b[14~",
    "\x1b[15~",  "\x1b[17~",  "\x1b[18~",  "\x1b[19~",  "\x1b[20~",   "\x1b[21~",   "\x1b[23~",  "\x1b[24~",
    "\x1b[[A",   "\x1b[[E",   "\x1b[A",    "\x1b[B",    "\x1b[C",     "\x1b[D",     "\x1bOA",    "\x1bOD",
    "\x1b[H",    "\x1b[F",    "\x1b[1~",   "\x1b[4~",   "\x1b[7~",    "\x1b[8~",    "\x1bOH",    "\x1bOF",
    "\x1b[1;5C", "\x1b[1;2P", "\x1b[15;5~", "\x1b" "a", "\x1b" "D",   "\x1b" "x",   "\x1b[?1;2c", "\x1b[5;1R",
};

std::string AllSequences() {
    std::string all;
    for (const std::string& sequence : kSequences) all += sequence;
    return all;
}

// What the caller was sent right after the first prompt text at or after from.
std::string EchoAfter(const std::string& sent, const std::string& prompt, std::size_t length, std::size_t from = 0) {
    std::size_t at = sent.find(prompt, from);
    if (at == std::string::npos) return "(no prompt)";
    return sent.substr(at + prompt.size(), length);
}

class ControlKeys : public GameTest {
protected:
    void SetUp() override {
        StartCaller();
        FilePlayer("Jane Caller", " 250");
        EnterGame();
    }
};

TEST_F(ControlKeys, AreNeitherEchoedNorTakenAtTheAnsiQuestion) {
    platform.CallerTypes(AllSequences() + "n\r");
    AskAnsi(door);
    EXPECT_FALSE(door.session.useAnsi);
    EXPECT_EQ(EchoAfter(TakeSent(), "(Y/N): ", 3), "n\r\n");
}

TEST_F(ControlKeys, AreNeitherEchoedNorTakenAtTheMenu) {
    // The sequences alone with ENTER are an empty answer: the menu again, then Q.
    platform.CallerTypes(AllSequences() + "\r" + AllSequences() + "q\r\r");
    EXPECT_EQ(RunToEnd([this] { MainMenu(door); }), ExitStatus::kReturned);
    std::string sent = TakeSent();
    EXPECT_EQ(EchoAfter(sent, "Enter Choice: ", 2), "\r\n");
    EXPECT_EQ(EchoAfter(sent, "Enter Choice: ", 3, sent.find("Enter Choice: ") + 1), "q\r\n");
}

TEST_F(ControlKeys, NeitherBetNorUseARollAtTheBetPrompt) {
    const std::string prompt = " to Quit > ";
    platform.CallerTypes(AllSequences() + "\r" + AllSequences() + "q\r\r");
    EXPECT_EQ(Play(), ExitStatus::kReturned);
    std::string sent = TakeSent();
    EXPECT_EQ(EchoAfter(sent, prompt, 2), "\r\n");
    EXPECT_EQ(EchoAfter(sent, prompt, 3, sent.find(prompt) + 1), "q\r\n");
    EXPECT_EQ(sent.find("YOUR TOTAL"), std::string::npos) << "no throw";
    EXPECT_EQ(door.play.rollsUsed, 0);
    EXPECT_EQ(Stored(1).bank, FitField(" 250", kBankWidth));
}

TEST_F(ControlKeys, AreNeitherEchoedNorTakenAtASideBetOffer) {
    const std::string offer = "Do you cover? (y/N): ";
    door.play.bank = 250;
    door.play.bet = 100;
    door.play.point = 4;
    Offers(1);
    platform.CallerTypes(AllSequences() + "y" + AllSequences() + "\r");
    OfferSideBets(door);
    EXPECT_EQ(door.play.coverCost, 100);
    EXPECT_EQ(EchoAfter(TakeSent(), offer, 3), "y\r\n");
}

// The filter itself: what each kind of byte run gives.
TEST(ControlSequenceFilter, TakesEachSequenceWholeAndKeepsTheKeysAroundIt) {
    const struct {
        const char* what;
        std::string bytes;
        std::string keys;
        std::string altLetters;
        std::string endedLast;  // the last sequence that ended
    } cases[] = {
        {"text", "ab5\r", "ab5\r", "", ""},
        {"a function key between keys", "a\x1b[21~b", "ab", "", "\x1b[21~"},
        {"Alt and letters", "\x1b" "d\x1b" "D", "", "dD", ""},
        {"an ESC before a digit is a key", "\x1b" "5", "\x1b" "5", "", ""},
        {"an ESC before an ESC", "\x1b\x1b[A", "\x1b", "", "\x1b[A"},
        {"a sequence broken off by ENTER", "\x1b[12\r", "\r", "", ""},
        {"the Linux console's F1", "\x1b[[Ax", "x", "", "\x1b[[A"},
        {"a cursor report", "\x1b[24;80R", "", "", "\x1b[24;80R"},
        {"a sequence longer than any key", "\x1b[" + std::string(40, '1') + "~z", "z", "", ""},
    };
    for (const auto& c : cases) {
        ControlSequences filter;
        std::string keys, letters, ended;
        for (unsigned char byte : c.bytes) {
            ControlSequences::Taken taken = filter.Feed(byte);
            keys += taken.keys;
            if (taken.altLetter) letters += taken.altLetter;
            if (taken.sequenceEnded) ended = filter.Ended();
        }
        EXPECT_EQ(keys, c.keys) << c.what;
        EXPECT_EQ(letters, c.altLetters) << c.what;
        EXPECT_EQ(ended, c.endedLast) << c.what;
        EXPECT_FALSE(filter.Holding()) << c.what;
    }
    // Cut short: a lone ESC is the ESC key once the line falls quiet, the rest is dropped.
    for (const std::string held : {"\x1b", "\x1b[", "\x1b[5;", "\x1bO"}) {
        ControlSequences filter;
        for (unsigned char byte : held) EXPECT_EQ(filter.Feed(byte).keys, "");
        EXPECT_TRUE(filter.Holding());
        EXPECT_EQ(filter.Quiet(), held == "\x1b" ? "\x1b" : "");
        EXPECT_EQ(filter.Feed('y').keys, "y");
    }
    EXPECT_EQ(ReportedColumn("\x1b[5;1R"), 1);
    EXPECT_EQ(ReportedColumn("\x1b[1;" + std::string(20, '9') + "R"), std::nullopt);
    EXPECT_EQ(ReportedColumn("\x1b[;1R"), std::nullopt);
    EXPECT_EQ(ReportedColumn("\x1b[5;1~"), std::nullopt);
}

}  // namespace
}  // namespace craps::testing
