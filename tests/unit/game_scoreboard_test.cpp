/*
 * Checks the monthly hand-over of the player file, the ranking of the top five, and the scoreboard
 * as files, as bytes sent to the caller and as the sysop's local screen. A test files player
 * records, runs the steps of a visit on a Door with a fake platform, and compares what is left.
 * The order matters: the clock is set before MonthlyHandOver, which decides whether the old
 * records go, and the player is looked up after it. Keys are queued before the call that waits for
 * them.
 */
#include <gtest/gtest.h>

#include "common/numbers.h"
#include "game/month_hand_over.h"
#include "game/scoreboard.h"
#include "startup/configuration.h"
#include "terminal/colour.h"
#include "terminal/time_limit.h"
#include "tests/support/game_fixture.h"

namespace craps::testing {
namespace {

using namespace std::string_literals;

const std::string E = "\x1b";
std::string Blanks(std::size_t n) { return std::string(n, ' '); }
// 0xC4 is the horizontal line of the PC character set, code page 437.
std::string Rule(std::size_t n) { return std::string(n, '\xC4'); }
// Pads on the right to the 30 columns of a name. A name longer than 30 would make the unsigned
// subtraction wrap, so only shorter ones may be passed.
std::string Name(const std::string& name) { return name + Blanks(30 - name.size()); }
// Aligns to the right in 15 columns: "250" gets twelve blanks before it. The same limit holds, at
// most 15 characters.
std::string Score(const std::string& digits) { return Blanks(15 - digits.size()) + digits; }

// All records are dated March 1991 and only the clock changes. March 1992 must hand over as well,
// so comparing the month without the year would fail. The champion is the largest bank by value,
// the first in the file on a tie, and an empty line if nobody has more than zero.
TEST_F(GameTest, HandOverInANewMonth) {
    const struct {
        const char* name;
        int year, month;
        std::vector<std::pair<const char*, const char*>> players;  // name and bank, dated March 1991
        bool scoreboards;
        bool handedOver;
        std::string champion;
    } cases[] = {
        {"April of a March file", 1991, 4, {{"Ann", " 500"}, {"Bob", " 800"}, {"Cyd", "0"}}, true, true, Name("Bob")},
        {"scoreboards missing", 1991, 4, {{"Ann", " 500"}, {"Bob", " 800"}}, false, true, Name("Bob")},
        {"ties go to the first", 1991, 5, {{"Ann", " 500"}, {"Bob", " 500"}}, true, true, Name("Ann")},
        {"everybody broke", 1991, 4, {{"Ann", "0"}, {"Bob", "0"}}, true, true, ""},
        {"a large bank by value", 1991, 4, {{"Ann", " 9999999"}, {"Bob", " 1.234568E+07"}}, true, true, Name("Bob")},
        {"same month", 1991, 3, {{"Ann", " 500"}}, true, false, ""},
        {"March of a later year", 1992, 3, {{"Ann", " 500"}}, true, true, Name("Ann")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new node for each case keeps the files and the door's state of one case out of the
        // next.
        Node node;
        node.platform.clock.Set(c.year, c.month, 2, 9, 0, 0);
        node.door.session.callerName = "Jane Caller";
        node.door.session.ansiScoreboardFile = kAnsiBoard;
        node.door.session.plainScoreboardFile = kPlainBoard;
        std::string file;
        for (const auto& [name, bank] : c.players) file += EncodeRecord({name, "03-31-1991", 1, bank});
        node.dir.Write(kPlayerFile, file);
        node.dir.Write(kChampionFile, "Old Champ\r\n");
        if (c.scoreboards) {
            node.dir.Write(kAnsiBoard, "old");
            node.dir.Write(kPlainBoard, "old");
        }

        MonthlyHandOver(node.door);
        // The flag stays false even when the hand-over has just emptied the file: it had records
        // when the hand-over came to it.
        EXPECT_FALSE(node.door.playerFileEmpty);
        if (c.handedOver) {
            EXPECT_EQ(node.dir.Read(kChampionFile), c.champion + "\r\n");
            EXPECT_EQ(node.dir.Read(kPlayerFile), "");
            EXPECT_FALSE(node.dir.Exists(kAnsiBoard));
            EXPECT_FALSE(node.dir.Exists(kPlainBoard));
        } else {
            EXPECT_EQ(node.dir.Read(kChampionFile), "Old Champ\r\n");
            EXPECT_EQ(node.dir.Read(kPlayerFile), file);
            EXPECT_TRUE(node.dir.Exists(kAnsiBoard));
        }

        // After a hand-over the caller becomes record 1 of the emptied file. In the same month the
        // one player filed stays, so the caller is added as record 2. Either way a new player
        // starts with 250.
        FindOrCreatePlayer(node.door);
        EXPECT_EQ(node.door.play.recordNumber, c.handedOver ? 1 : static_cast<long>(c.players.size()) + 1);
        EXPECT_EQ(node.door.play.bank, 250);
    }
}

// The test files no player, yet the player file must exist afterwards. Without a record there is
// no winner, so no champion file may appear.
TEST_F(GameTest, HandOverOfAnEmptyFileSkipsTheLookup) {
    StartCaller();
    MonthlyHandOver(door);
    EXPECT_TRUE(door.playerFileEmpty);
    EXPECT_TRUE(dir.Exists(kPlayerFile));
    EXPECT_FALSE(dir.Exists(kChampionFile));
}

// In the second case 1.234568E+07 is 12345680 and beats 9999999, though its text would sort lower.
// Banks of zero or less never take a place from Computer, while 0.5 does. An equal bank goes below
// the earlier one: with five sevens and then an 8, the 8 comes first and the fifth seven drops
// out.
TEST(TopFive, RanksByTheValueOfTheBank) {
    const struct {
        std::vector<const char*> banks;  // of players P1, P2, ... in file order
        std::vector<int> places;         // the player at each place, 0 for Computer
    } cases[] = {
        {{" 500", " 800", " 500", " 100"}, {2, 1, 3, 4, 0}},
        {{" 9999999", " 1.234568E+07", " 25000"}, {2, 1, 3, 0, 0}},
        {{"0", " 0", "-5", " 0.5"}, {4, 0, 0, 0, 0}},
        {{" 1", " 2", " 3", " 4", " 5", " 6"}, {6, 5, 4, 3, 2}},
        {{" 7", " 7", " 7", " 7", " 7", " 8"}, {6, 1, 2, 3, 4}},
        {{}, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        TopFive top = EmptyTopFive();
        for (std::size_t i = 0; i < c.banks.size(); ++i)
            PlaceInTopFive(top, PlayerRecord{PlayerKey("P" + std::to_string(i + 1)), "03-15-1991", 0, c.banks[i]});
        for (std::size_t place = 0; place < 5; ++place) {
            int player = c.places[place];
            // Players count from 1 in file order, so player 2 has the bank at index 1. The score
            // is expected as the very text filed, leading blank included, and a free place holds
            // "0" without a blank.
            std::string expected = player == 0 ? "Computer" : PlayerKey("P" + std::to_string(player));
            EXPECT_EQ(top.name[place], expected) << "place " << place + 1 << " of case " << &c - cases;
            if (player == 0) EXPECT_EQ(top.score[place], "0");
            else EXPECT_EQ(top.score[place], c.banks[player - 1]);
        }
    }
}

// Three records cover the cases of a place: Cyd's exponent form ranks first, Ann's leading blank
// is gone in the right-aligned score, and Bob's zero leaves his place to Computer. Only the first
// line of the champion file is shown, while the file itself must stay as it was.
TEST_F(GameTest, ScoreboardFilesByteForByte) {
    StartCaller();
    FilePlayer("Ann", " 262.5");
    FilePlayer("Bob", "0");
    FilePlayer("Cyd", " 1.234568E+07");
    dir.Write(kChampionFile, Name("Zed") + "\r\nsecond line\r\n");
    EXPECT_EQ(ReadTopFive(door).name[0], PlayerKey("Cyd"));
    WriteScoreboardFiles(door, ReadTopFive(door));

    // Only the label of the first place is bright red (1;31); the others are bright white (1;37).
    // A row is 13 blanks, a label of 4, the name's 30, 5 blanks and the score's 15, so scores end
    // in column 67.
    std::string ansi = E + "[2J" + E + "[H\r\n"s + " \r\n" + Blanks(10) + E + "[1;37m" + Rule(8) + E + "[1;31m" +
                       " VORMISTADE CRAPS SCOREBOARD" + E + "[1;37m" + " " + Rule(12) + "\r\n" + " \r\n" + E +
                       "[1;32m" + Blanks(13) + "NAME" + Blanks(40) + E + "[1;31m" + "SCORE\r\n" + E + "[1;37m" +
                       Blanks(11) + Rule(60) + "\r\n" + E + "[1;31m" + Blanks(13) + "#1) " + E + "[1;36m" +
                       Name("Cyd") + Blanks(5) + E + "[1;33m" + Score("1.234568E+07") + "\r\n" + E + "[1;37m" +
                       Blanks(13) + "#2) " + E + "[1;36m" + Name("Ann") + Blanks(5) + E + "[1;33m" +
                       Score("262.5") + "\r\n";
    for (const char* place : {"#3) ", "#4) ", "#5) "})
        ansi += E + "[1;37m" + Blanks(13) + place + E + "[1;36m" + Name("Computer") + Blanks(5) + E + "[1;33m" +
                Score("0") + "\r\n";
    ansi += " \r\n" + E + "[1;33m" + Blanks(13) + "Last Month's Champ: " + E + "[1;32m" + Name("Zed") + "\r\n \r\n";
    EXPECT_EQ(dir.Read(kAnsiBoard), ansi);

    // The plain board is not the ANSI one with its colours removed: the rules are 7, 11 and 58
    // long instead of 8, 12 and 60, and NAME stands two columns further right.
    std::string plain = " \r\n \r\n" + Blanks(10) + Rule(7) + " VORMISTADE CRAPS SCOREBOARD " + Rule(11) + "\r\n" +
                        " \r\n" + Blanks(15) + "NAME" + Blanks(40) + "SCORE\r\n" + Blanks(11) + Rule(58) + "\r\n" +
                        Blanks(13) + "#1) " + Name("Cyd") + Blanks(5) + Score("1.234568E+07") + "\r\n" + Blanks(13) +
                        "#2) " + Name("Ann") + Blanks(5) + Score("262.5") + "\r\n";
    for (const char* place : {"#3) ", "#4) ", "#5) "})
        plain += Blanks(13) + place + Name("Computer") + Blanks(5) + Score("0") + "\r\n";
    plain += " \r\n" + Blanks(13) + "Last Month's Champ: " + Name("Zed") + "\r\n \r\n";
    EXPECT_EQ(dir.Read(kPlainBoard), plain);
    EXPECT_EQ(dir.Read(kChampionFile), Name("Zed") + "\r\nsecond line\r\n") << "a named champion stays";
}

TEST_F(GameTest, FirstVisitEverCreatesTheChampionAndTopsTheBoard) {
    StartCaller(true);
    MonthlyHandOver(door);
    EnterGame();
    // Enter is queued first because the closing waits for it. CloseVisit ends the visit instead of
    // returning to its caller, so RunToEnd catches the exit status.
    platform.CallerTypes("\r");
    EXPECT_EQ(RunToEnd([&] { CloseVisit(door); }), ExitStatus::kReturned);
    // This placeholder is written without padding, unlike a player's name, which fills 30 columns.
    EXPECT_EQ(dir.Read(kChampionFile), "Computer\r\n");
    std::string plain = dir.Read(kPlainBoard);
    EXPECT_NE(plain.find("#1) " + Name("Jane Caller") + Blanks(5) + Score("250")), std::string::npos);
    EXPECT_NE(plain.find("#2) " + Name("Computer") + Blanks(5) + Score("0")), std::string::npos);
    EXPECT_NE(plain.find("Last Month's Champ: Computer\r\n"), std::string::npos);

    // The ANSI file homes the cursor after its clear, and the ANSI caller got it with each
    // line ended by CR, LF and CR, then the bank.
    std::string sent = TakeSent();
    std::string ansi = dir.Read(kAnsiBoard);
    EXPECT_EQ(ansi.find("\x1b[2J\x1b[H\r\n"), 0u);
    std::string expected;
    // Turns each CR LF of the file into CR LF CR, so "ab" CR LF becomes "ab" CR LF CR. The loop
    // needs the last line to end in CR LF too: then the position lands exactly on the file's size
    // and the loop stops.
    for (std::size_t at = 0; at < ansi.size();) {
        std::size_t end = ansi.find("\r\n", at);
        expected += ansi.substr(at, end - at) + "\r\n\r";
        at = end + 2;
    }
    std::size_t board = sent.find(expected);
    ASSERT_NE(board, std::string::npos) << sent;
    EXPECT_LT(board, sent.find("YOU HAVE $"));
    EXPECT_NE(sent.find("Now Returning to BBS"), std::string::npos);

    // The sysop saw the ANSI file on the local screen through the console's own interpreter.
    EXPECT_EQ(screen().RowText(3, 11, 18), Rule(8));
    // The screen holds PC colours, where red and blue have swapped numbers compared with ANSI:
    // 1;31 is red 4 plus 8 for bright, 12. In the same way 1;36 gives 11, 1;33 gives 14 and 1;37
    // gives 15.
    EXPECT_EQ(screen().At(3, 11).colour, 15);
    EXPECT_EQ(screen().RowText(3, 20, 46), "VORMISTADE CRAPS SCOREBOARD");
    EXPECT_EQ(screen().At(3, 20).colour, 12);
    // Rows and columns count from 1. The line end after the clear uses up row 1, so the title is
    // on row 3, the first place on row 7 and the champion on row 13.
    EXPECT_EQ(screen().RowText(7, 14, 17), "#1) ");
    EXPECT_EQ(screen().At(7, 14).colour, 12);
    EXPECT_EQ(screen().At(7, 18).colour, 11);
    EXPECT_EQ(screen().RowText(7, 53, 67), Score("250"));
    EXPECT_EQ(screen().At(7, 67).colour, 14);
    EXPECT_EQ(screen().At(8, 14).colour, 15);
    EXPECT_EQ(screen().RowText(13, 14, 41), "Last Month's Champ: Computer");
    EXPECT_EQ(screen().RowText(15, 1, 14), "YOU HAVE $ 250");
    EXPECT_NE(screen().RowText(24).find("Jane Caller"), std::string::npos) << "the status rows stay";
}

// Before any visit of the month has ended there is no scoreboard file, or an empty one
// that the hand-over left: the caller who looks is shown the board of the player file.
TEST_F(GameTest, ViewingBeforeAnyScoreboardShowsTheBoardOfThePlayerFile) {
    for (bool ansi : {false, true}) {
        SCOPED_TRACE(ansi ? "ANSI, the first visit of a month" : "plain, a new door");
        Node node;
        FakePlatform& p = node.platform;
        Door& visit = node.door;
        p.clock.Set(1991, 3, 15, 10, 0, 0);
        // The visit runs on its own node, so the fixture's session is copied and then each setting
        // the test depends on is set by hand.
        visit.session = door.session;
        visit.session.callerName = "Jane Caller";
        visit.session.isLocal = false;
        visit.session.useAnsi = ansi;
        visit.session.minutesLeft = "30";
        visit.session.ansiScoreboardFile = kAnsiBoard;
        visit.session.plainScoreboardFile = kPlainBoard;
        p.line.Open("COM1:2400,N,8,1,CS,DS,CD");
        visit.portOpen = true;
        // Zed's record is from February and the clock says March, so the hand-over makes him
        // champion. The plain run has no player file, and its champion is Computer.
        if (ansi) {
            // Last month's file and its boards: the hand-over empties them.
            node.dir.Write(kPlayerFile, EncodeRecord({PlayerKey("Zed"), "02-27-1991", 1, " 900"}));
            node.dir.Write(kAnsiBoard, "last month's board\r\n");
            node.dir.Write(kPlainBoard, "last month's board\r\n");
            EnableAnsi(visit);
        }
        StartTimeLimit(visit);
        MonthlyHandOver(visit);
        FindOrCreatePlayer(visit);
        ApplyDailyLimit(visit);
        // Drops what the preparation sent, so that the searches below see only the output of
        // ShowScoreboard.
        p.line.sent.clear();
        p.CallerTypes("\r");
        EXPECT_EQ(RunToEnd([&] { ShowScoreboard(visit); }), std::nullopt) << "no error ends the visit";
        std::string sent = p.line.sent;
        std::size_t place = sent.find("#1) ");
        ASSERT_NE(place, std::string::npos) << sent;
        EXPECT_NE(sent.find(Name("Jane Caller"), place), std::string::npos);
        EXPECT_NE(sent.find(Score("250"), place), std::string::npos);
        EXPECT_NE(sent.find("#5) "), std::string::npos);
        // In ANSI a colour change stands between name and score, so the expected text has to
        // include it.
        EXPECT_NE(sent.find(Name("Computer") + Blanks(5) + (ansi ? E + "[1;33m" : ""s) + Score("0")), std::string::npos);
        EXPECT_NE(sent.find(std::string("Last Month's Champ: ") + (ansi ? E + "[1;32m" + Name("Zed") : "Computer")),
                  std::string::npos)
            << sent;
        EXPECT_LT(place, sent.find("YOU HAVE $ 250\r\n"));
        EXPECT_EQ(node.door.screen().RowText(7, 14, 20), "#1) Jan") << "the sysop sees it too";
        EXPECT_EQ(node.dir.Read(kPlainBoard), "") << "the files wait for the closing";
    }
}

// The two files differ so that their readers can be told apart: the caller without ANSI is sent
// the plain one, while the local screen shows the ANSI one. The last plain line has no line end
// and must be sent with one, or the bank would run on behind it.
TEST_F(GameTest, PlainCallerGetsThePlainFile) {
    StartCaller(false);
    dir.Write(kAnsiBoard, E + "[2J\r\nansi\r\n");
    dir.Write(kPlainBoard, " \r\nplain one\r\nlast without line end");
    door.play.bank = 262.5f;
    platform.CallerTypes("\r");
    ShowScoreboard(door);
    // Position 0 means that nothing is sent ahead of the board.
    EXPECT_EQ(TakeSent().find(" \r\n\rplain one\r\n\rlast without line end\r\n\rYOU HAVE $ 262.5\r\n"), 0u);
    EXPECT_EQ(screen().RowText(2, 1, 4), "ansi");
}

TEST_F(GameTest, LocalVisitSendsNothingToThePort) {
    StartCaller(true);
    door.session.isLocal = true;
    FilePlayer("Ann", " 900");
    EnterGame();
    // The key comes from the local keyboard, since a local visit has no caller on the line.
    platform.TypeLocal("\r");
    EXPECT_EQ(RunToEnd([&] { CloseVisit(door); }), ExitStatus::kReturned);
    EXPECT_EQ(platform.line.sent, "");
    EXPECT_EQ(screen().RowText(7, 14, 20), "#1) Ann");
    EXPECT_EQ(screen().RowText(15, 1, 14), "YOU HAVE $ 250");
    EXPECT_NE(screen().RowText(17).find("Press [ENTER] to continue"), std::string::npos);
}

TEST_F(GameTest, LocalTestVisitShowsTheScoreboardWithoutWritingOne) {
    platform.clock.Set(1991, 4, 1, 9, 0, 0);
    StartLocalVisit();
    FilePlayer("Ann", " 900", "03-20-1991");
    FilePlayer("Bob", " 300", "03-20-1991");
    MonthlyHandOver(door);
    ASSERT_EQ(dir.Read(kChampionFile), Name("Ann") + "\r\n");
    // Cyd is filed after the hand-over, so he lands in the emptied April file. Ann and Bob are
    // gone from it by then, which leaves Ann only as last month's champion.
    FilePlayer("Cyd", " 700", "04-01-1991");
    EnterGame();
    platform.TypeLocal("\r");
    EXPECT_EQ(RunToEnd([&] { CloseVisit(door); }), ExitStatus::kReturned);
    EXPECT_EQ(screen().RowText(3, 20, 46), "VORMISTADE CRAPS SCOREBOARD");
    EXPECT_EQ(screen().RowText(7, 14, 20), "#1) Cyd");
    // The local player's starting 250 ranks below Cyd's 700.
    EXPECT_EQ(screen().RowText(8, 14, 20), "#2) Sys");
    EXPECT_EQ(screen().RowText(13, 14, 36), "Last Month's Champ: Ann");
    EXPECT_EQ(screen().RowText(15, 1, 14), "YOU HAVE $ 250");
    // Counts every entry of the directory, so a scoreboard written under whatever name would show
    // up as a fourth.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 3u) << "only the player file, the champion file and the month's archive";
    EXPECT_TRUE(dir.Exists("CRAPSUSR.1991-03"));
}

// The folder does not exist, so the ANSI board cannot be created. The visit must then end as a
// failure, with the message sent to the caller and door.ERR left behind.
TEST_F(GameTest, UnwritableScoreboardGoesToTheErrorHandler) {
    StartCaller();
    door.session.ansiScoreboardFile = "no/such/folder/SCORES.ANS";
    EnterGame();
    EXPECT_EQ(RunToEnd([&] { CloseVisit(door); }), ExitStatus::kFailure);
    EXPECT_NE(TakeSent().find("File not found"), std::string::npos);
    EXPECT_TRUE(dir.Exists("door.ERR"));
}

}  // namespace
}  // namespace craps::testing
