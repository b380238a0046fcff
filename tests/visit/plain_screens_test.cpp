// The screens as lines of words: whole visits of a caller with a screen reader, and of a
// caller on a narrow screen, read back as the lines the caller's terminal shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "game/instructions.h"
#include "game/player_record.h"
#include "game/scoreboard.h"
#include "league/league_table.h"
#include "startup/entry.h"
#include "startup/screen_choice.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "terminal/plain_screens.h"
#include "tests/support/game_fixture.h"
#include "tests/support/screen_fixtures.h"

namespace craps::testing {
namespace {

// The caller's bytes without the colour codes (ESC [ digits and semicolons m); any other
// sequence stays, for the checks to find.
std::string WithoutColours(const std::string& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            std::size_t end = bytes.find_first_not_of("0123456789;", i + 2);
            if (end != std::string::npos && bytes[end] == 'm') {
                i = end;
                continue;
            }
        }
        text += bytes[i];
    }
    return text;
}

// The words of all lines as one text, one blank between words, as a screen reader reads on.
std::string Words(const std::vector<std::string>& lines) {
    std::string words;
    for (const std::string& line : lines) {
        for (char c : line) {
            if (c == ' ' && (words.empty() || words.back() == ' ')) continue;
            words += c;
        }
        if (!words.empty() && words.back() != ' ') words += ' ';
    }
    return words;
}

