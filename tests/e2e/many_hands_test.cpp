// The door's commands among the several users of a real installation: the BBS's user owns
// the door's folder, binkd's user writes the league's folders, the web server's user owns
// the web folder, and root runs the commands now and then. A hostile one of them leaves
// links and second names where the commands work; root's run must touch nothing of what
// they lead to, must leave nothing the BBS's user cannot use, and a user who may only read
// the door's files still makes the page and the standings.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "game/player_record.h"
#include "league/league_file.h"
#include "tests/support/door_fixture.h"
#include "tests/support/shell.h"

namespace craps {
namespace {

namespace fs = std::filesystem;
using testing::Capture;
using testing::Quote;
using testing::TempDir;

std::string ThisMonth() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return MonthText(local.tm_year + 1900, local.tm_mon + 1);
}

// Today as a player record's date, mm-dd-yyyy.
std::string Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%m-%d-%Y", &local);
    return text;
}

std::string Record(const std::string& name, const std::string& bank) {
    return EncodeRecord({name, Today(), 1, " " + bank});
}

// The three users of the machine besides root, made for the test and removed after it:
// binkd's (its own group, which the door's folder has), the BBS's (in binkd's group, as the
// league's docs set it up) and the web server's (in binkd's group too, so that it may make
// its lock in the door's folder, and no more: the door's files are not its to write).
class Users {
public:
    Users() {
        const std::string tail = std::to_string(::getpid() % 100000);
        ftn = "crapsf" + tail, bbs = "crapsb" + tail, web = "crapsw" + tail;
        made_ = Capture("groupadd " + ftn + " && useradd -M -N -s /bin/sh -g " + ftn + " " + ftn + " && groupadd " + bbs +
                        " && useradd -M -N -s /bin/sh -g " + bbs + " -G " + ftn + " " + bbs + " && groupadd " + web +
                        " && useradd -M -N -s /bin/sh -g " + web + " -G " + ftn + " " + web + " && echo made") ==
                "made\n";
    }
    ~Users() {
        for (const std::string& user : {ftn, bbs, web})
            Capture("userdel " + user + " 2>/dev/null; groupdel " + user + " 2>/dev/null");
    }
    bool Made() const { return made_; }
    // A command line run as the user, with that user's groups.
    static std::string As(const std::string& user) {
        return "setpriv --reuid=" + user + " --regid=" + user + " --init-groups ";
    }

    std::string ftn, bbs, web;

private:
    bool made_ = false;
};

// What stands in a folder, name by name: kind, owner, group, mode and a file's bytes.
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
        entries.push_back(entry.path().filename().string() + " " + std::to_string(status.st_mode) + " " +
                          std::to_string(status.st_uid) + ":" + std::to_string(status.st_gid) + " " + bytes);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// One BBS's folders on the machine, as docs/league.md sets them up: the door's folder the
// BBS's user's, of binkd's group, 2775; binkd's folders binkd's user's, 2775; the web folder
// the web server's user's, of binkd's group (so the BBS's user may write it); and root's
// folder of secrets, with a file that none of them may read.
class Installation {
public:
    explicit Installation(const Users& users) : users_(users) {
        const std::string top = Quote(dir.Path());
        for (const char* folder : {"door", "spool", "spool/outb", "spool/inb", "spool/inb/21-1-101", "spool/in", "www",
                                   "secret", "private"})
            fs::create_directory(dir.File(folder));
        dir.Write("secret/shadow", "root:$6$secret:19000:0:99999:7:::\n");
        dir.Write("secret/craps-21-1-101.lgs", "root's own bytes, which no log may quote\n");
        ok_ = Capture("chmod 0755 " + top + " && chown " + users.bbs + ":" + users.ftn + " " + top + "/door && chmod 2775 " +
                      top + "/door && chown -R " + users.ftn + ":" + users.ftn + " " + top + "/spool && chmod 2775 " +
                      top + "/spool/outb " + top + "/spool/inb " + top + "/spool/inb/21-1-101 " + top +
                      "/spool/in && chown " + users.web + ":" + users.ftn + " " + top + "/www && chmod 2775 " + top +
                      "/www && chmod 0700 " + top + "/secret && chmod 0640 " + top + "/secret/* && chown " + users.bbs +
                      " " + top + "/private && chmod 0700 " + top + "/private && echo ok") == "ok\n";
    }
    bool Ready() const { return ok_; }
    std::string Door() const { return dir.File("door"); }

