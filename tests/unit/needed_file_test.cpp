// The configuration and drop files hold a few hundred bytes: one larger than 64 KiB is
// no such file (a BBS that wrote the wrong path, a log in its place), and the door reads
// no more of it than it takes to tell.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/keys.h"
#include "startup/entry.h"
#include "startup/needed_file.h"
#include "tests/support/door_fixture.h"

namespace craps::testing {
namespace {

TEST(NeededFile, OneOver64KiBIsRefusedNamingItAndDoorErrSaysWhy) {
    const std::string refused = " is larger than 64 KiB, which no such file is; it was not read";
    const struct {
        const char* what;
        const char* name;
        std::uintmax_t size;
        bool sparse;         // the end made of a hole, so that a test of 400 MB costs nothing
        std::string detail;  // empty when the visit goes on
    } cases[] = {
        {"a drop file of 64 KiB", "DOOR.SYS", kNeededFileLimit, false, ""},
        {"a drop file of 64 KiB and a byte", "DOOR.SYS", kNeededFileLimit + 1, false,
         "DOOR.SYS drop file DOOR.SYS" + refused},
        {"a drop file of 400 MB", "DOOR.SYS", 400'000'000, true, "DOOR.SYS drop file DOOR.SYS" + refused},
        {"a configuration file of 64 KiB", "craps.cfg", kNeededFileLimit, false, ""},
        {"a configuration file of 64 KiB and a byte", "craps.cfg", kNeededFileLimit + 1, false,
         "configuration file craps.cfg" + refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteRemoteVisitFiles(dir, "NG");
        // The lines the door reads, then one more line that it never looks at.
        std::string bytes = dir.Read(c.name) + "\r\n";
        if (c.sparse) {
            dir.Write(c.name, bytes);
            std::filesystem::resize_file(dir.File(c.name), c.size);
        } else {
            bytes.resize(static_cast<std::size_t>(c.size), 'x');
            dir.Write(c.name, bytes);
        }
        FakePlatform platform(dir.Path());
        Door door(platform);
        platform.CallerTypes("n\r\r", 1);
        platform.PressLocal(SpecialKey(scan::kF10), 30);
        std::optional<ExitStatus> status;
        try {
            RunDoor(door, "craps.cfg");
        } catch (const VisitEnded& ended) {
            status = ended.status;
        }
        if (c.detail.empty()) {
            EXPECT_EQ(status, ExitStatus::kSysopKick);
            EXPECT_FALSE(dir.Exists("door.ERR"));
            continue;
        }
        EXPECT_EQ(status, ExitStatus::kFailure);
        ASSERT_FALSE(platform.warnings.empty());
        EXPECT_EQ(platform.warnings[0], c.detail);
        std::vector<std::string> log = TextLines(dir.Read("door.ERR"));
        ASSERT_EQ(log.size(), 4u);
        EXPECT_EQ(log[0], "VORMISTADE CRAPS ERROR 5 ");
        EXPECT_EQ(log[3], "VORMISTADE CRAPS: " + c.detail) << "the same reason as standard error's";
        EXPECT_EQ(std::filesystem::file_size(dir.File(c.name)), c.size) << "the file is left as it is";
    }
}

}  // namespace
}  // namespace craps::testing
