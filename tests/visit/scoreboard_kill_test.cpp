// A node killed (kill -9) in the middle of writing the scoreboard files, again and again,
// while the BBS reads them: every read finds a whole file, the old one or the new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "game/scoreboard.h"
#include "tests/support/door_fixture.h"

namespace craps::testing {
namespace {

TopFive Board(const std::string& leader, const std::string& bank) {
    TopFive top = EmptyTopFive();
    PlaceInTopFive(top, PlayerRecord{leader, "03-15-1991", 1, bank});
    return top;
}

TEST(ScoreboardKill, EveryReadFindsAWholeFile) {
    TempDir dir;
    const TopFive first = Board("Ann", " 900"), second = Board("Bob", " 12345");
    const std::set<std::string> wholePlain = {PlainScoreboard(first, "Computer"), PlainScoreboard(second, "Computer")};
    const std::set<std::string> wholeAnsi = {AnsiScoreboard(first, "Computer"), AnsiScoreboard(second, "Computer")};
    dir.Write("SCORES.TXT", *wholePlain.begin());
    dir.Write("SCORES.ANS", *wholeAnsi.begin());

    int reads = 0, torn = 0;
    for (int round = 0; round < 20; ++round) {
        pid_t writer = ::fork();
        if (writer == 0) {
            FakePlatform platform(dir.Path());
            Door door(platform);
            door.session.plainScoreboardFile = "SCORES.TXT";
            door.session.ansiScoreboardFile = "SCORES.ANS";
            for (long i = 0;; ++i) WriteScoreboardFiles(door, i % 2 ? first : second);
        }
        // The BBS reads while the node writes; then the node is killed mid-write.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20 + 7 * round);
        while (std::chrono::steady_clock::now() < until) {
            ++reads;
            if (!wholePlain.count(dir.Read("SCORES.TXT"))) ++torn;
            if (!wholeAnsi.count(dir.Read("SCORES.ANS"))) ++torn;
        }
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        EXPECT_TRUE(wholePlain.count(dir.Read("SCORES.TXT"))) << "after kill " << round;
        EXPECT_TRUE(wholeAnsi.count(dir.Read("SCORES.ANS"))) << "after kill " << round;
    }
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    // What killed writers leave behind is only their unfinished temporary files.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "SCORES.TXT" || name == "SCORES.ANS" || name == "CHAMP.DAT" || name.rfind(".SCORES.", 0) == 0)
            << name;
    }
}

}  // namespace
}  // namespace craps::testing
