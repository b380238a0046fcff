/*
 * Checks how a caller is matched to a fixed-length record in the player file, how the plays of a
 * day are counted, and when the file is written. A visit first hands the month over, then finds or
 * creates the player, then applies the daily limit; the number found by the lookup is kept for the
 * save at the end. Most tests put encoded records in a temporary folder, run one of these steps
 * and compare both the state in memory and the bytes on disk. The daily count changes in memory
 * only, so the file must stay as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/month_hand_over.h"
#include "game/player_file.h"
#include "game/scoreboard.h"
#include "startup/entry.h"
#include "terminal/time_limit.h"
#include "tests/support/game_fixture.h"

namespace craps::testing {
namespace {

using namespace std::string_literals;

TEST_F(GameTest, FirstCallerIsRecordOneWithTheBytesOfTheFile) {
    StartCaller();
    // Comes first because it finds the player file without records and notes that on the door,
    // which lets the next call skip its lookup.
    MonthlyHandOver(door);
    FindOrCreatePlayer(door);

    // name (30), date (10), plays 0.0 as a little-endian single, bank " 250" filled to 15.
    std::string expected = "Jane Caller"s + std::string(19, ' ') + "03-15-1991" + "\0\0\0\0"s + " 250" +
                           std::string(11, ' ');
    EXPECT_EQ(dir.Read(kPlayerFile), expected);
    EXPECT_EQ(door.play.recordNumber, 1);
    EXPECT_EQ(door.play.bank, 250);
    // The file had no records: the lookup was skipped and the name keeps its length.
    EXPECT_EQ(door.session.callerName, "Jane Caller");

    ApplyDailyLimit(door);
    // The new record was stored with 0 plays and the limit step makes it 1, while the file
    // compared below still holds the 0.
    EXPECT_EQ(door.player.plays, 1);
    EXPECT_EQ(door.player.date, "03-15-1991");
    EXPECT_EQ(dir.Read(kPlayerFile), expected) << "the daily count stays in memory until a save";
}

TEST(PlayerRecord, PlaysIsALittleEndianSingle) {
    const struct {
        float plays;
        std::string bytes;
    } cases[] = {
        {0, "\x00\x00\x00\x00"s}, {1, "\x00\x00\x80\x3F"s}, {2, "\x00\x00\x00\x40"s},
        {3, "\x00\x00\x40\x40"s}, {25, "\x00\x00\xC8\x41"s},
    };
    for (const auto& c : cases) {
        std::string record = EncodeRecord(PlayerRecord{"Ann", "01-02-1991", c.plays, " 1.234568E+07"});
        // 30 bytes of name, 10 of date, 4 of plays and 15 of bank make 59. Plays therefore starts
        // at offset 40 and bank at offset 44.
        ASSERT_EQ(record.size(), kRecordLength);
        // For example 25 is the single 0x41C80000, stored lowest byte first as 00 00 C8 41.
        EXPECT_EQ(record.substr(40, 4), c.bytes) << c.plays;
        EXPECT_EQ(record.substr(44), " 1.234568E+07  ");
        PlayerRecord back = DecodeRecord(record);
        EXPECT_EQ(back.plays, c.plays);
        // Decoding keeps the blanks that fill the field, so a stored name must be compared with a
        // padded one.
        EXPECT_EQ(back.name, "Ann" + std::string(27, ' '));
        EXPECT_EQ(back.date, "01-02-1991");
    }
    // Longer texts are cut to their fields.
    std::string longName(40, 'x');
    EXPECT_EQ(EncodeRecord(PlayerRecord{longName, "03-15-1991xx", 0, "0"}).substr(0, 40),
              std::string(30, 'x') + "03-15-1991");
}

TEST_F(GameTest, NamesMatchOnThirtyCharactersWithLetterCaseCounting) {
    const std::string thirty = "Bartholomew Q. Longname-Smithe";  // 30 characters
    ASSERT_EQ(thirty.size(), 30u);
    const struct {
        std::string caller;
        long record;
        float bank;
    } cases[] = {
        {"Jane Caller", 2, 900},
        {thirty + "rson", 3, 40},  // agrees in the first 30 characters
        {thirty, 3, 40},
        {"jane caller", 4, 250},  // another player
        {"Jane Caller ", 2, 900}, // blank filling makes it the same key
        {thirty.substr(0, 29) + "h", 4, 250},  // only the thirtieth character differs
    };
    // A folder for each case, because a caller who is not found adds a record and would change
    // what the next case finds.
    for (const auto& c : cases) {
        TempDir fresh;
        FakePlatform here(fresh.Path());
        Door visit(here);
        visit.session.callerName = c.caller;
        fresh.Write(kPlayerFile, EncodeRecord({"Ann", "03-15-1991", 0, " 5"}) +
                                     EncodeRecord({"Jane Caller", "03-15-1991", 0, " 900"}) +
                                     EncodeRecord({thirty, "03-15-1991", 0, " 40"}));
        // Compares keys of thirty characters. A match gives that record's number and bank; without
        // one the caller becomes record 4 with the opening bank of 250.
        FindOrCreatePlayer(visit);
        EXPECT_EQ(visit.play.recordNumber, c.record) << c.caller;
        EXPECT_EQ(visit.play.bank, c.bank) << c.caller;
        // Short names are filled and long ones cut to thirty. This differs from the first caller
        // of an empty file, whose name keeps its length.
        EXPECT_EQ(visit.session.callerName, PlayerKey(c.caller)) << "the name is padded to its key";
        // The file grows only for a new player: three records are 177 bytes, four are 236.
        EXPECT_EQ(fresh.Read(kPlayerFile).size(), kRecordLength * static_cast<std::size_t>(std::max(3L, c.record)));
    }
}

TEST_F(GameTest, TrailingPieceOfARecordIsIgnoredAndWrittenOver) {
    StartCaller();
    FilePlayer("Ann", " 5");
    // The piece begins with the caller's own name, so a lookup that took it for a record would be
    // caught. It is 18 bytes long, and 77 / 59 leaves one whole record.
    dir.Write(kPlayerFile, dir.Read(kPlayerFile) + "Jane Caller   torn");
    FindOrCreatePlayer(door);
    EXPECT_EQ(door.play.recordNumber, 2);
    EXPECT_EQ(door.play.bank, 250);
    // Record 2 starts at byte 59, where the piece began, and covers it completely.
    EXPECT_EQ(dir.Read(kPlayerFile).size(), 2 * kRecordLength);
    EXPECT_EQ(Stored(2).name, PlayerKey("Jane Caller"));
    EXPECT_EQ(Stored(1).bank, FitField(" 5", kBankWidth));
}

TEST_F(GameTest, DailyRuleCountsPlaysPerDay) {
    const struct {
        const char* limit;
        const char* storedDate;
        float storedPlays;
        bool admitted;
        float playsAfter;
    } cases[] = {
        {"0", "03-15-1991", 0, false, 0}, {"0", "03-14-1991", 0, true, 1},  // an earlier day always counts anew
        {"1", "03-15-1991", 0, true, 1},  {"1", "03-15-1991", 1, false, 1},
        {"1", "03-14-1991", 7, true, 1},  {"3", "03-15-1991", 2, true, 3},
        {"3", "03-15-1991", 3, false, 3}, {"3", "02-15-1991", 3, true, 1},
    };
    // On the stored day the caller gets in while the stored plays are below the limit, and the
    // count goes up by one: limit 3 with 2 played gives 3. On another date the count starts again
    // at 1. A refusal leaves the count alone.
    for (const auto& c : cases) {
        TempDir fresh;
        FakePlatform here(fresh.Path());
        Door visit(here);
        // Today must be 03-15-1991, the date the table treats as the same day.
        here.clock.Set(1991, 3, 15, 10, 0, 0);
        visit.session.isLocal = true;
        visit.session.callerName = "Jane Caller";
        visit.session.minutesLeft = "30";
        visit.session.playsPerDay = c.limit;
        StartTimeLimit(visit);
        std::string file = EncodeRecord({"Jane Caller", c.storedDate, c.storedPlays, " 75"});
        fresh.Write(kPlayerFile, file);
        FindOrCreatePlayer(visit);
        std::string why = std::string("limit ") + c.limit + ", " + c.storedDate;
        EXPECT_EQ(ApplyDailyLimit(visit), c.admitted) << why;
        EXPECT_EQ(visit.player.plays, c.playsAfter) << why;
        EXPECT_EQ(fresh.Read(kPlayerFile), file) << why;
    }
}

TEST_F(GameTest, ZeroPlaysPerDayRefusesANewPlayerAfterTheLongPause) {
    // With a limit of 0 even the new player's 0 plays are not below it, so the first visit is
    // already refused.
    StartCaller(false, "0");
    FindOrCreatePlayer(door);
    double before = platform.clock.Seconds();
    platform.CallerTypes("\r");
    ASSERT_FALSE(ApplyDailyLimit(door));
    EXPECT_EQ(RunToEnd([&] { TurnAwayForToday(door); }), ExitStatus::kReturned);
    // The pause is measured on the fake clock, from before the refusal to the end of the visit.
    EXPECT_NEAR(platform.clock.Seconds() - before, 2.5, 0.1);
    std::string sent = TakeSent();
    EXPECT_EQ(sent.find("Hey guy! You've already had your plays today! Come back tomorrow!\r\n"), 0u);
    EXPECT_NE(sent.find("Now Returning to BBS"), std::string::npos);
    EXPECT_EQ(Stored(1).plays, 0) << "the refusal writes nothing";
}

TEST_F(GameTest, CallerWhoQuitsFromTheMenuIsNotCounted) {
    StartCaller(false, "1");
    EnterGame();
    platform.CallerTypes("\r");
    EXPECT_EQ(RunToEnd([&] { CloseVisit(door); }), ExitStatus::kReturned);
    // With a limit of 1 a stored play would shut the caller out for the rest of the day, so
    // leaving from the menu must keep the 0.
    EXPECT_EQ(Stored(1).plays, 0);

    // The same caller again on the same day is admitted.
    FakePlatform again(dir.Path());
    Door next(again);
    again.clock.Set(1991, 3, 15, 11, 0, 0);
    next.session.callerName = "Jane Caller";
    next.session.playsPerDay = "1";
    next.session.isLocal = true;
    FindOrCreatePlayer(next);
    ApplyDailyLimit(next);
    EXPECT_EQ(next.player.plays, 1);
    EXPECT_EQ(next.play.recordNumber, 1);
}

TEST_F(GameTest, SaveFindsThePlayerAgainWhenTheFileStartedAnew) {
    StartCaller();
    FilePlayer("Ann", " 5");
    FilePlayer("Bob", " 6");
    EnterGame();
    ASSERT_EQ(door.play.recordNumber, 3);
    // Another node hands the month over during this visit and a new player comes in.
    dir.Write(kPlayerFile, EncodeRecord({"Cyd", "04-01-1991", 1, " 250"}));
    door.play.bank = 400;
    // The remembered record 3 lies beyond a file that now holds one record. The save must go by
    // the name, does not find it, and adds the player as record 2 without touching Cyd.
    SavePlayer(door);
    EXPECT_EQ(StoredCount(), 2);
    EXPECT_EQ(Stored(1).name, PlayerKey("Cyd"));
    EXPECT_EQ(Stored(2).name, PlayerKey("Jane Caller"));
    EXPECT_EQ(Stored(2).bank, FitField(" 400", kBankWidth));
    // The number follows the player to the new place, so that a later save does not go back to 3.
    EXPECT_EQ(door.play.recordNumber, 2);
}

TEST_F(GameTest, UnwritablePlayerFileGoesToTheErrorHandler) {
    StartCaller();
    // A folder in place of the file makes the opening fail, which must end the visit through the
    // handler and its log.
    std::filesystem::create_directory(dir.File(kPlayerFile));
    EXPECT_EQ(RunToEnd([&] { FindOrCreatePlayer(door); }), ExitStatus::kFailure);
    EXPECT_TRUE(dir.Exists("door.ERR"));
}

}  // namespace
}  // namespace craps::testing