    // The door's own file, written as the BBS's user would have it.
    void DoorFile(const std::string& name, const std::string& bytes, const std::string& mode = "0644") const {
        dir.Write("door/" + name, bytes);
        Capture("chown " + users_.bbs + ":" + users_.ftn + " " + Quote(dir.File("door/" + name)) + " && chmod " + mode +
                " " + Quote(dir.File("door/" + name)));
    }
    void Hub() const {
        DoorFile("league.cfg", "league Test League\nbbs Hub BBS\naddress 21:1/100\nhub 21:1/100\noutbound " +
                                   dir.File("spool/outb") + "\nmember 21:1/101 " + dir.File("spool/inb/21-1-101") +
                                   "\nmember 21:1/102.1 " + dir.File("spool/inb") + "\n");
    }
    void Member() const {
        DoorFile("league.cfg", "league Test League\nbbs North BBS\naddress 21:1/101\nhub 21:1/100\noutbound " +
                                   dir.File("spool/outb") + "\ninbound " + dir.File("spool/in") + "\n");
    }
    // A file in binkd's folders, as binkd's user leaves it.
    void SpoolFile(const std::string& name, const std::string& bytes) const {
        dir.Write("spool/" + name, bytes);
        Capture("chown " + users_.ftn + ":" + users_.ftn + " " + Quote(dir.File("spool/" + name)));
    }
    // A shell command as the user (empty: root), in the door's folder, with its status.
    std::string Run(const std::string& user, const std::string& command) const {
        return Capture("cd " + Quote(Door()) + " && umask 022 && " + (user.empty() ? "" : Users::As(user)) + command +
                       " 2>&1; echo \"status $?\"");
    }
    std::string Craps(const std::string& user, const std::string& words) const {
        return Run(user, Quote(CRAPS_BINARY) + " " + words);
    }

    TempDir dir;

private:
    const Users& users_;
    bool ok_ = false;
};

