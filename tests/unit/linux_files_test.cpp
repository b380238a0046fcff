// The file service on the machine: a file written again holds the new bytes only; the
// door's own files are never reached through a link, while the sysop's links are kept
// and written through; a line appended to a full disk is whole or not there at all.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <csignal>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/linux_files.h"
#include "tests/support/door_fixture.h"
#include "tests/support/small_disk.h"

// What was put on the disk, as the files' service asked: while a test watches, each
// fsync() of this program notes what its descriptor stood for at that moment (its path,
// and a file's size). The real fsync() runs all the same.
struct Synced {
    std::string path;
    long long size = -1;  // -1 for a folder
};
std::atomic<std::vector<Synced>*> gSyncWatch{nullptr};

extern "C" int fsync(int fd) {
    static auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    if (std::vector<Synced>* watch = gSyncWatch.load()) {
        char path[4096];
        ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
        struct stat status {};
        ::fstat(fd, &status);
        watch->push_back({std::string(path, length > 0 ? static_cast<std::size_t>(length) : 0),
                          S_ISDIR(status.st_mode) ? -1 : static_cast<long long>(status.st_size)});
    }
    return real(fd);
}

namespace craps::testing {
namespace {

namespace fs = std::filesystem;

// The fsync() calls made while it lives.
class SyncWatch {
public:
    SyncWatch() { gSyncWatch = &synced; }
    ~SyncWatch() { gSyncWatch = nullptr; }
    std::vector<Synced> synced;
};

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

// The names in a folder, hidden ones too.
std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// What stands at a name: a file's bytes, or where a link leads.
std::string WhatStands(const std::string& path) {
    if (fs::is_symlink(path)) return "link to " + fs::read_symlink(path).string();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A month's archive is made in parts: it appears whole under its name or not at all, and
// whatever already has the name (an archive, one in other letters, a link, a dangling
// link) is left as it is, with nothing written anywhere.
TEST(LinuxFiles, AFileCreatedWholeIsNeverPutOverAnotherNorLeftInPart) {
    const struct {
        const char* what;
        std::function<void(const TempDir& door, const TempDir& outside)> before;
        bool fillFails;
        int result;
        bool madeMeanwhile = false;  // another program makes the name while the parts are written
    } cases[] = {
        {"a free name", [](const TempDir&, const TempDir&) {}, false, error::kNone},
        {"an archive made in the meantime", [](const TempDir&, const TempDir&) {}, false, error::kFileAlreadyExists,
         true},
        {"an archive there", [](const TempDir& d, const TempDir&) { d.Write("CRAPSUSR.1991-02", "kept"); }, false,
         error::kFileAlreadyExists},
        {"an archive in small letters", [](const TempDir& d, const TempDir&) { d.Write("crapsusr.1991-02", "kept"); },
         false, error::kFileAlreadyExists},
        {"a link to a file outside",
         [](const TempDir& d, const TempDir& o) {
             o.Write("target", "outside");
             fs::create_symlink(o.File("target"), d.File("CRAPSUSR.1991-02"));
         },
         false, error::kFileAlreadyExists},
        {"a dangling link", [](const TempDir& d, const TempDir& o) {
             fs::create_symlink(o.File("nothing"), d.File("CRAPSUSR.1991-02"));
         }, false, error::kFileAlreadyExists},
        {"a fill that fails part way", [](const TempDir&, const TempDir&) {}, true, error::kPathAccess},
    };
    for (const auto& c : cases) {
        TempDir door, outside;
        c.before(door, outside);
        std::set<std::string> namesBefore = NamesIn(door.Path()), outsideBefore = NamesIn(outside.Path());
        std::map<std::string, std::string> standing;
        for (const std::string& name : namesBefore) standing[name] = WhatStands(door.File(name));
        LinuxFiles files(door.Path());
        bool filled = false;
        int result = files.Kept().CreateNewWhole("CRAPSUSR.1991-02", [&](const Files::PartWriter& write) {
            filled = true;
            if (int failure = write("first part, ")) return failure;
            if (c.fillFails) return error::kPathAccess;
            if (c.madeMeanwhile) {
                door.Write("CRAPSUSR.1991-02", "theirs");
                namesBefore.insert("CRAPSUSR.1991-02");
                standing["CRAPSUSR.1991-02"] = "theirs";
            }
            return write("second part");
        });
        EXPECT_EQ(result, c.result) << c.what;
        if (c.result == error::kNone) {
            EXPECT_EQ(door.Read("CRAPSUSR.1991-02"), "first part, second part") << c.what;
            EXPECT_EQ(NamesIn(door.Path()), std::set<std::string>{"CRAPSUSR.1991-02"}) << c.what;
            continue;
        }
        EXPECT_EQ(filled, c.fillFails || c.madeMeanwhile)
            << c.what << ": a name that is taken is told before anything is written";
        EXPECT_EQ(NamesIn(door.Path()), namesBefore) << c.what << ": no part and no unfinished copy left";
        for (const auto& [name, what] : standing) EXPECT_EQ(WhatStands(door.File(name)), what) << c.what;
        EXPECT_EQ(NamesIn(outside.Path()), outsideBefore) << c.what;
        if (!outsideBefore.empty()) {
            EXPECT_EQ(outside.Read("target"), "outside") << c.what;
        }
    }
}

// A node killed in the middle leaves no file of the name, only its unfinished copy,
// which the next creation of that name clears once it is surely nobody's at work.
// A scoreboard the door may write in a folder it may not (the BBS's text folder, say) is
// written in place, and the replace does not wait for its own lock. Root may write in any
// folder, so the test plays an ordinary user in a child.
TEST(LinuxFiles, AFileInAFolderTheDoorMayNotWriteInIsReplacedInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to play an ordinary user";
    TempDir text;
    ASSERT_EQ(::chmod(text.Path().c_str(), 0755), 0);
    text.Write("SCORES.TXT", "old scores");
    ASSERT_EQ(::chmod(text.File("SCORES.TXT").c_str(), 0666), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(10);  // a replace that waits for itself ends here
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        LinuxFiles files(text.Path());
        bool inPlace = false;
        int failure = files.Replace("SCORES.TXT", "new scores", inPlace);
        ::_exit(failure == error::kNone && inPlace ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the replace waited for its own lock";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(text.Read("SCORES.TXT"), "new scores");
}

// binkd's folders belong to another user, who may leave a link where the league writes:
// in that view no name is followed, and no owner or mode is handed on through a link.
TEST(LinuxFiles, ALinkInBinkdsFoldersIsNeverFollowed) {
    TempDir outbound, outside;
    outside.Write("precious", "keep me");
    const std::string victim = outside.File("precious");
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(victim.c_str(), outbound.File("craps-x.lgs").c_str()), 0);
    ASSERT_EQ(::symlink(victim.c_str(), outbound.File("00010002.flo").c_str()), 0);
    ASSERT_EQ(::symlink(victim.c_str(), outbound.File(".craps-x.lgs.AAAAAA").c_str()), 0);
    LinuxFiles sysop(outbound.Path());
    Files& files = sysop.AsWritten();
    bool inPlace = false;
    files.Replace("craps-x.lgs", "league bytes", inPlace);
    files.Append("00010002.flo", "^/x\r\n");
    files.ShareWithFolder("craps-x.lgs", ".");
    files.Delete(".craps-x.lgs.AAAAAA");
    std::string bytes;
    EXPECT_NE(files.Read("00010002.flo", bytes), error::kNone);
    EXPECT_EQ(outside.Read("precious"), "keep me");
    struct stat status {};
    ASSERT_EQ(::stat(victim.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

// A link that another user made (root's and the running user's own are the sysop's) is
// followed in no view and in no part of a path: not as the sysop's scoreboard, not as a
// folder on the way, not in binkd's folders. Root can make a link another user's, so the
// test can play that user.
TEST(LinuxFiles, ALinkAnotherUserMadeIsFollowedNowhereInAPath) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give a link to another user";
    const struct {
        const char* what;
        const char* link;  // in the door's folder, to the folder outside or its file
        bool toFolder;
        const char* name;  // what the door is asked for
        bool asWritten;
        const char* confined;  // in the door's folder, the folder another program keeps; null for none
        bool rootsFollowed;    // whether a link of root's leads on
    } cases[] = {
        {"the sysop's scoreboard", "SCORES.ANS", false, "SCORES.ANS", false, nullptr, true},
        {"a folder on the sysop's path", "text", true, "text/SCORES.ANS", false, nullptr, true},
        {"a folder on the way to binkd's", "spool", true, "spool/SCORES.ANS", true, nullptr, true},
        {"a folder below binkd's outbound", "craps-league", true, "craps-league/SCORES.ANS", true, ".", false},
        {"binkd's outbound itself", "outb", true, "outb/SCORES.ANS", true, "outb", true},
    };
    for (const auto& c : cases) {
        TempDir door, outside;
        outside.Write("SCORES.ANS", "root's file");
        ASSERT_EQ(::chmod(outside.File("SCORES.ANS").c_str(), 0600), 0);
        const std::string link = door.File(c.link);
        ASSERT_EQ(::symlink((c.toFolder ? outside.Path() : outside.File("SCORES.ANS")).c_str(), link.c_str()), 0);
        const std::vector<std::string> before = Snapshot(outside.Path());
        for (uid_t owner : {65534u, 0u}) {
            ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
            LinuxFiles sysop(door.Path());
            Files& files = c.asWritten ? sysop.AsWritten() : static_cast<Files&>(sysop);
            if (c.confined) files.Confine(std::string(c.confined) == "." ? door.Path() : door.File(c.confined));
            bool inPlace = false;
            int replaced = files.Replace(c.name, "the door's bytes", inPlace);
            std::string bytes;
            int read = files.Read(c.name, bytes);
            if (owner != 0) {
                EXPECT_EQ(replaced, error::kBadFileNameOrNumber) << c.what;
                EXPECT_NE(read, error::kNone) << c.what;
                EXPECT_EQ(files.Append(c.name, "more"), error::kBadFileNameOrNumber) << c.what;
                EXPECT_NE(files.ShareWithFolder(c.name, "."), error::kNone) << c.what;
                EXPECT_EQ(Snapshot(outside.Path()), before) << c.what;
                if (!c.toFolder) {
                    EXPECT_EQ(files.KindOf(c.name), c.asWritten ? "a symbolic link" : "a symbolic link of another user")
                        << c.what;
                }
                continue;
            }
            // Root's own link is the sysop's: followed on the way, and in the sysop's last part,
            // but never below a folder another program keeps.
            bool followed = c.rootsFollowed && (c.toFolder || !c.asWritten);
            EXPECT_EQ(replaced, followed ? error::kNone : error::kBadFileNameOrNumber) << c.what << ", root's link";
            EXPECT_EQ(outside.Read("SCORES.ANS"), followed ? "the door's bytes" : "root's file") << c.what;
        }
    }
}

// A file the door keeps that has a second name (a hard link that another user made to a
// file of theirs, or to one they may write) is refused as a link is, through every call.
TEST(LinuxFiles, AKeptFileWithASecondNameIsRefused) {
    TempDir door, outside;
    outside.Write("theirs", "their bytes\n");
    for (const char* kept : {"door.ERR", "CRAPSUSR.DAT", "LEAGUE.LCK"}) {
        ASSERT_EQ(::link(outside.File("theirs").c_str(), door.File(kept).c_str()), 0);
        LinuxFiles files(door.Path());
        Files& view = files.Kept();
        std::string bytes;
        EXPECT_EQ(view.Read(kept, bytes), error::kBadFileNameOrNumber) << kept;
        EXPECT_EQ(view.Append(kept, "appended\r\n"), error::kBadFileNameOrNumber) << kept;
        EXPECT_EQ(view.WithRecords(kept, true, [](RecordFile& f) { return f.WriteAt(0, "x"); }),
                  error::kBadFileNameOrNumber)
            << kept;
        EXPECT_EQ(view.ReadRecords(kept, [](RecordFile&) { return error::kNone; }), error::kBadFileNameOrNumber) << kept;
        EXPECT_EQ(view.WithLock(kept, [] { return error::kNone; }), error::kBadFileNameOrNumber) << kept;
        EXPECT_EQ(view.ShareWithFolder(kept, "."), error::kBadFileNameOrNumber) << kept;
        EXPECT_EQ(view.KindOf(kept), "a hard link, one of 2 names of a file") << kept;
        EXPECT_EQ(outside.Read("theirs"), "their bytes\n") << kept;
        // The sysop's own paths may have second names: a scoreboard linked by hand.
        EXPECT_EQ(files.Read(kept, bytes), error::kNone) << kept;
        ASSERT_EQ(::unlink(door.File(kept).c_str()), 0);
    }
}

// A read takes a file's size first: one larger than its bound costs the bound, however
// large it says it is.
TEST(LinuxFiles, AReadIsBoundedBeforeItReads) {
    TempDir dir;
    dir.Write("big", "start");
    ASSERT_EQ(::truncate(dir.File("big").c_str(), off_t{1} << 30), 0);
    LinuxFiles files(dir.Path());
    std::string bytes;
    EXPECT_EQ(files.Read("big", bytes), error::kPathAccess);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(files.LastFailureReason(), "it is larger than the 1 MiB it may be");
    std::string few;
    EXPECT_EQ(files.ReadAtMost("big", 100, few), error::kNone);
    EXPECT_EQ(few.size(), 101u);
    EXPECT_LT(few.capacity(), 4096u);
    EXPECT_EQ(few.substr(0, 5), "start");
    ASSERT_EQ(::truncate(dir.File("big").c_str(), kLargestWholeRead), 0);
    EXPECT_EQ(files.Read("big", bytes), error::kNone);
    EXPECT_EQ(bytes.size(), kLargestWholeRead);
}

TEST(LinuxFiles, AFileCreatedWholeIsAbsentAfterAKillPartWay) {
    TempDir door;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LinuxFiles files(door.Path());
        files.Kept().CreateNewWhole("CRAPSUSR.1991-02", [](const Files::PartWriter& write) {
            write(std::string(100000, 'x'));
            ::kill(::getpid(), SIGKILL);
            return error::kNone;
        });
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(door.Exists("CRAPSUSR.1991-02"));
    std::set<std::string> left = NamesIn(door.Path());
    ASSERT_EQ(left.size(), 1u);
    const std::string copy = *left.begin();
    EXPECT_EQ(copy.rfind(".CRAPSUSR.1991-02.", 0), 0u) << copy;

    // Young, the copy may be another node's at work on the name: it stays.
    LinuxFiles files(door.Path());
    auto whole = [](const Files::PartWriter& write) { return write("whole"); };
    EXPECT_EQ(files.Kept().CreateNewWhole("CRAPSUSR.1991-02", whole), error::kNone);
    EXPECT_EQ(NamesIn(door.Path()), (std::set<std::string>{"CRAPSUSR.1991-02", copy}));
    ASSERT_EQ(std::remove(door.File("CRAPSUSR.1991-02").c_str()), 0);

    struct utimbuf longAgo {1000000000, 1000000000};
    ASSERT_EQ(::utime(door.File(copy).c_str(), &longAgo), 0);
    EXPECT_EQ(files.Kept().CreateNewWhole("CRAPSUSR.1991-02", whole), error::kNone);
    EXPECT_EQ(NamesIn(door.Path()), std::set<std::string>{"CRAPSUSR.1991-02"});
    EXPECT_EQ(door.Read("CRAPSUSR.1991-02"), "whole");
}

// What such a file keeps (the month that ended) is often emptied from its only other
// place right after: a power cut then must not take both. Its bytes are on the disk
// before it has its name, all of them, and the name before the creation returns.
TEST(LinuxFiles, AFileCreatedWholeIsOnTheDiskBeforeItHasItsNameAndItsNameAfter) {
    TempDir door;
    const std::string folder = fs::canonical(door.Path()).string();
    LinuxFiles files(door.Path());
    SyncWatch watch;
    ASSERT_EQ(files.Kept().CreateNewWhole("CRAPSUSR.1991-02",
                                          [](const Files::PartWriter& write) {
                                              if (int failure = write(std::string(5000, 'x'))) return failure;
                                              return write("the end");
                                          }),
              error::kNone);
    ASSERT_EQ(watch.synced.size(), 2u);
    const fs::path unfinished = watch.synced[0].path;
    EXPECT_EQ(unfinished.parent_path().string(), folder);
    EXPECT_EQ(unfinished.filename().string().rfind(".CRAPSUSR.1991-02.", 0), 0u) << unfinished;
    EXPECT_EQ(watch.synced[0].size, 5007);
    EXPECT_EQ(watch.synced[1].path, folder);
    EXPECT_EQ(watch.synced[1].size, -1);
}

// A copy made from an open record file holds every byte of it, whether the kernel copies
// them (the same file system), or they are read and written (from another one, which
// copy_file_range refuses, or from a file the machine has no descriptor of); it appears
// whole and on no name that is taken.
class BytesInMemory : public RecordFile {
public:
    explicit BytesInMemory(std::string bytes) : bytes_(std::move(bytes)) {}
    std::int64_t Size() override { return static_cast<std::int64_t>(bytes_.size()); }
    int ReadAt(std::int64_t offset, std::size_t count, std::string& bytes) override {
        bytes = bytes_.substr(static_cast<std::size_t>(std::min<std::int64_t>(offset, Size())), count);
        return error::kNone;
    }
    int WriteAt(std::int64_t, std::string_view) override { return error::kPathAccess; }

private:
    std::string bytes_;
};

TEST(LinuxFiles, ACopyOfAnOpenFileHoldsEveryByteOfIt) {
    std::string large;
    for (int i = 0; large.size() < (3u << 20) + 5; ++i) large += static_cast<char>('a' + i % 26) + std::to_string(i);
    bool otherFileSystem = fs::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0;
    const struct {
        const char* what;
        std::string bytes;
        bool fromMemory;
        bool fromOtherFileSystem;
        bool nameTaken;
    } cases[] = {
        {"an empty file", "", false, false, false},
        {"records and a short piece", std::string(59 * 3, 'r') + "piece", false, false, false},
        {"more than a few blocks", large, false, false, false},
        {"from another file system", large, false, true, false},
        {"from a file in memory", large, true, false, false},
        {"to a name that is taken", "new", false, false, true},
    };
    for (const auto& c : cases) {
        if (c.fromOtherFileSystem && !otherFileSystem) continue;
        TempDir door;
        std::string sourceFolder = door.Path();
        if (c.fromOtherFileSystem) {
            std::string pattern = "/dev/shm/craps-copy-XXXXXX";
            ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
            sourceFolder = pattern;
        }
        std::ofstream(sourceFolder + "/CRAPSUSR.DAT", std::ios::binary) << c.bytes;
        if (c.nameTaken) door.Write("CRAPSUSR.1991-02", "theirs");
        LinuxFiles files(door.Path()), sourceFiles(sourceFolder);
        int result = -1;
        if (c.fromMemory) {
            BytesInMemory memory(c.bytes);
            result = files.Kept().CreateNewCopy("CRAPSUSR.1991-02", memory);
        } else {
            ASSERT_EQ(sourceFiles.Kept().WithRecords("CRAPSUSR.DAT", true, [&](RecordFile& from) {
                result = files.Kept().CreateNewCopy("CRAPSUSR.1991-02", from);
                return error::kNone;
            }), error::kNone) << c.what;
        }
        if (c.fromOtherFileSystem) fs::remove_all(sourceFolder);
        EXPECT_EQ(result, c.nameTaken ? error::kFileAlreadyExists : error::kNone) << c.what;
        std::string expected = c.nameTaken ? "theirs" : c.bytes;
        EXPECT_TRUE(door.Read("CRAPSUSR.1991-02") == expected) << c.what << ": the copy differs";
        std::set<std::string> names = NamesIn(door.Path());
        names.erase("CRAPSUSR.DAT");
        EXPECT_EQ(names, std::set<std::string>{"CRAPSUSR.1991-02"}) << c.what << ": no unfinished copy left";
    }
}

TEST(LinuxFiles, AFileCreatedWholeOnAFullDiskIsAbsentAndSaysWhy) {
    SmallDisk disk("64k");
    if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs of our own here: " << disk.Why();
    LinuxFiles files(disk.Dir().Path());
    int result = files.Kept().CreateNewWhole("CRAPSUSR.1991-02", [](const Files::PartWriter& write) {
        for (int part = 0; part < 100; ++part)
            if (int failure = write(std::string(4096, 'x'))) return failure;
        return error::kNone;
    });
    EXPECT_EQ(result, error::kPathAccess);
    EXPECT_EQ(files.LastFailureReason(), std::strerror(ENOSPC));
    EXPECT_TRUE(NamesIn(disk.Dir().Path()).empty());
}

}  // namespace
}  // namespace craps::testing
