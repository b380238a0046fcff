#pragma once

// A caller at the start of the game: the player file, scripted dice and the answers.

#include <string>

#include "game/craps.h"
#include "game/player_file.h"
#include "tests/support/door_fixture.h"

namespace craps::testing {

inline constexpr const char* kAnsiBoard = "SCORES.ANS";
inline constexpr const char* kPlainBoard = "SCORES.TXT";

// Another copy of the door, in a directory of its own.
struct Node {
    TempDir dir;
    FakePlatform platform{dir.Path()};
    Door door{platform};
};

class GameTest : public DoorTest {
protected:
    // A remote caller (no ANSI unless asked) on 15 March 1991 with the scoreboard files named.
    void StartCaller(bool ansi = false, const std::string& playsPerDay = "3") {
        platform.clock.Set(1991, 3, 15, 10, 0, 0);
        StartRemoteVisit(ansi);
        door.session.playsPerDay = playsPerDay;
        door.session.ansiScoreboardFile = kAnsiBoard;
        door.session.plainScoreboardFile = kPlainBoard;
    }

    // Appends a record to the player file.
    void FilePlayer(const std::string& name, const std::string& bank, const std::string& date = "03-15-1991",
                    float plays = 0) {
        std::string bytes = dir.Read(kPlayerFile) + EncodeRecord(PlayerRecord{name, date, plays, bank});
        dir.Write(kPlayerFile, bytes);
    }

    // The caller found (or filed) and admitted, as start-up leaves them for the menu.
    void EnterGame() {
        FindOrCreatePlayer(door);
        ApplyDailyLimit(door);
        TakeSent();
    }

    PlayerRecord Stored(long number) {
        std::string bytes = dir.Read(kPlayerFile);
        return DecodeRecord(bytes.substr(static_cast<std::size_t>(number - 1) * kRecordLength, kRecordLength));
    }
    long StoredCount() { return static_cast<long>(dir.Read(kPlayerFile).size() / kRecordLength); }

    // Scripted draws: a throw of two dice, the pick of an outcome line, a number of offers.
    void Dice(int first, int second) {
        platform.random.QueueDie(first);
        platform.random.QueueDie(second);
    }
    void Pick(int line = 1) { platform.random.Queue({(static_cast<float>(line) - 0.5f) / 5}); }
    void Offers(int count) { platform.random.Queue({(static_cast<float>(count) + 0.5f) / 3}); }

    // Runs the play to its end and says how the visit ended.
    std::optional<ExitStatus> Play() {
        return RunToEnd([this] { PlayCraps(door); });
    }
};

}  // namespace craps::testing