// The texts appear in the words in this order; says which one did not.
::testing::AssertionResult InOrder(const std::string& words, const std::vector<std::string>& texts) {
    std::size_t at = 0;
    for (const std::string& text : texts) {
        std::size_t found = words.find(text, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "\"" << text << "\" not found after:\n" << words.substr(0, at);
        at = found + text.size();
    }
    return ::testing::AssertionSuccess();
}

const char* const kFullQuestion = "Screen reader? P for plain text. Do you wish to use ANSI graphics? (Y/N): ";
const char* const kPlainQuestion = "Do you wish to use ANSI graphics, Y or N, or plain text, P? ";

struct VisitCase {
    const char* name;
    const char* graphics;    // the drop file's choice
    const char* screen;      // CRAPS_SCREEN, or empty
    bool remembered;         // the caller chose plain text on an earlier visit
    const char* question;    // the first question as asked; empty where it is not asked
    const char* answer;      // the answer to it
    int columns, rows;       // the caller's screen as the BBS gave it, 0 unknown
    bool colourAfter;        // colour codes may come after the answer
    bool keptPlain;          // the caller is listed in CRAPSPLN.DAT afterwards
};

void PrintTo(const VisitCase& c, std::ostream* out) { *out << c.name; }

class PlainVisit : public GameTest, public ::testing::WithParamInterface<VisitCase> {};

// A bet of 100 that sets the point 6, one side bet covered, an 11, then the point: won
// with the side bet, 450. The scores at the bet prompt, then quit.
TEST_P(PlainVisit, IsLinesOfWordsAndTheSameGame) {
    const VisitCase& c = GetParam();
    platform.clock.Set(1991, 3, 15, 10, 0, 0);
    WriteRemoteVisitFiles(dir, c.graphics);
    if (*c.screen) platform.settings["CRAPS_SCREEN"] = c.screen;
    // Asked for by name, so that no probe of the terminal is sent after a Y.
    platform.settings["CRAPS_CHARSET"] = "cp437";
    if (c.remembered) dir.Write(kPlainCallersFile, "Someone Else\r\nJane Caller\r\n");
    door.session.screenColumns = c.columns;
    door.session.screenRows = c.rows;

    Dice(4, 2);
    Offers(1);
    Dice(5, 6);
    Dice(3, 3);
    Pick(1);
    std::string keys = *c.answer ? std::string(c.answer) + "\r" : "";
    keys += "\r" "p\r" "100\r" "\r" "y\r" "\r" "\r" "s\r" "\r" "q\r" "\r";
    platform.CallerTypes(keys, 1);
    EXPECT_EQ(RunToEnd([&] { RunDoor(door, "craps.cfg"); }), ExitStatus::kReturned);
    EXPECT_EQ(platform.random.Left(), 0u);

    const std::string sent = TakeSent();
    const std::string text = WithoutColours(sent);
    // Before the answer the drop file's choice of colour may hold; after it, the caller's.
    const std::size_t answered = sent.find("VORMISTADE CRAPS");
    ASSERT_NE(answered, std::string::npos) << Escaped(sent);
    if (!c.colourAfter) {
        EXPECT_EQ(sent.find('\x1b', answered), std::string::npos) << Escaped(sent.substr(answered));
    }
    if (std::string(c.graphics) == "NG" || !*c.question) {
        EXPECT_EQ(sent.find('\x1b'), std::string::npos);
    }
    // No clear, no cursor move, no box: nothing but words, blanks and line ends.
    EXPECT_EQ(NotPlainText(text), "");
    const std::vector<std::string> lines = CallerLines(text);
    const std::size_t width = c.columns > 0 ? static_cast<std::size_t>(c.columns) : 80;
    for (const std::string& line : lines) EXPECT_LT(line.size(), width) << "\"" << line << "\"";

    std::vector<std::string> order;
    if (*c.question) order.push_back(std::string(c.question) + c.answer);
    order.insert(order.end(),
                 {"VORMISTADE CRAPS, version 3.0.", "Press ENTER to continue. Ready?", "Main menu:", "P, play the game.",
                  "Enter your choice, I, P, V or Q? p", "Rolls left: 25.", "You currently have $250.",
                  "Q to Quit? 100", "You rolled 4 and 2: six.", "Another gambler wants to place a sidebet of $ 100.",
                  "It will cost you $ 100 to cover his bet if you lose.", "Do you cover his bet, y or N? y",
                  "Your point is 6.", "You rolled 5 and 6: eleven.", "Your point is 6.", "You rolled 3 and 3: six.",
                  "You won, you lucky dog! How about that!", "Rolls left: 24.", "You currently have $450.",
                  "Q to Quit? s", "YOU HAVE $ 450", "Q to Quit? q", "VORMISTADE CRAPS SCOREBOARD",
                  "#1) Jane Caller, 450", "#2) Computer, 0", "Last Month's Champ: Computer", "YOU HAVE $ 450",
                  "Closing VORMISTADE CRAPS", "Now Returning to BBS"});
    EXPECT_TRUE(InOrder(Words(lines), order)) << Escaped(sent);
    EXPECT_EQ(NumberValue(Stored(1).bank), 450);

    // The sysop's screen scrolled on with the caller's: its last rows are the caller's.
    std::vector<std::string> rows;
    for (int row = 1; row <= 23; ++row) rows.push_back(Trimmed(screen(), row));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::vector<std::string> last = lines;
    while (!last.empty() && last.back().empty()) last.pop_back();
    ASSERT_GE(last.size(), 10u);
    for (std::size_t i = 1; i <= 10; ++i)
        EXPECT_EQ(rows[rows.size() - i], WithoutTrailingBlanks(last[last.size() - i])) << "row " << rows.size() - i + 1;

    const bool listed = Occurrences(dir.Read(kPlainCallersFile), "Jane Caller\r\n") == 1;
    EXPECT_EQ(listed, c.keptPlain);
}

INSTANTIATE_TEST_SUITE_P(
    Callers, PlainVisit,
    ::testing::Values(VisitCase{"AnswersPAtTheQuestion", "NG", "", false, kFullQuestion, "P", 0, 0, false, true},
                      VisitCase{"NodeSetToPlain", "GR", "plain", false, "", "", 0, 0, false, false},
                      VisitCase{"RememberedAndKeepsIt", "GR", "", true, kPlainQuestion, "p", 0, 0, false, true},
                      VisitCase{"NarrowWithColour", "GR", "", false, kPlainQuestion, "Y", 40, 20, true, false},
                      VisitCase{"NarrowPlain", "GR", "", false, kPlainQuestion, "P", 40, 20, false, true}),
    [](const ::testing::TestParamInfo<VisitCase>& param) { return std::string(param.param.name); });

struct CutCase {
    const char* text;
    std::size_t column, width;
    std::vector<std::string> pieces;
};

TEST(PlainScreens, LinesAreCutAtBlanksAndNoneIsLongerThanTheWidth) {
    const CutCase cases[] = {
        {"", 0, 10, {""}},
        {"fits", 0, 10, {"fits"}},
        {"exactly 10", 0, 10, {"exactly 10"}},
        {"one more 11", 0, 10, {"one more", "11"}},
        {"abcdefghijk", 0, 10, {"abcdefghij", "k"}},
        {"one two three four", 0, 10, {"one two", "three four"}},
        // After what the line holds already: the first piece is shorter.
        {"one two three", 5, 10, {"one", "two three"}},
        // Not one word fits after it: the line ends and the words start the next.
        {"longword", 6, 10, {"", "longword"}},
        {" 250", 8, 10, {"", "250"}},
        // Blanks at a cut are dropped, not carried to the next line's start.
        {"a    b", 0, 2, {"a", "b"}},
        // A word longer than a line is cut where the line ends.
        {"abcdefghijkl xy", 0, 5, {"abcde", "fghij", "kl xy"}},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" at column " + std::to_string(c.column));
        std::vector<std::string> pieces = FittedPieces(c.text, c.column, c.width);
        EXPECT_EQ(pieces, c.pieces);
        for (std::size_t i = 0; i < pieces.size(); ++i)
            EXPECT_LE(pieces[i].size() + (i == 0 ? c.column : 0), c.width) << pieces[i];
    }
}

