/*
 * Runs the main menu and the instructions pages against a scripted caller and checks both what the
 * caller is sent and what the screen model shows. Each test queues its answers first, then runs
 * MainMenu or ShowInstructions to the end. Where AnswerAt is used, the Waiting records it returned
 * are read after the run, and hold the bytes and the screen as they stood when that answer was
 * due. The expected pages are kept as tables of rows, from which both the plain byte stream and
 * the screen cells are checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/player_file.h"
#include "game/instructions.h"
#include "startup/main_menu.h"
#include "tests/support/screen_fixtures.h"

namespace craps::testing {
namespace {

constexpr const char* kPrompt = "Enter Choice: ";
constexpr const char* kInstructionsTitle = "Vormistade Craps Instructions";

// Each entry is row, column, text and colour. A row of the box is split wherever the colour
// changes, so the hot letter and the shadow are entries of their own.
void ExpectMenuScreen(const ScreenModel& screen) {
    const std::string dash = "\u2500";
    ExpectCells(screen, {
        {6, 1, std::string(28, ' ') + "┌" + Times(20, dash) + "┐", 11},
        {7, 1, std::string(28, ' ') + "│ <", 11},
        {7, 32, "I", 15},
        {7, 33, ">nstructions     │", 11},
        {7, 51, " █", 15},
        {8, 29, "│ <", 11},
        {8, 32, "P", 14},
        {8, 33, ">lay the Game    │", 11},
        {8, 51, " █", 15},
        {9, 29, "│ <", 11},
        {9, 32, "V", 15},
        {9, 33, ">iew High Scores │", 11},
        {9, 51, " █", 15},
        {10, 29, "│ <", 11},
        {10, 32, "Q", 14},
        {10, 33, ">uit to BBS      │", 11},
        {10, 51, " █", 15},
        {11, 1, std::string(28, ' ') + "└" + Times(20, dash) + "┘", 11},
        {11, 51, " █", 15},
        {12, 1, std::string(29, ' ') + Times(23, "▀"), 15},
        {14, 1, kPrompt, 10},
    });
    // The box is 28 blanks and 22 cells wide, 50 in all. The shadow adds two columns to the rows
    // below, but not to the top edge, so a stray cell to the right of either fails here.
    EXPECT_EQ(Trimmed(screen, 6).size(), 50u);
    for (int row = 7; row <= 12; ++row) EXPECT_EQ(Trimmed(screen, row).size(), 52u) << "row " << row;
    for (int row : {1, 2, 3, 4, 5, 13, 15}) EXPECT_EQ(Trimmed(screen, row), "") << "row " << row;
    // The caller's answer is echoed after the prompt, in bright white.
    EXPECT_EQ(screen.Row(), 14);
    // The prompt is 14 characters long with its closing blank, so the cursor waits in column 15.
    EXPECT_EQ(screen.Column(), 15);
    EXPECT_EQ(screen.Foreground(), 15);
    ExpectCells(screen, 24, 29, "VORMISTADE CRAPS 3.0", Attribute(15, 1));
    // The caller's terminal after the legend: the screens, the character set, the size.
    EXPECT_EQ(Trimmed(screen, 25), " [ALT-D]=Drop to DOS   [F10]=Return to BBS      [F7]=Chat    full CP437 ?x?");
}

class MenuBytes : public ScreenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MenuBytes, TheMenuIsTheKeptBytes) {
    const bool ansi = GetParam();
    StartRemoteVisit(ansi, "60");
    // Held by reference because the record is filled in only while MainMenu runs; a copy taken
    // here would have nothing of the menu in it.
    const Waiting& menu = AnswerAt(1, "Q\r");
    AnswerAt(2, "\r");  // past the scoreboard of the closing sequence
    EXPECT_EQ(RunToEnd([&] { MainMenu(door); }), ExitStatus::kReturned);
    ExpectFixture(ansi ? "menu_ansi_on.cp437" : "menu_ansi_off.cp437", menu.sent);
    // Stated apart from the kept bytes, so that a fixture saved with an escape sequence in it
    // would still fail.
    if (!ansi) {
        EXPECT_EQ(menu.sent.find('\x1b'), std::string::npos);
    }
    // The same cells and colours are expected with ANSI off: the setting changes what the caller
    // is sent, not what the screen model shows.
    ExpectMenuScreen(menu.screen);
}

// Gives the two runs the suffixes On and Off. GoogleTest takes only letters, digits and
// underscores in such a name, and each must be unique.
std::string AnsiName(const ::testing::TestParamInfo<bool>& ansi) { return ansi.param ? "On" : "Off"; }

INSTANTIATE_TEST_SUITE_P(Ansi, MenuBytes, ::testing::Bool(), AnsiName);

struct MenuCase {
    const char* typed;
    int menus;         // how often the menu was drawn
    int instructions;  // how often the instructions were shown
};

// GoogleTest finds this by the argument's namespace, so it must stay in the one that holds
// MenuCase. Without it a failing case is printed as the raw bytes of the struct.
void PrintTo(const MenuCase& c, std::ostream* out) { *out << '"' << Escaped(c.typed) << '"'; }

class MenuAnswers : public ScreenTest, public ::testing::WithParamInterface<MenuCase> {};

// Every case ends with play or quit, which end in the closing sequence.
TEST_P(MenuAnswers, TheWholeAnswerInCapitalsPicksTheChoice) {
    const MenuCase& c = GetParam();
    StartRemoteVisit(false, "60");
    door.session.playsPerDay = "1";
    // The cases that answer P go on into the game, so the player is looked up and the daily limit
    // applied before the menu, in that order. Tests that only read or quit do without both.
    FindOrCreatePlayer(door);
    ApplyDailyLimit(door);
    platform.CallerTypes(c.typed, 1);
    EXPECT_EQ(RunToEnd([&] { MainMenu(door); }), ExitStatus::kReturned);

    const std::string sent = TakeSent();
    // One prompt is sent for each drawing of the menu, so an answer that is refused shows up as
    // one more. For "QUIT\r\rxyz\rQ\r\r" the refused answers are QUIT, an empty line and xyz, and
    // Q is given at the fourth menu.
    EXPECT_EQ(Occurrences(sent, kPrompt), static_cast<std::size_t>(c.menus));
    // The title stands on the first page only, so one reading of both pages counts once.
    EXPECT_EQ(Occurrences(sent, kInstructionsTitle), static_cast<std::size_t>(c.instructions));
    EXPECT_NE(sent.find("Now Returning to BBS"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuAnswers,
    // Quitting shows the scoreboard, which waits for one more ENTER; playing is left at
    // the bet prompt with q.
    ::testing::Values(MenuCase{"Q\r\r", 1, 0}, MenuCase{"q\r\r", 1, 0}, MenuCase{"P\rq\r\r", 1, 0},
                      MenuCase{"p\rq\r\r", 1, 0}, MenuCase{"I\r\r\rQ\r\r", 2, 1},
                      MenuCase{"i\r\r\rq\r\r", 2, 1}, MenuCase{"V\r\rQ\r\r", 2, 0},
                      MenuCase{"v\r\rq\r\r", 2, 0}, MenuCase{"IX\rQ\r\r", 2, 0},
                      MenuCase{"PLAY\rQ\r\r", 2, 0}, MenuCase{"\rq\r\r", 2, 0}, MenuCase{" q\rq\r\r", 2, 0},
                      MenuCase{"QUIT\r\rxyz\rQ\r\r", 4, 0}, MenuCase{"i\r\r\ri\r\r\rp\rq\r\r", 3, 2}));

// Rows must be listed in ascending order: PlainPage and ExpectPage walk down the screen once and
// take every row number left out as a blank row.
struct PageRow {
    int row;
    std::string text;
    int colour;
};

// Row 14 has the plays per day written out as 1, so a test that compares this page must set
// playsPerDay to "1" first.
const std::vector<PageRow> kPageOne = {
    {2, "                         Vormistade Craps Instructions", 14},
    {4, "          You stumble into a lightly lit room where several men are crowded", 11},
    {5, "    around a table.  You recognize the game they are playing as craps.", 11},
    {6, "    Feeling lucky today you quickly join the game.", 11},
    {8, "          The rules are simple, if you roll a 2, 3, or 12 on the first", 10},
    {9, "    roll, you lose. If you roll a 7 or an 11, you win. If you roll any", 10},
    {10, "    other number, that number is said to be your point. You continue", 10},
    {11, "    rolling until you roll your point, in which case you win, or you roll", 10},
    {12, "    7, in which case you lose.", 10},
    {14, "          You have 1 play(s) per day, up to 25 rolls per play. If you go", 11},
    {15, "    bankrupt, you exit back to the BBS.  You may Re-enter the Door but you", 11},
    {16, "    start all over with $250. If you do not go bankrupt your score will", 11},
    {17, "    be carried over except for the first of the month.  Scores reset on", 11},
    {18, "    a monthly basis to give everyone a fair chance, and so that one person", 11},
    {19, "    won't always be King of the Hill.", 11},
};

const std::vector<PageRow> kPageTwo = {
    {2, "     When you set your point, a gambler or two may choose to put a sidebet", 10},
    {3, "  on whether or not you make your point. You have the option of `covering'", 10},
    {4, "  the bets, which means you put part of the money you currently have toward", 10},
    {5, "  the sidebets. If you win you get your bet plus the money from the sidebets.", 10},
    {6, "  If you lose, you not only lose your bet but also the money you paid to cover ", 10},
    {7, "  the sidebets. You must bet at least half of your account on the last roll.", 10},
};

// What a caller without ANSI receives for a page: the status line's row of blanks after
// the clear screen, the rows, then the prompt to press ENTER.
std::string PlainPage(const std::vector<PageRow>& rows, int pressEnterRow) {
    // This line is not counted as a row. For page one, row 1 then adds one bare line end before
    // the title in row 2, and after the text in row 19 row 20 adds another before the prompt in
    // row 21.
    std::string bytes = std::string(79, ' ') + "\r\n";
    int row = 1;
    for (const PageRow& line : rows) {
        for (; row < line.row; ++row) bytes += "\r\n";
        bytes += line.text + "\r\n";
        ++row;
    }
    for (; row < pressEnterRow; ++row) bytes += "\r\n";
    return bytes + kPressEnterRow + "\r\n";
}

// Checks the rows left out as well as those listed, so text left over from an earlier screen
// fails. Texts are compared from column 1, with their indent.
void ExpectPage(const ScreenModel& screen, const std::vector<PageRow>& rows, int pressEnterRow) {
    int row = 1;
    for (const PageRow& line : rows) {
        for (; row < line.row; ++row) EXPECT_EQ(Trimmed(screen, row), "") << "row " << row;
        ExpectCells(screen, line.row, 1, line.text, line.colour);
        ++row;
    }
    for (; row < pressEnterRow; ++row) EXPECT_EQ(Trimmed(screen, row), "") << "row " << row;
    EXPECT_EQ(Trimmed(screen, pressEnterRow), kPressEnterRow);
}

TEST_F(ScreenTest, TheInstructionsShowBothPagesExactly) {
    StartRemoteVisit(false, "60");
    door.session.playsPerDay = "1";
    AnswerAt(1, "I\r");
    const Waiting& pageOne = AnswerAt(3, "\r");
    const Waiting& pageTwo = AnswerAt(5, "\r");
    AnswerAt(7, "Q\r");
    AnswerAt(8, "\r");
    EXPECT_EQ(RunToEnd([&] { MainMenu(door); }), ExitStatus::kReturned);

    // Each page's bytes start with the line end of the answer before it.
    EXPECT_EQ(Escaped(pageOne.sent), Escaped("I\r\n" + PlainPage(kPageOne, 21)));
    // Only a bare line end comes first here, as page one was answered with ENTER alone, while the
    // menu's answer also echoed its I. Neither record repeats the bytes sent before the previous
    // answer.
    EXPECT_EQ(Escaped(pageTwo.sent), Escaped("\r\n" + PlainPage(kPageTwo, 9)));
    ExpectPage(pageOne.screen, kPageOne, 21);
    ExpectPage(pageTwo.screen, kPageTwo, 9);
}

TEST_F(ScreenTest, TheInstructionsShowThePlaysPerDayAsConfigured) {
    StartRemoteVisit(false, "60");
    door.session.playsPerDay = "12";
    const Waiting& page = AnswerAt(1, "\r");
    AnswerAt(3, "\r");
    // Called without the menu, so page one is the first wait and its answer is queued at 1, not at
    // 3 as in the test above.
    ShowInstructions(door);
    EXPECT_EQ(Trimmed(page.screen, 14), "          You have 12 play(s) per day, up to 25 rolls per play. If you go");
}

TEST_F(ScreenTest, AfterTheInstructionsTheMenuIsDrawnFromAClearedScreen) {
    StartRemoteVisit(true, "60");
    door.session.playsPerDay = "1";
    const Waiting& first = AnswerAt(1, "i\r");
    AnswerAt(3, "\r");
    AnswerAt(5, "\r");
    const Waiting& again = AnswerAt(7, "Q\r");
    AnswerAt(8, "\r");
    EXPECT_EQ(RunToEnd([&] { MainMenu(door); }), ExitStatus::kReturned);

    // Four bytes clear the screen and three send the cursor home. The comparison below builds on
    // this: the menu drawn again starts from an empty screen, whatever page two left there.
    ASSERT_EQ(first.sent.substr(0, 7), "\x1b[2J\x1b[H");
    // The extra line end is the echo of the ENTER that closed page two.
    EXPECT_EQ(Escaped(again.sent), Escaped("\r\n" + first.sent));
    ExpectMenuScreen(again.screen);
    // Cell for cell the same screen, but for the minutes left, which the clock moved on.
    for (int row = 1; row <= ScreenModel::kRows; ++row) {
        for (int column = 1; column <= ScreenModel::kColumns; ++column) {
            // Skips only the end of row 24, from column 76 on; the rest of that row must still
            // match.
            if (row == 24 && column >= 76) continue;
            EXPECT_EQ(again.screen.At(row, column).glyph, first.screen.At(row, column).glyph) << row << "," << column;
            EXPECT_EQ(again.screen.At(row, column).colour, first.screen.At(row, column).colour) << row << "," << column;
        }
    }
}

}  // namespace
}  // namespace craps::testing
