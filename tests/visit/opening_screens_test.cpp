#include <gtest/gtest.h>

#include <string>

#include "startup/entry.h"
#include "startup/opening_screens.h"
#include "tests/support/screen_fixtures.h"

namespace craps::testing {
namespace {

constexpr const char* kQuestion = "Do you wish to use ANSI graphics? (Y/N): ";
// Before it on its line, in yellow, the third answer for a caller with a screen reader.
constexpr const char* kPlainChoice = "Screen reader? P for plain text. ";
const int kQuestionColumn = 1 + static_cast<int>(std::string(kPlainChoice).size());

void ExpectQuestion(const ScreenModel& screen) {
    ExpectCells(screen, 3, 1, kPlainChoice, 14);
    ExpectCells(screen, 3, kQuestionColumn, kQuestion, 12);
}

// The title screen on the local console, in its colours, whatever the caller chose.
void ExpectTitleScreen(const ScreenModel& screen) {
    // A string and not a char, since the dash is three bytes in UTF-8; Times repeats the whole
    // string.
    const std::string dash = "\u2500";
    // Row, column, text and colour. Row 8 is checked in three pieces that join without a gap: 8
    // blanks and 21 dashes fill columns 1 to 29, the 12 characters of the version 30 to 41, and a
    // blank with 30 dashes 42 to 72.
    ExpectCells(screen, {
        {1, 1, std::string(8, ' ') + Times(64, dash), 15},
        {5, 1, std::string(25, ' ') + "┌┌─┐┐ ┬┬─┐┐ ┌┌─┐┐ ┬┬─┐┐ ┌┌─┐┐", 14},
        {6, 1, std::string(25, ' ') + "││    │├┬┤┘ │├─┤│ │├─┘┘ └└─┐┐", 14},
        {7, 1, std::string(25, ' ') + "└└─┘┘ ┘┘└└  ┘┘ └└ ┴┴    └└─┘┘", 14},
        {8, 1, std::string(8, ' ') + Times(21, dash), 15},
        {8, 30, " VERSION 3.0", 10},
        {8, 42, " " + Times(30, dash), 15},
        {12, 1, std::string(19, ' ') + Times(42, dash), 15},
        {13, 1, std::string(19, ' ') + Times(42, dash), 15},
    });
    // The lengths catch stray text to the right of the checked cells: 25 blanks and 29 box
    // characters and gaps make 54. In the same way row 8 ends at 72 and the double rule at 19 + 42
    // = 61.
    for (int row : {5, 6, 7}) EXPECT_EQ(Trimmed(screen, row).size(), 54u) << "row " << row;
    EXPECT_EQ(Trimmed(screen, 8).size(), 72u);
    for (int row : {12, 13}) EXPECT_EQ(Trimmed(screen, row).size(), 61u) << "row " << row;
    for (int row : {9, 10, 11, 14}) EXPECT_EQ(Trimmed(screen, row), "") << "row " << row;
    EXPECT_EQ(Trimmed(screen, 15), kPressEnterRow);

    // The big word: after 12 blanks, box characters only, all in bright cyan, on the
    // screen's 80 columns without running into the next row.
    const std::string boxes = Cp437("│┤┐└┴┬├─┘┌");
    // The loop below lets blanks pass, so this pins the word's left edge to column 13 in its first
    // row.
    EXPECT_NE(screen.At(2, 13).glyph, ' ');
    for (int row = 2; row <= 4; ++row) {
        std::string text = Trimmed(screen, row);
        ASSERT_GT(text.size(), 12u) << "row " << row;
        EXPECT_EQ(text.substr(0, 12), std::string(12, ' ')) << "row " << row;
        for (std::size_t i = 12; i < text.size(); ++i) {
            // Text counts from 0 and the screen from 1: index 12 is column 13.
            int column = static_cast<int>(i) + 1;
            if (text[i] == ' ') continue;
            EXPECT_NE(boxes.find(text[i]), std::string::npos) << "row " << row << " column " << column;
            EXPECT_EQ(screen.At(row, column).colour, Attribute(11)) << "row " << row << " column " << column;
        }
    }
}

class OpeningScreensBytes : public ScreenTest, public ::testing::WithParamInterface<bool> {};

// The drop file's choice and the caller's answer agree here: ANSI on and Y, or off and N.
TEST_P(OpeningScreensBytes, QuestionAndTitleAreTheKeptBytes) {
    const bool ansi = GetParam();
    const std::string kept = ansi ? "_ansi_on.cp437" : "_ansi_off.cp437";
    StartRemoteVisit(ansi, "60");

    const Waiting& question = AnswerAt(1, ansi ? "Y\r" : "N\r");
    AskAnsi(door);
    EXPECT_EQ(door.session.useAnsi, ansi);
    EXPECT_EQ(door.ansi.clearScreen, ansi ? "\x1b[2J\x1b[H" : "");
    TakeSent();
    const Waiting& title = AnswerAt(1, "\r");
    ShowTitle(door);

    ExpectFixture("question" + kept, question.sent);
    ExpectFixture("title" + kept, title.sent);
    if (!ansi) {
        EXPECT_EQ(question.sent.find('\x1b'), std::string::npos);
        EXPECT_EQ(title.sent.find('\x1b'), std::string::npos);
    }
    ExpectQuestion(question.screen);
    ExpectTitleScreen(title.screen);
    ExpectCells(title.screen, 24, 29, "VORMISTADE CRAPS 3.0", Attribute(15, 1));
}

std::string AnsiName(const ::testing::TestParamInfo<bool>& ansi) { return ansi.param ? "On" : "Off"; }

INSTANTIATE_TEST_SUITE_P(Ansi, OpeningScreensBytes, ::testing::Bool(), AnsiName);

// Here the visit starts with ANSI on and the answer turns it off. The title must then equal the
// bytes kept for a visit without ANSI from the start, so nothing of the first choice may linger in
// door.ansi.
TEST_F(ScreenTest, AnAnsiCallerWhoAnswersNoGetsThePlainTitle) {
    StartRemoteVisit(true, "60");
    AnswerAt(1, "n\r");
    AskAnsi(door);
    EXPECT_FALSE(door.session.useAnsi);
    EXPECT_EQ(door.ansi.escape, "");
    TakeSent();
    const Waiting& title = AnswerAt(1, "\r");
    ShowTitle(door);
    EXPECT_EQ(Escaped(title.sent), Escaped(KeptBytes("title_ansi_off.cp437")));
    // The caller sees no colour, the sysop still does.
    ExpectTitleScreen(title.screen);
}

struct AnswerCase {
    const char* typed;
    int questions;  // how often the question was asked
    bool ansi;
    const char* echo;  // what the caller saw typed after the last question
    bool plain = false;  // the caller asked for the screens of words
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << '"' << Escaped(c.typed) << '"'; }

class AnsiAnswers : public ScreenTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnsiAnswers, OnlyYOrNInEitherCaseEndTheQuestion) {
    const AnswerCase& c = GetParam();
    StartRemoteVisit(false, "60");
    platform.CallerTypes(c.typed, 1);
    AskAnsi(door);