// What a hostile user leaves, and root's run: whatever the link or the second name leads
// to, its bytes, owner and mode stay, and nothing is added beside it.
TEST(ManyHands, RootsRunTouchesNothingAnotherUsersLinkOrSecondNameLeadsTo) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make the users and run as them";
    Users users;
    ASSERT_TRUE(users.Made());
    const struct {
        const char* what;
        std::function<void(const Installation&)> setUp;  // the door's files and the league
        const char* plant;    // run as the hostile user, in the door's folder; SECRET and TOP stand for the folders
        const char* planter;  // "ftn" or "web"
        const char* command;  // root's
    } cases[] = {
        {"the plain table a link to root's file, merge",
         [](const Installation& i) { i.Hub(); }, "ln -s SECRET/shadow LEAGUE.TXT", "ftn", "league merge"},
        {"the plain table a link to root's file, receive",
         [](const Installation& i) {
             i.Member();
             LeagueTable table;
             table.league = "Test League";
             table.from = *ParseFtnAddress("21:1/100");
             table.month = ThisMonth();
             table.sequence = 5;
             table.places = {{"900", *ParseFtnAddress("21:1/101"), "North BBS", "Ann"}};
             table.madeAt = "2026-12-22 12:00";
             i.SpoolFile("in/craps-table.lgt", EncodeTable(table));
         },
         "ln -s SECRET/shadow LEAGUE.TXT", "ftn", "league receive"},
        {"the hub's waiting folder a link to root's folder, merge",
         [](const Installation& i) { i.Hub(); }, "ln -s SECRET TOP/spool/outb/craps-league", "ftn", "league merge"},
        {"the member's waiting folder a link to root's folder, send",
         [](const Installation& i) {
             i.Member();
             i.DoorFile("CRAPSUSR.DAT", Record("Ann", "900"));
         },
         "ln -s SECRET TOP/spool/outb/craps-league", "ftn", "league send"},
        {"a point's folder a link to root's folder, merge",
         [](const Installation& i) { i.Hub(); }, "ln -s SECRET TOP/spool/outb/00010066.pnt", "ftn", "league merge"},
        {"a member's box a link to root's folder, merge",
         [](const Installation& i) { i.Hub(); },
         "rmdir TOP/spool/inb/21-1-101 && ln -s SECRET TOP/spool/inb/21-1-101", "ftn", "league merge"},
        {"the page a link to root's file, web",
         [](const Installation& i) { i.DoorFile("CRAPSUSR.DAT", Record("Ann", "900")); },
         "ln -s SECRET/shadow TOP/www/index.html", "web", "web TOP/www"},
        {"the data a link to root's file, web",
         [](const Installation& i) { i.DoorFile("CRAPSUSR.DAT", Record("Ann", "900")); },
         "ln -s SECRET/shadow TOP/www/scores.json", "web", "web TOP/www"},
        {"the error log a second name of binkd's user's file, merge",
         [](const Installation& i) {
             i.Hub();
             i.SpoolFile("inb/21-1-101/craps-21-1-101.lgs", "no standings at all\n");
             i.SpoolFile("theirs", "binkd's user's own file\n");
             Capture("chmod 0664 " + Quote(i.dir.File("spool/theirs")));
         },
         "ln TOP/spool/theirs door.ERR", "ftn", "league merge"},
        {"the league's lock a second name of binkd's user's file, merge",
         [](const Installation& i) {
             i.Hub();
             i.SpoolFile("theirs", "binkd's user's own file\n");
             Capture("chmod 0664 " + Quote(i.dir.File("spool/theirs")));
         },
         "ln TOP/spool/theirs LEAGUE.LCK", "ftn", "league merge"},
        {"the error log a second name of binkd's user's file, web with a damaged archive",
         [](const Installation& i) {
             i.DoorFile("CRAPSUSR.2026-09", "not a month of players");
             i.SpoolFile("theirs", "binkd's user's own file\n");
             Capture("chmod 0664 " + Quote(i.dir.File("spool/theirs")));
         },
         "ln TOP/spool/theirs door.ERR", "ftn", "web TOP/www"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Installation machine(users);
        ASSERT_TRUE(machine.Ready());
        c.setUp(machine);
        auto spelled = [&](std::string text) {
            for (const auto& [word, path] : {std::pair{std::string("SECRET"), machine.dir.File("secret")},
                                             std::pair{std::string("TOP"), machine.dir.Path()}})
                for (std::size_t at; (at = text.find(word)) != std::string::npos;) text.replace(at, word.size(), path);
            return text;
        };
        const std::string planter = std::string(c.planter) == "ftn" ? users.ftn : users.web;
        // The hostile user may not even look into root's folder: a link goes by name alone.
        ASSERT_EQ(Capture("cd " + Quote(machine.Door()) + " && " + Users::As(planter) + "sh -c " +
                          Quote(spelled(c.plant)) + " && echo planted"),
                  "planted\n");
        const std::vector<std::string> secrets = Snapshot(machine.dir.File("secret"));
        const std::vector<std::string> spool = Snapshot(machine.dir.File("spool"));
        std::string ran = machine.Craps("", spelled(c.command));
        EXPECT_EQ(Snapshot(machine.dir.File("secret")), secrets) << ran;
        if (std::string(c.plant).rfind("ln TOP/spool/theirs", 0) == 0) {
            EXPECT_EQ(Snapshot(machine.dir.File("spool")), spool) << ran;
        }
        // Whatever it could not do, it did as the BBS's user, and said so.
        EXPECT_NE(ran.find("ran as " + users.bbs + ":" + users.ftn), std::string::npos) << ran;
        if (std::string(c.command).rfind("web", 0) == 0 && std::string(c.plant).rfind("ln -s", 0) == 0) {
            EXPECT_NE(ran.find("(a symbolic link of another user, error 52)"), std::string::npos) << ran;
        }
        std::string log = Capture("cat " + Quote(machine.dir.File("door/door.ERR")) + " 2>/dev/null");
        EXPECT_EQ(log.find("root's own bytes"), std::string::npos) << log;
    }
}

// A hostile user swaps the waiting folder and a link to a folder the BBS's user may write
// in, as fast as it can, while root merges 200 times: not a file lands there.
TEST(ManyHands, ALinkSwappedInAndOutWhileRootMergesLeadsNowhere) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make the users and run as them";
    Users users;
    ASSERT_TRUE(users.Made());
    Installation machine(users);
    ASSERT_TRUE(machine.Ready());
    machine.Hub();
    const std::string outbound = machine.dir.File("spool/outb");
    ASSERT_EQ(Capture(Users::As(users.ftn) + "sh -c " +
                      Quote("mkdir -m 2775 " + Quote(outbound + "/craps-league") + " && ln -s " +
                            Quote(machine.dir.File("private")) + " " + Quote(outbound + "/swap")) +
                      " && echo ok"),
              "ok\n");
    struct stat ftn {};
    ASSERT_EQ(::stat((outbound + "/swap").c_str(), &ftn), 0);
    ASSERT_EQ(::lstat((outbound + "/craps-league").c_str(), &ftn), 0);
    pid_t swapper = ::fork();
    ASSERT_GE(swapper, 0);
    if (swapper == 0) {
        if (::setgid(ftn.st_gid) != 0 || ::setuid(ftn.st_uid) != 0) ::_exit(3);
        const std::string a = outbound + "/craps-league", b = outbound + "/swap";
        // A swap each fraction of a millisecond: some merges find the folder, some the link.
        for (;;) {
            ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
            ::usleep(300);
        }
    }
    int merged = 0;
    for (int run = 0; run < 200; ++run) {
        std::string ran = machine.Craps("", "league -q merge");
        if (ran.find("status 0") != std::string::npos) ++merged;
        if (run == 199) std::fprintf(stderr, "merged %d\n", merged);
    }
    ::kill(swapper, SIGKILL);
    ::waitpid(swapper, nullptr, 0);
    EXPECT_TRUE(fs::is_empty(machine.dir.File("private"))) << "written through the link";
    EXPECT_GT(merged, 0) << "no merge found the folder in its place";
    EXPECT_LT(merged, 200) << "no merge met the link";
}

