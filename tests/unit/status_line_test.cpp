/*
 * Checks the two rows at the foot of the door's 80-column screen, 24 and 25, cell by cell. Each
 * test starts a local or remote visit through the fixture, changes the door's session where it
 * needs to, calls DrawStatusLine and reads the screen back. The start has to come first and the
 * draw after the changes, since the row is built from what the session holds at that moment.
 */
#include <gtest/gtest.h>

#include "terminal/status_line.h"
#include "tests/support/door_fixture.h"

namespace craps {
namespace {

using testing::DoorTest;

class StatusLineTest : public DoorTest {};

TEST_F(StatusLineTest, FieldsStandAtTheirColumns) {
    const struct {
        std::string name;
        int titleColumn;
    } cases[] = {
        {"Sysop", 29},
        {std::string(27, 'N'), 29},                   // ends at column 28: no blank between
        {"Jane Caller" + std::string(19, ' '), 33},   // held padded to 30 after the lookup
    };
    for (const auto& c : cases) {
        StartLocalVisit();
        door.session.callerName = c.name;
        DrawStatusLine(door);
        EXPECT_EQ(screen().RowText(24, 2, 1 + static_cast<int>(c.name.size())), c.name);
        // The title is 20 characters, so it runs from titleColumn to titleColumn + 19. A
        // 30-character name fills columns 2 to 31, which pushes the title from 29 to 33.
        EXPECT_EQ(screen().RowText(24, c.titleColumn, c.titleColumn + 19), "VORMISTADE CRAPS 3.0") << c.name;
        EXPECT_EQ(screen().At(24, c.titleColumn - 1).glyph, c.titleColumn == 29 && c.name.size() == 27 ? 'N' : ' ');
        EXPECT_EQ(screen().RowText(24, 60, 66), "(Local)");
        EXPECT_EQ(screen().RowText(24, 76, 80), " 998 ");
    }
    EXPECT_EQ(screen().RowText(25, 1, 80), " [ALT-D]=Drop to DOS   [F10]=Return to BBS      [F7]=Chat" + std::string(23, ' '));
    for (int row : {24, 25})
        for (int column = 1; column <= 80; ++column)
            ASSERT_EQ(screen().At(row, column).colour, 0x1F) << row << "," << column;
}

TEST_F(StatusLineTest, ANameOrSpeedTooLongForTheRowIsCut) {
    StartLocalVisit();
    door.session.callerName = std::string(70, 'N');
    door.session.baudText = std::string(30, '9');
    DrawStatusLine(door);
    // The pieces add up to 80: the name is cut to columns 2 to 37, the title stands at 39 to 58,
    // the speed is cut to 14 digits at 61 to 74, and the minutes keep 76 to 80.
    EXPECT_EQ(screen().RowText(24, 1, 80), " " + std::string(36, 'N') + " VORMISTADE CRAPS 3.0 (" +
                                               std::string(14, '9') + ") 998 ");
    EXPECT_EQ(screen().RowText(25, 2, 20), "[ALT-D]=Drop to DOS");
}

TEST_F(StatusLineTest, TheTextWindowIsClearedAndTheCallerGetsOneRowOfBlanks) {
    StartRemoteVisit(/*ansi=*/true);
    screen().MoveTo(10, 5);
    screen().Write("old text");
    DrawStatusLine(door);
    EXPECT_EQ(screen().RowText(10, 5, 12), std::string(8, ' '));
    // This is all that was sent, so nothing of rows 24 and 25 goes to the caller.
    EXPECT_EQ(TakeSent(), "\x1b[33;40m" + std::string(79, ' ') + "\r\n");
    EXPECT_EQ(screen().Row(), 1);
    EXPECT_EQ(screen().Column(), 1);
    EXPECT_TRUE(screen().CursorVisible());
    // With the window ending at row 23, scrolling text leaves the two status rows alone.
    EXPECT_EQ(screen().WindowBottom(), 23);
    EXPECT_EQ(screen().RowText(24, 60, 65), "(2400)");
    EXPECT_EQ(screen().RowText(24, 76, 79), " 29 ");
}

// Row 25 shows a remote caller's terminal after the legend, to the row's end; a local visit
// has blanks there. Written again later, it leaves the cursor, colour and window be.
TEST_F(StatusLineTest, TheLegendRowShowsTheCallersScreensCharacterSetAndSize) {
    const struct {
        bool remote, plain, utf8;
        int columns, rows;
        const char* shown;  // columns 62 to 80
    } cases[] = {
        {true, false, false, 80, 25, "full CP437 80x25"},
        {true, true, true, 40, 20, "plain UTF-8 40x20"},
        {true, false, true, 132, 0, "full UTF-8 132x?"},
        {true, false, false, 0, 0, "full CP437 ?x?"},
        {true, true, true, 999, 999, "plain UTF-8 999x999"},
        {false, true, true, 40, 20, ""},
    };
    for (const auto& c : cases) {
        // One door serves all the cases, and the last, a local visit, follows five remote ones.
        door.session = DoorSession{};
        door.terminal = TerminalState{};
        door.portOpen = false;
        if (c.remote)
            StartRemoteVisit();
        else
            StartLocalVisit();
        door.session.plainScreens = c.plain;
        door.terminal.utf8Caller = c.utf8;
        door.session.screenColumns = c.columns;
        door.session.screenRows = c.rows;
        DrawStatusLine(door);
        std::string shown = c.shown;
        // Padding to 19 covers columns 62 to 80. "plain UTF-8 999x999" is exactly 19 long, the
        // widest case here; a size of 0 shows as "?".
        shown.resize(19, ' ');
        EXPECT_EQ(screen().RowText(25, 49, 80), "[F7]=Chat    " + shown) << c.shown;
        for (int column = 1; column <= 80; ++column) ASSERT_EQ(screen().At(25, column).colour, 0x1F) << column;

        // Known later: written again where it stands.
        door.session.screenColumns = 60;
        // The new text is shorter than 999x999 was, so its last two cells must be blanked.
        door.session.screenRows = 30;
        // Colour and position differ from what DrawStatusLine leaves, so a failure to restore them
        // shows.
        screen().SetColour(14, 0);
        screen().MoveTo(7, 9);
        ShowCallersTerminal(door);
        shown = c.remote ? std::string(c.plain ? "plain " : "full ") + (c.utf8 ? "UTF-8" : "CP437") + " 60x30" : "";
        shown.resize(19, ' ');
        EXPECT_EQ(screen().RowText(25, 62, 80), shown) << c.shown;
        EXPECT_EQ(screen().Row(), 7);
        EXPECT_EQ(screen().Column(), 9);
        EXPECT_EQ(screen().Foreground(), 14);
        EXPECT_EQ(screen().Background(), 0);
        EXPECT_EQ(screen().WindowBottom(), 23);
        EXPECT_TRUE(screen().CursorVisible());
    }
}

}  // namespace
}  // namespace craps