    const std::string sent = TakeSent();
    EXPECT_EQ(Occurrences(sent, kQuestion), static_cast<std::size_t>(c.questions));
    // A caller who turns ANSI on is asked for the terminal's character set (and, as
    // nothing told it, the screen's size) at once; this one does not answer, and what the
    // probe drew is rubbed out.
    const std::string probe = c.ansi ? "\r\xEF\xBB\xBF\x1b[6n\x1b[s\x1b[999;999H\x1b[6n\x1b[u\r\x1b[K" : "";
    const std::string ending = kQuestion + std::string(c.echo) + "\r\n" + probe;
    ASSERT_GE(sent.size(), ending.size());
    EXPECT_EQ(Escaped(sent.substr(sent.size() - ending.size())), Escaped(ending));
    EXPECT_EQ(door.session.useAnsi, c.ansi);
    EXPECT_EQ(door.session.plainScreens, c.plain);
    EXPECT_EQ(door.ansi.Colour(15), c.ansi ? "\x1b[37;40m" : "");
    // Each new question stands on a cleared screen.
    int shown = 0;
    for (int row = 1; row <= 23; ++row) shown += static_cast<int>(Occurrences(screen().RowText(row), kQuestion));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Trimmed(screen(), 3), kPlainChoice + std::string(kQuestion) + c.echo);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnsiAnswers,
                         ::testing::Values(AnswerCase{"Y\r", 1, true, "Y"}, AnswerCase{"y\r", 1, true, "y"},
                                           AnswerCase{"N\r", 1, false, "N"}, AnswerCase{"n\r", 1, false, "n"},
                                           AnswerCase{"\ry\r", 2, true, "y"}, AnswerCase{"x\r\rN\r", 3, false, "N"},
                                           AnswerCase{" \rY\r", 2, true, "Y"},
                                           // One character is taken; the rest are neither taken nor echoed.
                                           AnswerCase{"yes\r", 1, true, "y"}, AnswerCase{"ny\r", 1, false, "n"},
                                           AnswerCase{"xy\ry\r", 2, true, "y"},
                                           // The third answer: plain text, without colour.
                                           AnswerCase{"p\r", 1, false, "p", true},
                                           AnswerCase{"x\rP\r", 2, false, "P", true}));

TEST_F(ScreenTest, ALocalVisitReachesTheMenuThroughTheQuestionAndTheTitle) {
    const Waiting& question = AnswerAt(10, "y\r");
    const Waiting& title = AnswerAt(20, "\r");
    const Waiting& menu = AnswerAt(30, "q\r");
    AnswerAt(40, "\r");
    EXPECT_EQ(RunToEnd([&] { RunDoor(door, "LOCAL"); }), ExitStatus::kReturned);

    ExpectQuestion(question.screen);
    EXPECT_EQ(Trimmed(title.screen, 5), std::string(25, ' ') + Cp437("┌┌─┐┐ ┬┬─┐┐ ┌┌─┐┐ ┬┬─┐┐ ┌┌─┐┐"));
    EXPECT_EQ(Trimmed(menu.screen, 14), "Enter Choice:");
    for (const Waiting* waiting : {&question, &title, &menu}) {
        const ScreenModel& shown = waiting->screen;
        ExpectCells(shown, 24, 1, " Sysop", Attribute(15, 1));
        ExpectCells(shown, 24, 29, "VORMISTADE CRAPS 3.0", Attribute(15, 1));
        ExpectCells(shown, 24, 60, "(Local)", Attribute(15, 1));
        ExpectCells(shown, 25, 1, " [ALT-D]=Drop to DOS   [F10]=Return to BBS      [F7]=Chat", Attribute(15, 1));
        EXPECT_EQ(shown.WindowTop(), 1);
        EXPECT_EQ(shown.WindowBottom(), 23);
    }
    EXPECT_EQ(platform.line.sent, "");
}

}  // namespace
}  // namespace craps::testing
