// A name that holds terminal commands, from the drop file and from the files of older
// copies of the door, through a whole visit: nothing of it acts on any terminal that is
// shown the scoreboards, the sysop's screen, standard error or the visit log.
#include <gtest/gtest.h>

#include <string>

#include "game/player_record.h"
#include "game/scoreboard.h"
#include "startup/entry.h"
#include "terminal/visit_record.h"
#include "tests/support/door_fixture.h"

namespace craps::testing {
namespace {

// The caller's name as a BBS that takes any name passes it on: a clipboard write (OSC 52,
// ended by BEL), two backspaces and a clear screen.
const std::string kHostileName = "Eve\x1b]52;c;ZWNobyBwd25lZA==\x07\b\b\x1b[2J";
const std::string kShownName = "Eve^[]52;c;ZWNobyBwd25lZA==^G^H^H^[[2J";

// The control bytes of a text other than those its kind of file is allowed.
std::string ControlsIn(const std::string& text, const std::string& allowed) {
    std::string found;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if ((byte < 32 || byte == 127) && allowed.find(c) == std::string::npos) found += c;
    }
    return found;
}

// The ANSI scoreboard's escape sequences are the door's colours, clear and home only:
// ESC [ digits and semicolons, then m, J or H.
bool OnlyTheBoardsOwnSequences(const std::string& board) {
    for (std::size_t at = board.find('\x1b'); at != std::string::npos; at = board.find('\x1b', at + 1)) {
        std::size_t end = at + 1;
        if (end >= board.size() || board[end] != '[') return false;
        while (++end < board.size() && (IsDigit(board[end]) || board[end] == ';')) {
        }
        if (end >= board.size() || std::string("mJH").find(board[end]) == std::string::npos) return false;
    }
    return true;
}

TEST_F(DoorTest, AHostileNameActsOnNoTerminalThroughAWholeVisit) {
    platform.clock.Set(1991, 3, 15, 10, 0, 0);
    dir.Write("craps.cfg",
              "The Pit BBS\r\nJohn\r\nSysop\r\nDOOR.SYS\r\nDOOR.SYS\r\nSCORES.TXT\r\nSCORES.ANS\r\n3\r\nNO\r\n");
    std::string dropFile = "COM1:\r\n2400\r\n8\r\n";
    for (int line = 4; line <= 9; ++line) dropFile += "\r\n";
    dropFile += kHostileName + "\r\n";
    for (int line = 11; line <= 18; ++line) dropFile += "\r\n";
    dropFile += "30\r\nNG\r\n";
    dir.Write("DOOR.SYS", dropFile);
    // What older copies of the door left: a record and a champion as raw as their drop
    // files gave them.
    dir.Write(kPlayerFile, EncodeRecord(PlayerRecord{"Mal\x1b[5m\x07", "03-10-1991", 1, " 5000"}));
    dir.Write(kChampionFile, "Trudy\x1b]0;owned\x07\r\n");

    // Plain text, the title, Quit at the menu, and ENTER under the scoreboard.
    platform.CallerTypes("n\r", 1);
    platform.CallerTypes("\r", 5);
    platform.CallerTypes("q\r", 10);
    platform.CallerTypes("\r", 20);
    EXPECT_EQ(RunToEnd([&] { RunDoor(door, "craps.cfg"); }), ExitStatus::kReturned);

    const std::string shownKey = FitField(kShownName, kNameWidth);
    for (const char* board : {"SCORES.TXT", "SCORES.ANS"}) {
        std::string bytes = dir.Read(board);
        EXPECT_NE(bytes.find(shownKey), std::string::npos) << board << ":\n" << bytes;
        EXPECT_NE(bytes.find("Mal^[[5m^G"), std::string::npos) << board;
        EXPECT_NE(bytes.find("Last Month's Champ: " + std::string(board[7] == 'A' ? "\x1b[1;32m" : "") +
                             "Trudy^[]0;owned^G"),
                  std::string::npos)
            << board << ":\n" << bytes;
    }
    EXPECT_EQ(ControlsIn(dir.Read("SCORES.TXT"), "\r\n"), "");
    EXPECT_EQ(ControlsIn(dir.Read("SCORES.ANS"), "\r\n\x1b"), "");
    EXPECT_TRUE(OnlyTheBoardsOwnSequences(dir.Read("SCORES.ANS")));
    // The player is filed under the printable name, at its 30 bytes.
    std::string players = dir.Read(kPlayerFile);
    ASSERT_EQ(players.size(), 2 * kRecordLength);
    EXPECT_EQ(players.substr(kRecordLength, kNameWidth), shownKey);

    // A plain caller is sent no control byte but line ends; the sysop's screen shows the
    // name on the status line as it was made printable.
    EXPECT_EQ(ControlsIn(platform.line.sent, "\r\n"), "");
    EXPECT_EQ(screen().RowText(24, 2, 31), shownKey);
    int boardRows = 0;
    for (int row = 1; row <= 23; ++row) {
        std::string text = screen().RowText(row);
        boardRows += text.find("Eve^[]52;c;") != std::string::npos || text.find("Mal^[[5m^G") != std::string::npos;
    }
    EXPECT_EQ(boardRows, 2) << "the scoreboard as the sysop saw it";
    // Standard error and the visit log: printable, the log's tabs and line end its own.
    ASSERT_FALSE(platform.warnings.empty());
    for (const std::string& warning : platform.warnings) EXPECT_EQ(ControlsIn(warning, ""), "") << warning;
    EXPECT_NE(platform.warnings.back().find("Eve^[]52;c;"), std::string::npos) << platform.warnings.back();
    std::string log = dir.Read(kVisitLog);
    EXPECT_EQ(ControlsIn(log, "\t\n"), "") << log;
    EXPECT_NE(log.find("\tEve^[]52;c;"), std::string::npos) << log;
}

}  // namespace
}  // namespace craps::testing
