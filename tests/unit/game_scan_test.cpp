// The scans of a player file larger than one read: the lookup and the top five read it in
// blocks and look at raw bytes first, and must find what a record-by-record reading finds.
#include <gtest/gtest.h>

#include <random>

#include "common/numbers.h"
#include "game/player_file.h"
#include "game/scoreboard.h"
#include "tests/support/game_fixture.h"

namespace craps::testing {
namespace {

std::string Name(std::size_t number) { return "Player " + std::to_string(number); }

class ScanTest : public GameTest {
protected:
    // A file of one record per bank, in that order.
    void FileBanks(const std::vector<std::string>& banks) {
        std::string bytes;
        for (std::size_t i = 0; i < banks.size(); ++i)
            bytes += EncodeRecord(PlayerRecord{Name(i + 1), "03-15-1991", 1, banks[i]});
        dir.Write(kPlayerFile, bytes);
    }

    // The top five as every record placed in turn would make it.
    TopFive PlacedOneByOne() {
        TopFive top = EmptyTopFive();
        door.files().WithRecords(kPlayerFile, false, [&](RecordFile& file) {
            return ScanRecords(file, [&](long, const PlayerRecord& record) {
                PlaceInTopFive(top, record);
                return true;
            });
        });
        return top;
    }

    void ExpectSameTopFive(const std::string& what) {
        TopFive expected = PlacedOneByOne(), top = ReadTopFive(door);
        for (std::size_t place = 0; place < 5; ++place) {
            EXPECT_EQ(top.name[place], expected.name[place]) << what << ", place " << place + 1;
            EXPECT_EQ(top.score[place], expected.score[place]) << what << ", place " << place + 1;
        }
    }
};

TEST_F(ScanTest, LookupFindsRecordsInEveryBlockAndAtTheirEdges) {
    StartCaller();
    // Reads are 256 KiB long: records 4444 and 8887 are cut by the ends of the first two.
    std::vector<std::string> banks;
    for (int i = 1; i <= 10000; ++i) banks.push_back(NumberText(static_cast<float>(i)));
    FileBanks(banks);
    // With a trailing piece of a record, which is no record.
    dir.Write(kPlayerFile, dir.Read(kPlayerFile) + "Player 10001");
    for (long number : {1L, 4443L, 4444L, 4445L, 8886L, 8887L, 8888L, 10000L}) {
        door.session.callerName = Name(static_cast<std::size_t>(number));
        FindOrCreatePlayer(door);
        EXPECT_EQ(door.play.recordNumber, number);
        EXPECT_EQ(door.play.bank, static_cast<float>(number));
    }
    door.session.callerName = "Player 10001";
    FindOrCreatePlayer(door);
    EXPECT_EQ(door.play.recordNumber, 10001) << "a new player, written over the trailing piece";
    EXPECT_EQ(dir.Read(kPlayerFile).size(), 10001 * kRecordLength);
}

TEST_F(ScanTest, TopFiveIsWhatPlacingEveryRecordGives) {
    StartCaller();
    // Texts a glance at the bytes could misjudge: exponents behind small digits, fewer
    // digits with a larger first one, leading zeros, signs, blanks, points and stray bytes.
    const std::vector<std::vector<std::string>> cases = {
        {" 40000", " 5000", " 900", " 39999.5", " 40000", " 40000.01", " 7"},
        {" 100", " 99", " 12E+3", " 1.5E2", " 1e9", " 2D5", " 2d1", " 3", " 4", " 5"},
        {" 500", " 400", " 300", " 200", " 100", " 00999", "0999", " 0500.5", "  600", "-700", "+800"},
        {" 10", " 10", " 10", " 10", " 10", " 10", " 10.0", " 10.", "10", " 10.00001", "10 x", " 10!"},
        {"0", " 0", " 0.5", " .7", "0.25", "-0", " 1.", " 1", "1", " 1.0"},
        {" 9999999", " 1.234568E+07", " 99999999999999", "999999999999999", " 9999999.5", " 9999999"},
        {" 50", " 60", " 70", " 80", " 90", " 5\x01", " 8\xB0", " 95\t", " 55:", " 65/", " 75-3"},
        // The same fourteen bytes from the first digit on, the last bank without the blank:
        // it has a digit more and is worth ten times as much.
        {" 99999999999995", " 99999999999995", " 99999999999995", " 99999999999995", " 99999999999995",
         "999999999999950"},
    };
    for (const auto& banks : cases) {
        FileBanks(banks);
        ExpectSameTopFive("case " + std::to_string(&banks - cases.data()));
    }

    // And files of many records: the numbers the door writes, and text put together from
    // the bytes that matter.
    std::mt19937 random(1991);
    const std::string pieces = "0123456789 .-+EeDdx\x01";
    for (int file = 0; file < 20; ++file) {
        std::vector<std::string> banks;
        // The last files are longer than one read.
        for (int i = 0, count = file < 17 ? 3000 : 12000; i < count; ++i) {
            if (random() % 2 == 0) {
                banks.push_back(NumberText(static_cast<float>(random() % 2000000) / 4.0f));
                continue;
            }
            std::string text = random() % 3 == 0 ? "" : " ";
            for (std::size_t length = random() % 9; length > 0; --length)
                text += random() % 4 == 0 ? pieces[random() % pieces.size()] : static_cast<char>('0' + random() % 10);
            banks.push_back(text);
        }
        FileBanks(banks);
        ExpectSameTopFive("file " + std::to_string(file));
    }
}

}  // namespace
}  // namespace craps::testing
