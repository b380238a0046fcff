// The file service on the machine: a file written again holds the new bytes only.
#include <gtest/gtest.h>

#include "platform/linux/linux_files.h"
#include "tests/support/door_fixture.h"

namespace craps::testing {
namespace {

TEST(LinuxFiles, WriteReplacesTheWholeContent) {
    const struct {
        std::string before, after;
    } cases[] = {
        {"", "new"},
        {"a longer old content\r\n", "short\r\n"},
        {"short", "a longer new content"},
        {"same size", "SAME SIZE"},
        {"something", ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        LinuxFiles files(dir.Path());
        if (!c.before.empty()) dir.Write("SCORES.TXT", c.before);
        ASSERT_EQ(files.Write("SCORES.TXT", c.after), error::kNone);
        std::string bytes;
        ASSERT_EQ(files.Read("SCORES.TXT", bytes), error::kNone);
        EXPECT_EQ(bytes, c.after) << "over \"" << c.before << "\"";
    }
}

}  // namespace
}  // namespace craps::testing