TEST(PlainScreens, ABoardIsItsWordsWithoutRulesOrColumns) {
    TopFive top;
    for (std::size_t place = 0; place < 5; ++place) {
        top.score[place] = "0";
        top.name[place] = "Computer";
    }
    top.score[0] = "  1234.5";
    top.name[0] = "Jane  Caller";
    std::vector<std::string> expected = {"VORMISTADE CRAPS SCOREBOARD",   "NAME, SCORE",     "#1) Jane, Caller, 1234.5",
                                         "#2) Computer, 0",              "#3) Computer, 0", "#4) Computer, 0",
                                         "#5) Computer, 0",              "Last Month's Champ: Old Champ"};
    EXPECT_EQ(BoardWords(PlainScoreboard(top, "Old Champ")), expected);
    // The league's table under View High Scores, in the same way.
    LeagueTable table{"Test League", *ParseFtnAddress("21:1/100"), "2026-12", 7,
                      LeagueEntry{"1900", *ParseFtnAddress("21:1/100"), "The Hub", "Hal"},
                      {LeagueEntry{"1250.5", *ParseFtnAddress("21:1/101"), "North BBS", "Ann"}}, {}, {}};
    std::vector<std::string> league = BoardWords(PlainLeagueTable(table));
    for (const char* line : {"Test League, December 2026", "#1) Ann, North BBS, 1250.5",
                             "Last Month's League Champ: Hal of The Hub"})
        EXPECT_NE(std::find(league.begin(), league.end(), line), league.end()) << line << "\n" << ::testing::PrintToString(league);
    EXPECT_EQ(TotalInWords(2), "two");
    EXPECT_EQ(TotalInWords(7), "seven");
    EXPECT_EQ(TotalInWords(12), "twelve");
}

TEST_F(GameTest, AKeptCallerWhoAnswersNGetsTheFullScreensAndIsTakenOffTheList) {
    platform.clock.Set(1991, 3, 15, 10, 0, 0);
    WriteRemoteVisitFiles(dir, "NG");
    dir.Write(kPlainCallersFile, "Someone Else\r\nJane Caller\r\nThird One\r\n");
    platform.CallerTypes("n\r" "\r" "q\r" "\r", 1);
    EXPECT_EQ(RunToEnd([&] { RunDoor(door, "craps.cfg"); }), ExitStatus::kReturned);
    const std::string sent = TakeSent();
    // Asked in words, as the kept choice had it; then the boxed menu.
    EXPECT_EQ(sent.find("Do you wish to use ANSI graphics, Y or N, or plain text, P? n\r\n"), 0u)
        << Escaped(sent);
    EXPECT_NE(sent.find(Cp437("┌────────────────────┐")), std::string::npos);
    EXPECT_NE(sent.find("Enter Choice: q"), std::string::npos);
    EXPECT_FALSE(door.session.plainScreens);
    EXPECT_EQ(dir.Read(kPlainCallersFile), "Someone Else\r\nThird One\r\n");
}

TEST_F(GameTest, TheInstructionsAtFortyColumnsAreTheirParagraphsInWords) {
    StartCaller(false);
    door.session.screenColumns = 40;
    door.session.screenRows = 20;
    platform.CallerTypes("\r\r", 1);
    ShowInstructions(door);
    const std::string sent = TakeSent();
    EXPECT_EQ(NotPlainText(sent), "");
    std::vector<std::string> lines = CallerLines(sent);
    for (const std::string& line : lines) EXPECT_LT(line.size(), 40u) << line;
    EXPECT_TRUE(InOrder(Words(lines),
                        {"Vormistade Craps Instructions", "You stumble into a lightly lit room where several men are crowded around a table.",
                         "You have 3 play(s) per day, up to 25 rolls per play.", "won't always be King of the Hill.",
                         "Press ENTER to continue. Ready?", "You have the option of `covering' the bets,",
                         "on the last roll.", "Press ENTER to continue. Ready?"}))
        << Escaped(sent);
}

TEST_F(GameTest, TheTimeWarningComesInWordsWithoutTheBell) {
    door.session.plainScreens = true;
    StartRemoteVisit(false, "3");
    door.clock.warningArmed = true;
    SendText(door, "Ready? ");
    const std::string sent = TakeSent();
    // After the prompt, on a line of its own.
    EXPECT_EQ(sent.find("Ready? \r\n** YOU HAVE "), 0u) << Escaped(sent);
    EXPECT_NE(sent.find(" MINUTES REMAINING!! **\r"), std::string::npos) << Escaped(sent);
    EXPECT_EQ(NotPlainText(sent), "");
}

TEST_F(GameTest, TheIdleWarningAtFortyColumnsIsWordsCutToTheScreen) {
    door.session.plainScreens = true;
    door.session.screenColumns = 40;
    StartRemoteVisit(false, "120");
    platform.CallerTypes("5", 10);
    platform.CallerTypes("\r", 250);
    std::string answer;
    EXPECT_EQ(RunToEnd([&] { answer = ReadInput(door, 10, "How much? "); }), std::nullopt);
    EXPECT_EQ(answer, "5");
    const std::string sent = TakeSent();
    EXPECT_EQ(NotPlainText(sent), "");
    std::vector<std::string> lines = CallerLines(sent);
    for (const std::string& line : lines) EXPECT_LT(line.size(), 40u) << line;
    EXPECT_TRUE(InOrder(Words(lines), {"How much? 5", std::string(kIdleWarning), "5"})) << Escaped(sent);
}

}  // namespace
}  // namespace craps::testing
