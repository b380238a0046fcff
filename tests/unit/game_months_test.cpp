// A month's text, a record's month and the names of the month's archives, written and
// read in one place.
#include <gtest/gtest.h>

#include <string>

#include "game/months.h"

namespace craps {
namespace {

TEST(Months, ArchiveNamesAreReadBackAsWrittenAndNoOtherName) {
    // Zero must be written without a suffix: the name ending in .0 is refused further down, so it
    // could not be read back. The other numbers cover one, two and three digits, up to the last
    // one before the refused 1000.
    for (int number : {0, 1, 9, 10, 999}) {
        std::string month;
        // No number in the list is -1, so a reader that accepts the name but leaves the number
        // unset fails.
        int read = -1;
        std::string name = ArchiveName("2026-10", number);
        ASSERT_TRUE(IsArchiveName(name, month, read)) << name;
        EXPECT_EQ(month, "2026-10");
        EXPECT_EQ(read, number);
    }
    EXPECT_EQ(ArchiveName("2026-10"), "CRAPSUSR.2026-10");
    EXPECT_EQ(ArchiveName("2026-10", 3), "CRAPSUSR.2026-10.3");
    const struct {
        const char* name;
        bool archive;
        int number;
    } cases[] = {
        {"crapsusr.2026-10.2", true, 2},  // any letter case
        {"CRAPSUSR.2026-10.01", false, 0},  // the hand-over never writes a leading zero
        {"CRAPSUSR.2026-10.0", false, 0},
        {"CRAPSUSR.2026-10.1000", false, 0},
        {"CRAPSUSR.2026-10.", false, 0},
        {"CRAPSUSR.2026-10.1.bak", false, 0},
        {"CRAPSUSR.2026-10x", false, 0},
        {"CRAPSUSR.2026-13", false, 0},
        {"CRAPSUSR.1979-12", false, 0},
        {"CRAPSUSR.DAT", false, 0},
        {"CRAPSUSR.2026-1", false, 0},
    };
    // The number is compared only for the accepted name; for the refused ones the 0 in the table
    // is a filler.
    for (const auto& c : cases) {
        std::string month = "kept";
        int number = -1;
        EXPECT_EQ(IsArchiveName(c.name, month, number), c.archive) << c.name;
        if (c.archive) {
            EXPECT_EQ(number, c.number) << c.name;
        } else {
            EXPECT_EQ(month, "kept") << c.name << ": a refused name changes nothing";
        }
    }
}

TEST(Months, ARecordsDateAndTodayAreOfOneMonthText) {
    EXPECT_EQ(MonthOfDate("10-31-2026"), "2026-10");
    EXPECT_EQ(MonthText(2026, 1), "2026-01");
    EXPECT_EQ(MonthText(2026, 12), "2026-12");
    // January 1980 is accepted, while the table above refuses December 1979.
    EXPECT_TRUE(IsMonthText(MonthOfDate("01-01-1980")));
    // Months are counted straight across the turn of the year, so December 2026 to January 2027 is
    // one step, not a jump back of eleven.
    EXPECT_EQ(MonthNumber("2027-01") - MonthNumber("2026-12"), 1);
    EXPECT_EQ(MonthNumber("2026-12") - MonthNumber("2026-01"), 11);
}

}  // namespace
}  // namespace craps