// After root's runs the BBS's user still runs the page and a visit of its still logs its
// failure; a user who may only read the door's files makes the page and the standings.
TEST(ManyHands, RootLocksNobodyOutAndReadingNeedsOnlyTheRightToRead) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make the users and run as them";
    Users users;
    ASSERT_TRUE(users.Made());
    {
        Installation machine(users);
        ASSERT_TRUE(machine.Ready());
        machine.Hub();
        machine.DoorFile("CRAPSUSR.DAT", Record("Ann", "900"));
        machine.SpoolFile("inb/21-1-101/craps-21-1-101.lgs", "no standings at all\n");
        const std::string www = machine.dir.File("www");
        for (const std::string& words : {"web " + Quote(www), std::string("league merge")}) {
            std::string ran = machine.Craps("", words);
            EXPECT_NE(ran.find("status 0"), std::string::npos) << ran;
        }
        for (const char* made : {"WEB.LCK", "door.ERR", "LEAGUE.LCK", "LEAGUE.DAT", "LEAGUE.TXT"})
            EXPECT_EQ(Capture("stat -c %U:%G " + Quote(machine.dir.File(std::string("door/") + made))),
                      users.bbs + ":" + users.ftn + "\n")
                << made;
        std::string again = machine.Craps(users.bbs, "web " + Quote(www));
        EXPECT_NE(again.find("status 0"), std::string::npos) << again;
        // A visit whose drop file is past any drop file's size fails, and says so in the log.
        const std::string before = machine.dir.Read("door/door.ERR");
        machine.DoorFile("craps.cfg", "The Pit BBS\nJohn\nSysop\n" + machine.dir.File("door/DOOR.SYS") +
                                          "\nDOOR.SYS\nSCORES.TXT\nSCORES.ANS\n3\nNO\n");
        machine.DoorFile("DOOR.SYS", std::string(70000, 'x'));
        std::string visit = machine.Craps(users.bbs, "craps.cfg </dev/null >/dev/null");
        EXPECT_NE(visit.find("status 2"), std::string::npos) << visit;
        EXPECT_GT(machine.dir.Read("door/door.ERR").size(), before.size()) << visit;
    }
    {
        // As the docs set it up: the folder 2775 of binkd's group, the BBS's files 0644.
        Installation machine(users);
        ASSERT_TRUE(machine.Ready());
        machine.Member();
        machine.DoorFile("CRAPSUSR.DAT", Record("Ann", "900"));
        machine.DoorFile("CRAPSUSR.2026-11", EncodeRecord({"Kim", "11-02-2026", 1, " 1200"}));
        machine.DoorFile("CHAMP.DAT", "Kim\r\n");
        std::string sent = machine.Craps(users.ftn, "league send");
        EXPECT_NE(sent.find("queued 1 player of "), std::string::npos) << sent;
        EXPECT_NE(sent.find("status 0"), std::string::npos) << sent;
        std::string page = machine.Craps(users.web, "web " + Quote(machine.dir.File("www")));
        EXPECT_NE(page.find(": 1 player this month"), std::string::npos) << page;
        EXPECT_NE(page.find("1 past champions"), std::string::npos) << page;
        EXPECT_NE(page.find("status 0"), std::string::npos) << page;
    }
}

