// The hand-over's one pass over a month's file: the copy is the file byte for byte, and
// the champion, found from the banks' bytes, is the one a reading of every bank finds.
#include <gtest/gtest.h>

#include <random>

#include "common/numbers.h"
#include "game/month_hand_over.h"
#include "game/player_record.h"
#include "game/scoreboard.h"
#include "tests/support/game_fixture.h"

namespace craps::testing {
namespace {

// Texts that a quick reading could misjudge: exponents, leading zeros, signs, blanks,
// points without digits, more digits than a double holds exactly, stray bytes.
const std::vector<std::string> kAwkwardBanks = {
    " 250",  "-40",    " 262.5", " 0.5",    " .7",       "0.25",      "-0",        " 1.",       "1",
    " 10.",  "10 x",   " 10!",   " 00999",  "0999",      "+800",      "- 5",       "+",         "-",
    ".",     "",       "  600",  " 12E+3",  " 1.5E2",    " 1e9",      " 2D5",      " 2d1",      " 1.5E",
    " 1E+",  " 5\x01", " 8\xB0", " 95\t",   " 55:",      " 65/",      " 75-3",     " 1.2.3",    "1..5",
    " 9999999",        " 1.234568E+07",     " 99999999999999",       "999999999999999",      " 0.1",
    " 0.3",  " 123456.7",         " 9999999.5",        "0.000000000000001",    "999999999999999.9",
    "1234567890123456", " 3.4028235E+38",    " 1E+39",    "-1E+39",    " 16777217", " 16777216.5",
};

TEST(BankValue, ReadsEveryBankAsNumberValueDoes) {
    for (const std::string& bank : kAwkwardBanks)
        EXPECT_EQ(BankValue(FitField(bank, kBankWidth)), NumberValue(FitField(bank, kBankWidth))) << '"' << bank << '"';
    std::mt19937 random(2026);
    const std::string pieces = "0123456789 .-+EeDdx\x01";
    for (int i = 0; i < 50000; ++i) {
        std::string text;
        if (random() % 2 == 0) {
            text = NumberText(static_cast<float>(random() % 20000000) / static_cast<float>(1 + random() % 1000));
        } else {
            for (std::size_t length = random() % 16; length > 0; --length)
                text += random() % 4 == 0 ? pieces[random() % pieces.size()] : static_cast<char>('0' + random() % 10);
        }
        std::string bank = FitField(text, kBankWidth);
        float quick = BankValue(bank), full = NumberValue(bank);
        // The same value; both zeros count as one, as the comparisons take them.
        ASSERT_TRUE(quick == full) << '"' << bank << "\": " << quick << " against " << full;
    }
}

class HandOverScan : public GameTest {};

TEST_F(HandOverScan, TheArchiveIsTheFileAndTheChampionWhatReadingEveryBankGives) {
    std::mt19937 random(1991);
    for (int file = 0; file < 6; ++file) {
        SCOPED_TRACE("file " + std::to_string(file));
        TempDir folder;
        FakePlatform fake(folder.Path());
        fake.clock.Set(1991, 4, 2, 9, 0, 0);
        Door visit(fake);
        // Longer than one read from the third file on, so that records are cut by the
        // ends of reads; the last ends in a piece of a record.
        std::size_t count = file < 2 ? kAwkwardBanks.size() : 9000 + static_cast<std::size_t>(file) * 1000;
        std::string bytes;
        std::string champion;
        float best = 0;
        for (std::size_t i = 0; i < count; ++i) {
            // The awkward banks in order and the other way round, then the door's own.
            std::string bank = file == 0   ? kAwkwardBanks[i]
                               : file == 1 ? kAwkwardBanks[count - 1 - i]
                                           : NumberText(static_cast<float>(random() % 4000000) / 4.0f);
            PlayerRecord record{"Player " + std::to_string(i + 1), "03-15-1991", 1, bank};
            bytes += EncodeRecord(record);
            // The reference: every record decoded and its bank read in full.
            PlayerRecord stored = DecodeRecord(EncodeRecord(record));
            if (NumberValue(stored.bank) > best) {
                best = NumberValue(stored.bank);
                champion = stored.name;
            }
        }
        if (file == 5) bytes += "Player 99";
        folder.Write(kPlayerFile, bytes);
        MonthlyHandOver(visit);
        EXPECT_EQ(folder.Read("CRAPSUSR.1991-03"), bytes);
        EXPECT_EQ(folder.Read(kChampionFile), champion + "\r\n");
        EXPECT_EQ(folder.Read(kPlayerFile), "");

        // The same month met again, as a hand-over stopped before the file was emptied
        // leaves it: the archive is found byte for byte over the reads' ends, no copy is
        // made, and the champion found on that pass is the same.
        folder.Write(kPlayerFile, bytes);
        folder.Write(kChampionFile, "not yet\r\n");
        MonthlyHandOver(visit);
        EXPECT_EQ(folder.Read(kChampionFile), champion + "\r\n");
        EXPECT_FALSE(folder.Exists("CRAPSUSR.1991-03.1"));
        EXPECT_EQ(folder.Read(kPlayerFile), "");
        // One byte other than the month's is another month's file: a second archive.
        std::string changed = bytes;
        changed[changed.size() / 2] ^= 1;
        folder.Write(kPlayerFile, changed);
        MonthlyHandOver(visit);
        EXPECT_EQ(folder.Read("CRAPSUSR.1991-03.1"), changed);
        EXPECT_EQ(folder.Read(kChampionFile), champion + "\r\n");
    }
}

}  // namespace
}  // namespace craps::testing
