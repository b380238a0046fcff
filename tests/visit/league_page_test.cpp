// The league table as the second page of View High Scores.
#include <gtest/gtest.h>

#include <string>

#include "game/player_file.h"
#include "startup/main_menu.h"
#include "tests/support/screen_fixtures.h"

namespace craps::testing {
namespace {

// A complete league set-up. The test of a wrong one writes only the league and hub lines, and
// expects the report to name the missing bbs line.
constexpr const char* kConfig =
    "league Test League\nbbs North BBS\naddress 21:1/101\nhub 21:1/100\noutbound /tmp/out\ninbound /tmp/in\n";

// Each test writes its league files before ViewThenQuit, which makes the caller's record, applies
// the daily limit and runs the menu to its end. The keys must hold one ENTER for each page shown,
// or a later answer is taken by the wrong wait.
class LeaguePage : public ScreenTest {
protected:
    // A caller without ANSI looks at the high scores, then quits.
    std::string ViewThenQuit(const std::string& keys) {
        StartRemoteVisit(false, "60");
        door.session.playsPerDay = "1";
        FindOrCreatePlayer(door);
        ApplyDailyLimit(door);
        platform.CallerTypes(keys, 1);
        EXPECT_EQ(RunToEnd([&] { MainMenu(door); }), ExitStatus::kReturned);
        return TakeSent();
    }
};

// The keys are V, one ENTER for the scoreboard, one for the table, then Q and one for the closing
// scoreboard.
TEST_F(LeaguePage, FollowsTheScoreboardWithTheTableThatCameFromTheHub) {
    dir.Write("league.cfg", kConfig);
    dir.Write("LEAGUE.TXT", " \r\n          VORMISTADE CRAPS LEAGUE TABLE\r\n   #1)  Ann  South BBS  700\r\n");
    std::string sent = ViewThenQuit("V\r\r\rQ\r\r");
    std::size_t scoreboard = sent.find("VORMISTADE CRAPS SCOREBOARD");
    std::size_t table = sent.find("   #1)  Ann  South BBS  700\r\n\r");
    ASSERT_NE(table, std::string::npos) << sent;
    EXPECT_LT(scoreboard, table);
    // Its own ENTER, then the menu again.
    EXPECT_NE(sent.find("to continue <--", table), std::string::npos);
    // The last scoreboard is the closing one. A missing prompt gives npos, which fails this
    // comparison too.
    EXPECT_LT(sent.find("Enter Choice: ", table), sent.rfind("VORMISTADE CRAPS SCOREBOARD"));
}

TEST_F(LeaguePage, BeforeTheFirstTableComesItShowsTheMonthEmpty) {
    dir.Write("league.cfg", kConfig);
    std::string sent = ViewThenQuit("V\r\r\rQ\r\r");
    EXPECT_NE(sent.find("Test League, March 1991"), std::string::npos) << sent;
    EXPECT_NE(sent.find("No scores have come in this month yet."), std::string::npos);
    // Looking at the empty month must not leave a table file behind.
    EXPECT_FALSE(dir.Exists("LEAGUE.TXT"));
}

TEST_F(LeaguePage, ALeagueSetUpWrongIsLoggedAndLeavesTheScoreboardAlone) {
    dir.Write("league.cfg", "league Test League\nhub 21:1/100\n");
    std::string sent = ViewThenQuit("V\r\rQ\r\r");
    EXPECT_EQ(sent.find("LEAGUE TABLE"), std::string::npos);
    // With no second page, V takes a single ENTER, so the menu is drawn once before it and once
    // after.
    EXPECT_EQ(Occurrences(sent, "Enter Choice: "), 2u);
    EXPECT_NE(dir.Read("door.ERR").find("VORMISTADE CRAPS: league.cfg has no bbs line"), std::string::npos);
}

}  // namespace
}  // namespace craps::testing