// The built door run as a command in the folder, and its peak memory in KiB.
int RunMeasured(const std::string& folder, const std::vector<std::string>& words, long& peakKiB, std::string& said) {
    const std::string out = folder + "/.said";
    pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(99);
        int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1), ::dup2(fd, 2);
        std::vector<char*> argv{const_cast<char*>(CRAPS_BINARY)};
        for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        ::execv(CRAPS_BINARY, argv.data());
        ::_exit(98);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    peakKiB = usage.ru_maxrss;
    std::ifstream in(out);
    said.assign(std::istreambuf_iterator<char>(in), {});
    ::unlink(out.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Files of 1 GiB (sparse: they cost the disk nothing) where the commands read: each is
// refused, or read in bounded pieces, and no run grows past 16 MiB.
TEST(ManyHands, AGigabyteFileIsRefusedOrReadInBoundedPieces) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer's shadow memory is no measure, and its reads are slow: a smaller file,
    // the same refusals and reads.
    constexpr off_t kGiB = off_t{64} << 20;
    constexpr bool kMeasured = false;
#else
    constexpr off_t kGiB = off_t{1} << 30;
    constexpr bool kMeasured = true;
#endif
    const std::string member = "league Test League\nbbs North BBS\naddress 21:1/101\nhub 21:1/100\noutbound OUT\n"
                               "inbound IN\n";
    const std::string hub = "league Test League\nbbs Hub BBS\naddress 21:1/100\nhub 21:1/100\noutbound OUT\n"
                            "member 21:1/101 IN\n";
    const struct {
        const char* what;
        const char* config;  // "member", "hub" or none
        const char* big;     // the file made 1 GiB, its start written first
        std::string start;
        std::vector<std::string> words;
        int status;
        const char* said;
    } cases[] = {
        {"binkd's file attach list", "member", "out/00010064.flo", "", {"league", "send"}, 2,
         "is larger than the 1 MiB such a list needs"},
        {"the hub's state", "hub", "LEAGUE.DAT", "", {"league", "merge"}, 2, "league state file LEAGUE.DAT is larger than"},
        {"the league's configuration", "", "league.cfg", "league Test League\n", {"league", "status"}, 1,
         "is larger than 4 MiB"},
        {"a month's archive, its first record of its month", "", "CRAPSUSR.2026-11",
         EncodeRecord({"Kim", "11-02-2026", 1, " 1200"}), {"web", "www"}, 0, "1 past champions"},
        {"the player file, a record of today first", "member", "CRAPSUSR.DAT", Record("Ann", "900"),
         {"league", "send"}, 0, "queued 1 player of "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir door;
        fs::create_directory(door.File("out"));
        fs::create_directory(door.File("in"));
        std::string config = std::string(c.config) == "member" ? member : std::string(c.config) == "hub" ? hub : "";
        for (const auto& [word, path] : {std::pair{std::string("OUT"), door.File("out")}, {std::string("IN"), door.File("in")}})
            for (std::size_t at; (at = config.find(word)) != std::string::npos;) config.replace(at, word.size(), path);
        if (!config.empty()) door.Write("league.cfg", config);
        door.Write(c.big, c.start);
        ASSERT_EQ(::truncate(door.File(c.big).c_str(), kGiB), 0);
        long peak = 0;
        std::string said;
        EXPECT_EQ(RunMeasured(door.Path(), c.words, peak, said), c.status) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        if (kMeasured) {
            EXPECT_LT(peak, 16 * 1024) << "KiB at the peak";
        }
    }
}

// A league of 10,000 members: its configuration is taken and the merge queues the table
// for every one of them.
TEST(ManyHands, AHubOfTenThousandMembersMerges) {
    TempDir door;
    fs::create_directory(door.File("out"));
    fs::create_directory(door.File("boxes"));
    std::string config = "league Test League\nbbs Hub BBS\naddress 21:1/100\nhub 21:1/100\noutbound " +
                         door.File("out") + "\n";
    for (int node = 1; node <= 10000; ++node) {
        const std::string box = door.File("boxes/21-2-" + std::to_string(node));
        fs::create_directory(box);
        config += "member 21:2/" + std::to_string(node) + " " + box + "\n";
    }
    ASSERT_GT(config.size(), 64u * 1024);
    door.Write("league.cfg", config);
    door.Write("boxes/21-2-7/craps-21-2-7.lgs", "no standings at all\n");
    long peak = 0;
    std::string said;
    EXPECT_EQ(RunMeasured(door.Path(), {"league", "merge"}, peak, said), 0) << said;
    EXPECT_NE(said.find("took 0 standings, refused 1"), std::string::npos) << said;
    EXPECT_NE(said.find("queued for 10000 of 10000 members"), std::string::npos) << said;
}

}  // namespace
}  // namespace craps
