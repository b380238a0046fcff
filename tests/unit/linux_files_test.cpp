// The file service on the machine: a file written again holds the new bytes only; the
// door's own files are never reached through a link, while the sysop's links are kept
// and written through; a line appended to a full disk is whole or not there at all.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "platform/linux/linux_files.h"
#include "tests/support/door_fixture.h"

namespace craps::testing {
namespace {

namespace fs = std::filesystem;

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

// What the folder outside the door's holds, name by name, with each file's bytes and
// the time it was last changed: the proof that nothing there was touched.
std::vector<std::string> Snapshot(const std::string& folder) {
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        struct stat status {};
        ::lstat(entry.path().c_str(), &status);
        std::string bytes;
        if (S_ISREG(status.st_mode)) {
            std::ifstream in(entry.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        entries.push_back(entry.path().filename().string() + " " + std::to_string(status.st_mtim.tv_sec) + "." +
                          std::to_string(status.st_mtim.tv_nsec) + " " + bytes);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

TEST(LinuxFiles, TheDoorsOwnFilesAreNeverReachedThroughALink) {
    // The files the door keeps in its folder, by the name the door asks for and the name
    // the link has in the folder (found without regard to letter case).
    const struct {
        const char* asked;
        const char* inFolder;
    } keptFiles[] = {
        {"CRAPSUSR.DAT", "CRAPSUSR.DAT"}, {"CRAPSUSR.DAT", "crapsusr.dat"}, {"CRAPSUSR.2026-11", "CRAPSUSR.2026-11"},
        {"CHAMP.DAT", "champ.dat"},       {"door.ERR", "door.ERR"},         {"CRAPS.LOG", "CRAPS.LOG"},
        {"LEAGUE.DAT", "LEAGUE.DAT"},     {"LEAGUE.LCK", "league.lck"},
    };
    // Where the link leads: another file (the sysop's password file, say), nowhere (a
    // file the door would create outside), a device that never ends.
    const struct {
        const char* what;
        const char* target;  // "OUTSIDE/..." is in the folder beside the door's
    } links[] = {
        {"a file outside", "OUTSIDE/secret"},
        {"nothing", "OUTSIDE/not-there"},
        {"/dev/zero", "/dev/zero"},
    };
    const struct {
        const char* what;
        std::function<int(Files&, const std::string&)> call;
    } calls[] = {
        {"Read", [](Files& f, const std::string& n) { std::string b; int r = f.Read(n, b); return b.empty() ? r : -1; }},
        {"ReadAtMost", [](Files& f, const std::string& n) { std::string b; int r = f.ReadAtMost(n, 10, b); return b.empty() ? r : -1; }},
        {"Write", [](Files& f, const std::string& n) { return f.Write(n, "written\r\n"); }},
        {"Append", [](Files& f, const std::string& n) { return f.Append(n, "appended\r\n"); }},
        {"Replace", [](Files& f, const std::string& n) { bool inPlace = false; return f.Replace(n, "replaced\r\n", inPlace); }},
        {"WithRecords", [](Files& f, const std::string& n) {
             return f.WithRecords(n, true, [](RecordFile& file) { return file.WriteAt(0, "a record"); });
         }},
    };
    for (const auto& kept : keptFiles) {
        for (const auto& link : links) {
            TempDir outside, dir;
            outside.Write("secret", "root:x:0:0\n");
            std::string target = std::string(link.target).starts_with("OUTSIDE/")
                                     ? outside.File(std::string(link.target).substr(8))
                                     : std::string(link.target);
            fs::create_symlink(target, dir.File(kept.inFolder));
            const std::vector<std::string> before = Snapshot(outside.Path());
            LinuxFiles files(dir.Path());
            for (const auto& call : calls) {
                const std::string what = std::string(kept.inFolder) + " linked to " + link.what + ", " + call.what;
                EXPECT_EQ(call.call(files.Kept(), kept.asked), error::kBadFileNameOrNumber) << what;
                EXPECT_EQ(files.Kept().KindOf(kept.asked), "a symbolic link") << what;
            }
            // Made new only where none is: a link is one already.
            EXPECT_EQ(files.Kept().CreateNew(kept.asked, "flag"), error::kFileAlreadyExists) << kept.inFolder;
            EXPECT_EQ(Snapshot(outside.Path()), before) << kept.inFolder << " linked to " << link.what;
            EXPECT_TRUE(fs::is_symlink(dir.File(kept.inFolder))) << kept.inFolder;
            EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1)
                << kept.inFolder << " linked to " << link.what << ": a file was made beside the link";
        }
    }
}

TEST(LinuxFiles, ASysopsLinkStaysAndTheFileItLeadsToIsRewritten) {
    // A scoreboard linked into the BBS's text folder, directly, through a relative link,
    // and through a chain of two; and one whose file is not there yet.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // (link in the door's folder, where it points)
        bool targetThere;
    } cases[] = {
        {"a link", {{"SCORES.ANS", "TEXT/SCORES.ANS"}}, true},
        {"a relative link", {{"SCORES.ANS", "../text/SCORES.ANS"}}, true},
        {"a chain", {{"SCORES.ANS", "SCORES.LNK"}, {"SCORES.LNK", "TEXT/SCORES.ANS"}}, true},
        {"a link to a file not there yet", {{"SCORES.ANS", "TEXT/SCORES.ANS"}}, false},
    };
    for (const auto& c : cases) {
        TempDir top;
        fs::create_directory(top.File("door"));
        fs::create_directory(top.File("text"));
        const std::string door = top.File("door"), text = top.File("text");
        if (c.targetThere) top.Write("text/SCORES.ANS", "last month's scores");
        for (const auto& [name, to] : c.links)
            fs::create_symlink(to.starts_with("TEXT/") ? text + "/" + to.substr(5) : to, door + "/" + name);
        LinuxFiles files(door);
        bool inPlace = true;
        ASSERT_EQ(files.Replace("SCORES.ANS", "today's scores", inPlace), error::kNone) << c.what;
        EXPECT_FALSE(inPlace) << c.what;
        EXPECT_EQ(top.Read("text/SCORES.ANS"), "today's scores") << c.what;
        EXPECT_TRUE(fs::is_symlink(door + "/SCORES.ANS")) << c.what;
        std::string bytes;
        EXPECT_EQ(files.Read("SCORES.ANS", bytes), error::kNone) << c.what;
        EXPECT_EQ(bytes, "today's scores") << c.what;
        // The new month takes the scores away, not the sysop's link.
        EXPECT_EQ(files.Delete("SCORES.ANS"), error::kNone) << c.what;
        EXPECT_FALSE(top.Exists("text/SCORES.ANS")) << c.what;
        EXPECT_TRUE(fs::is_symlink(door + "/SCORES.ANS")) << c.what;
        EXPECT_EQ(files.Read("SCORES.ANS", bytes), error::kFileNotFound) << c.what;
        EXPECT_EQ(std::distance(fs::directory_iterator(text), fs::directory_iterator()), 0) << c.what;
        EXPECT_EQ(std::distance(fs::directory_iterator(door), fs::directory_iterator()),
                  static_cast<std::ptrdiff_t>(c.links.size()))
            << c.what << ": the write's copy was left in the door's folder";
    }
}

// A small file system of its own, mounted on a folder for the length of a test. Only
// root may mount one; elsewhere the test says so and skips.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& size) {
        if (::mount("tmpfs", dir_.Path().c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0)
            mounted_ = true;
        else
            why_ = std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.Path().c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    const TempDir& Dir() const { return dir_; }

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string why_;
};

// Lines of the logs, each telling its number and its length so that a torn one shows.
std::string LogLine(const std::string& log, int number) {
    std::string line = log + " line " + std::to_string(number) + " ";
    line.append(static_cast<std::size_t>(40 + number * 37 % 300), static_cast<char>('a' + number % 26));
    return line + "|" + std::to_string(line.size()) + "\r\n";
}

bool WholeLines(const std::string& bytes, const std::string& log, int& lines) {
    lines = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) return false;
        std::string line = bytes.substr(at, end - at);
        std::size_t bar = line.rfind('|');
        if (line.rfind(log + " line ", 0) != 0 || bar == std::string::npos ||
            line.substr(bar + 1) != std::to_string(bar))
            return false;
        ++lines;
        at = end + 2;
    }
    return true;
}

TEST(LinuxFiles, AFullDiskLeavesEveryLineOfTheLogsWhole) {
    SmallDisk disk("64k");
    if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs of our own here: " << disk.Why();
    LinuxFiles files(disk.Dir().Path());
    Files& kept = files.Kept();
    // The disk fills up while the logs are written, space comes free (a sysop clears
    // something away), and they are written on: the lines after must not be glued to a
    // piece of one before.
    int appended = 0, failed = 0;
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            ASSERT_EQ(files.Delete("FILLER"), error::kNone);
        } else {
            // Room for a few lines only.
            ASSERT_EQ(files.Write("FILLER", std::string(40 * 1024, 'f')), error::kNone);
        }
        for (int number = 0; number < 120; ++number) {
            for (const char* log : {"CRAPS.LOG", "door.ERR"}) {
                int failure = kept.Append(log, LogLine(log, round * 1000 + number));
                if (failure == error::kNone) {
                    ++appended;
                    continue;
                }
                ++failed;
                EXPECT_EQ(failure, error::kPathAccess);
                EXPECT_EQ(kept.LastFailureReason(), std::strerror(ENOSPC));
            }
        }
    }
    ASSERT_GT(failed, 0) << "the disk never filled up";
    ASSERT_GT(appended, 0);
    int lines = 0, total = 0;
    for (const char* log : {"CRAPS.LOG", "door.ERR"}) {
        std::string bytes;
        ASSERT_EQ(kept.Read(log, bytes), error::kNone);
        EXPECT_EQ(kept.LastFailureReason(), "");
        EXPECT_TRUE(WholeLines(bytes, log, lines)) << log << " holds a torn line:\n" << bytes;
        total += lines;
    }
    EXPECT_EQ(total, appended);
}

TEST(LinuxFiles, AFailureIsNamedInTheMachinesWords) {
    TempDir dir;
    LinuxFiles files(dir.File("no-such-folder"));
    EXPECT_EQ(files.Kept().Append("door.ERR", "a line\r\n"), error::kFileNotFound);
    EXPECT_EQ(files.LastFailureReason(), std::strerror(ENOENT));
    // The next call that works forgets it, and so does one refused for a reason of the
    // door's own.
    LinuxFiles here(dir.Path());
    EXPECT_EQ(here.Append("door.ERR", "a line\r\n"), error::kNone);
    EXPECT_EQ(here.LastFailureReason(), "");
    ::mkfifo(dir.File("CRAPS.LOG").c_str(), 0600);
    EXPECT_EQ(here.Kept().Append("CRAPS.LOG", "a line\r\n"), error::kBadFileNameOrNumber);
    EXPECT_EQ(here.LastFailureReason(), "");
}

}  // namespace
}  // namespace craps::testing
