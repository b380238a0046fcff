// One player in the door on one node at a time, and a node that waits for a file's lock
// that another program holds: it watches its caller, the sysop and the time limit there
// as it does at a prompt.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

#include "common/numbers.h"
#include "game/player_file.h"
#include "startup/entry.h"
#include "tests/support/door_fixture.h"

namespace craps::testing {
namespace {

// A node of the BBS: a door on the folder, with the caller's keys at its start.
struct Visit {
    explicit Visit(const TempDir& dir) : platform(dir.Path()) {
        platform.clock.Set(1991, 3, 15, 10, 0, 0);
    }
    std::optional<ExitStatus> Run() {
        try {
            RunDoor(door, "craps.cfg");
        } catch (const VisitEnded& ended) {
            return ended.status;
        }
        return std::nullopt;
    }
    FakePlatform platform;
    Door door{platform};
};

TEST(OnePlayerOneNode, ASecondNodeForThePlayerIsTurnedAwayAndTheFirstKeepsItsResult) {
    TempDir dir;
    WriteRemoteVisitFiles(dir, "NG");
    dir.Write(kPlayerFile, EncodeRecord({PlayerKey("Jane Caller"), "03-14-1991", 0, " 400"}));
    std::optional<ExitStatus> second;
    std::string secondSent, fileDuringSecond;
    {
        Visit first(dir);
        // The first node: the ANSI question, the title, Play, a won bet of 100, quit.
        first.platform.CallerTypes("n\r\rp\r100\r\rq\r\r", 1);
        first.platform.random.QueueDie(3);
        first.platform.random.QueueDie(4);
        first.platform.random.Queue({0.1f});
        // Meanwhile the same caller comes in on a second node.
        first.platform.At(2, [&] {
            std::string before = dir.Read(kPlayerFile);
            Visit other(dir);
            other.platform.CallerTypes("n\r\rp\r", 1);
            second = other.Run();
            secondSent = other.platform.line.sent;
            fileDuringSecond = dir.Read(kPlayerFile) == before ? "unchanged" : "changed";
        });
        EXPECT_EQ(first.Run(), ExitStatus::kReturned);
    }
    EXPECT_EQ(second, ExitStatus::kRefused);
    EXPECT_NE(secondSent.find(std::string(kInTheDoorElsewhere) + "\r\n"), std::string::npos) << secondSent;
    EXPECT_EQ(secondSent.find("Enter Choice"), std::string::npos) << "no menu";
    EXPECT_EQ(fileDuringSecond, "unchanged");
    PlayerRecord kept = DecodeRecord(dir.Read(kPlayerFile));
    EXPECT_EQ(kept.bank, FitField(" 500", kBankWidth));
    EXPECT_EQ(kept.plays, 1);

    // Once the first node's visit is over the player comes in again, on any node.
    Visit later(dir);
    later.platform.CallerTypes("n\r\rq\r\r", 1);
    EXPECT_EQ(later.Run(), ExitStatus::kReturned);
    EXPECT_EQ(later.platform.line.sent.find(kInTheDoorElsewhere), std::string::npos);
}

TEST(OnePlayerOneNode, AnotherPlayerIsNotHeldUp) {
    TempDir dir;
    WriteRemoteVisitFiles(dir, "NG");
    std::optional<ExitStatus> other;
    Visit first(dir);
    first.platform.CallerTypes("n\r\r", 1);
    first.platform.CallerTypes("q\r\r", 5);
    first.platform.At(2, [&] {
        Visit visit(dir);
        visit.platform.CallerTypes("n\r\rq\r\r", 1);
        // The first node has read its drop file: this node's names another player.
        dir.Write("DOOR.SYS", [&] {
            std::string bytes = dir.Read("DOOR.SYS");
            bytes.replace(bytes.find("Jane"), 4, "Joey");
            return bytes;
        }());
        other = visit.Run();
    });
    EXPECT_EQ(first.Run(), ExitStatus::kReturned);
    EXPECT_EQ(other, ExitStatus::kReturned);
}

// The player file locked by another program (a sysop's script, a stuck node) while the
// door looks the caller up.
struct LockCase {
    const char* what;
    const char* minutes;  // the drop file's
    std::function<void(Visit&)> script;
    ExitStatus ended;
    double endsAt;  // seconds of the scripted clock from the start
};

TEST(ALockHeldElsewhere, IsWaitedForWatchingTheCallerTheSysopAndTheClock) {
    const LockCase cases[] = {
        {"a hang-up", "30", [](Visit& v) { v.platform.HangUpAfter(3); }, ExitStatus::kCarrierLost, 3},
        {"the sysop's F10", "30", [](Visit& v) { v.platform.PressLocal(SpecialKey(scan::kF10), 4); },
         ExitStatus::kSysopKick, 4},
        // Two minutes allowed: the deadline is a minute after the start.
        {"the time limit", "2", [](Visit&) {}, ExitStatus::kTimeUp, 61},
        {"five minutes of it", "60", [](Visit&) {}, ExitStatus::kFailure, 301},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteRemoteVisitFiles(dir, "NG");
        std::string drop = dir.Read("DOOR.SYS");
        drop.replace(drop.find("\r\n30\r\n"), 6, std::string("\r\n") + c.minutes + "\r\n");
        dir.Write("DOOR.SYS", drop);
        int held = ::open(dir.File(kPlayerFile).c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        Visit visit(dir);
        visit.platform.CallerTypes("n\r\r", 1);
        c.script(visit);
        double start = visit.platform.clock.Seconds();
        EXPECT_EQ(visit.Run(), c.ended);
        double took = visit.platform.clock.Seconds() - start;
        EXPECT_GE(took, c.endsAt);
        EXPECT_LT(took, c.endsAt + 1);
        ::close(held);
        EXPECT_EQ(dir.Read(kPlayerFile), "") << "nothing written";
        if (c.ended == ExitStatus::kFailure) {
            EXPECT_NE(dir.Read("door.ERR").find("CRAPSUSR.DAT has been locked by another program for five minutes"),
                      std::string::npos);
        }
    }
}

TEST(ALockHeldElsewhere, ThatIsLetGoLetsTheVisitGoOn) {
    TempDir dir;
    WriteRemoteVisitFiles(dir, "NG");
    int held = ::open(dir.File(kPlayerFile).c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    Visit visit(dir);
    visit.platform.CallerTypes("n\r\rq\r\r", 1);
    visit.platform.At(20, [&] { ::close(held); });
    EXPECT_EQ(visit.Run(), ExitStatus::kReturned);
    EXPECT_EQ(DecodeRecord(dir.Read(kPlayerFile)).name, PlayerKey("Jane Caller"));
    EXPECT_LT(visit.platform.waits, 20 * 1000 / 50 + 100) << "no spin: the tries sleep up to 50 ms";
}

}  // namespace
}  // namespace craps::testing
