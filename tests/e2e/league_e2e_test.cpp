// A league of three BBSes on this machine, as sysops run one: each BBS a folder with the
// built door and a binkd of its own on a loopback port, the links protected by session
// passwords. Callers play at both members; the members send, binkd carries, the hub
// merges, binkd carries the table back, the members receive it and show it.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ascii_text.h"
#include "game/player_record.h"
#include "tests/support/door_fixture.h"
#include "tests/support/door_process.h"
#include "tests/support/shell.h"
#include "tests/support/visit_prompts.h"

namespace craps {
namespace {

using testing::Capture;
using testing::DoorProcess;
using testing::Quote;
using testing::TempDir;
using namespace testing;  // the prompts

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

int FreeLoopbackPort() {
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

bool Listens(int port) {
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(port);
    bool connected = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return connected;
}

struct Link {
    std::string address;
    int port;
    std::string password;
    std::string box;  // at the hub, the folder binkd delivers this node's files into
};

// One BBS: the door's folder, binkd's folders inside it, its league and binkd set-ups.
struct Bbs {
    TempDir dir;
    std::string name, address;
    int port = FreeLoopbackPort();

    Bbs(std::string bbsName, std::string ftnAddress) : name(std::move(bbsName)), address(std::move(ftnAddress)) {
        ::chmod(dir.Path().c_str(), 0755);  // for the runs as binkd's user
        for (const char* folder : {"in", "insecure", "partial", "out"}) ::mkdir(dir.File(folder).c_str(), 0777);
        dir.Write("craps.cfg", name + "\r\nJohn\r\nSysop\r\nDOOR.SYS\r\nDOOR.SYS\r\nSCORES.TXT\r\nSCORES.ANS\r\n3\r\nNO\r\n");
    }
    // The box of a member at the hub: in/21-1-101.
    std::string Box(const std::string& member) const {
        std::string slug = member;
        for (char& c : slug)
            if (c == ':' || c == '/' || c == '.') c = '-';
        return dir.File("in/" + slug);
    }
    // As it sets up its league: at the hub each member with its box; a member may give
    // another address than binkd's own (a sysop forging another member's standings).
    void WriteLeague(const std::string& hub, const std::vector<std::string>& members,
                     const std::string& leagueAddress = "") const {
        std::string text = "league Loopback League\nbbs " + name + "\naddress " +
                           (leagueAddress.empty() ? address : leagueAddress) + "\nhub " + hub + "\noutbound " +
                           dir.File("out") + "\ninbound " + dir.File("in") + "\n";
        for (const std::string& member : members) {
            ::mkdir(Box(member).c_str(), 0777);
            text += "member " + member + " " + Box(member) + "\n";
        }
        dir.Write("league.cfg", text);
    }
    // binkd as the README sets it up: only password-protected sessions deliver to the
    // inbound the door reads.
    void WriteBinkd(const std::vector<Link>& links) const {
        std::string text = "domain fidonet " + dir.File("out") + " 21\naddress " + address +
                           "@fidonet\nsysname \"" + name + "\"\nsysop \"Sysop\"\nlocation \"Loopback\"\n"
                           "nodeinfo 115200,TCP,BINKP\nbindaddr 127.0.0.1\niport " + std::to_string(port) +
                           "\ninbound " + dir.File("in") + "\ninbound-nonsecure " + dir.File("insecure") +
                           "\ntemp-inbound " + dir.File("partial") + "\nlog " + dir.File("binkd.log") +
                           "\nloglevel 4\nconlog 0\npid-file " + dir.File("binkd.pid") + "\n";
        for (const Link& link : links)
            text += "node " + link.address + "@fidonet 127.0.0.1:" + std::to_string(link.port) + " " + link.password +
                    (link.box.empty() ? "" : " - - " + link.box) + "\n";
        dir.Write("binkd.cfg", text);
    }
    void WriteCaller(const std::string& caller) const {
        dir.Write("DOOR.SYS", "COM1:\r\n2400\r\n8\r\n\r\n\r\n\r\n\r\n\r\n\r\n" + caller +
                                  "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n30\r\nGR\r\n");
    }
    // A league command of the built door, run in the folder as cron would: its line and status.
    std::string League(const std::string& command) const {
        return Capture("cd " + Quote(dir.Path()) + " && " + Quote(CRAPS_BINARY) + " league " + command +
                       " 2>&1; echo \"status $?\"");
    }
    // A caller's poll ends when its side of the session does; this BBS's own binkd may
    // still hold the node's busy flag a moment longer, which a merge then rightly reports.
    void WaitTillItsBinkdLetsGo() const {
        for (int tries = 0; tries < 100; ++tries) {
            if (Capture("find " + Quote(dir.File("out")) + " -name '*.bsy'").empty()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    // binkd polls the hub and quits when the session is done.
    std::string Poll(const std::string& hub) const {
        return Capture("cd " + Quote(dir.Path()) + " && timeout 60 binkd -p -P " + hub + " binkd.cfg 2>&1; echo \"status $?\"");
    }
    // The players of the month from the player file: name and bank.
    std::vector<std::pair<std::string, std::string>> Players() const {
        std::string bytes = dir.Read("CRAPSUSR.DAT");
        std::vector<std::pair<std::string, std::string>> players;
        for (std::size_t at = 0; at + kRecordLength <= bytes.size(); at += kRecordLength) {
            PlayerRecord record = DecodeRecord(std::string_view(bytes).substr(at, kRecordLength));
            players.emplace_back(Trimmed(record.name), Trimmed(record.bank));
        }
        return players;
    }
};

// The hub's binkd, listening until the test ends.
class Server {
public:
    // As the user when one is named (binkd's service runs as ftn).
    explicit Server(const Bbs& hub, const std::string& user = "") {
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(hub.dir.Path().c_str()) != 0) ::_exit(126);
            int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            if (!user.empty())
                ::execlp("setpriv", "setpriv", ("--reuid=" + user).c_str(), ("--regid=" + user).c_str(), "--init-groups",
                         "binkd", "-s", "binkd.cfg", static_cast<char*>(nullptr));
            else
                ::execlp("binkd", "binkd", "-s", "binkd.cfg", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int tries = 0; tries < 100 && !Listens(hub.port); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ~Server() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
};

const std::string& At(DoorProcess& door, Prompt expected) {
    std::optional<std::size_t> prompt = door.CallerAwaits(kPrompts, kStepSeconds);
    EXPECT_EQ(prompt, expected) << door.CallerSince();
    return door.CallerSince();
}

// A visit by the caller of DOOR.SYS: one $1 bet, declining any side bet, then quitting.
void PlayOneBet(const Bbs& bbs) {
    DoorProcess door(bbs.dir.Path(), "craps.cfg");
    At(door, kAnsiQuestion);
    door.CallerTypes("n\r");
    At(door, kPressEnter);
    door.CallerTypes("\r");
    At(door, kMenu);
    door.CallerTypes("p\r");
    int bets = 0;
    for (;;) {
        std::optional<std::size_t> prompt = door.CallerAwaits(kPrompts, kStepSeconds);
        ASSERT_TRUE(prompt) << door.CallerSince();
        if (*prompt == kBet) {
            door.CallerTypes(bets++ == 0 ? "1\r" : "q\r");
        } else if (*prompt == kCover) {
            door.CallerTypes("n\r");
        } else {
            ASSERT_EQ(*prompt, kPressEnter) << door.CallerSince();
            door.CallerTypes("\r");
            if (door.CallerSince().find("YOU HAVE $") != std::string::npos) break;
        }
    }
    EXPECT_EQ(door.WaitForExit(kStepSeconds), 0);
}

// A player record of this month for the player files the callers join.
std::string Record(const std::string& name, const std::string& bank) {
    std::time_t now = std::time(nullptr);
    char date[16];
    std::strftime(date, sizeof date, "%m-%d-%Y", std::localtime(&now));
    return EncodeRecord({name, date, 1, " " + bank});
}

// The rows of a plain league table: name, BBS, bank (a place of its own "#4)", a shared
// one "=4)").
std::vector<std::string> TableRows(const std::string& table) {
    std::vector<std::string> rows;
    for (std::size_t at = table.find_first_of("#=", 0); at != std::string::npos; at = table.find_first_of("#=", at + 1)) {
        bool place = at >= 3 && table.compare(at - 3, 3, "   ") == 0 && at + 1 < table.size() &&
                     std::isdigit(static_cast<unsigned char>(table[at + 1]));
        if (!place) continue;
        std::string row = table.substr(at - 3, table.find("\r\n", at) - at + 3);
        auto field = [&row](std::size_t from, std::size_t width) { return Trimmed(row.substr(from, width)); };
        rows.push_back(field(8, 30) + " | " + field(40, 20) + " | " + field(61, 15));
    }
    return rows;
}

TEST(League, ThreeBbsesOverBinkdShowBothMembersPlayersInOneTable) {
    if (Capture("command -v binkd").empty()) GTEST_SKIP() << "no binkd";
    Bbs hub("Hub BBS", "21:1/100"), north("North BBS", "21:1/101"), south("South BBS", "21:1/102");
    // A point of the league whose sysop gives south's address in his league.cfg, and sends
    // over his own password link.
    Bbs point("Mallory BBS", "21:1/101.7");
    hub.WriteLeague("21:1/100", {"21:1/101", "21:1/102", "21:1/101.7"});
    north.WriteLeague("21:1/100", {});
    south.WriteLeague("21:1/100", {});
    point.WriteLeague("21:1/100", {}, "21:1/102");
    hub.WriteBinkd({{"21:1/101", north.port, "north-secret", hub.Box("21:1/101")},
                    {"21:1/102", south.port, "south-secret", hub.Box("21:1/102")},
                    {"21:1/101.7", point.port, "point-secret", hub.Box("21:1/101.7")}});
    north.WriteBinkd({{"21:1/100", hub.port, "north-secret", ""}});
    south.WriteBinkd({{"21:1/100", hub.port, "south-secret", ""}});
    point.WriteBinkd({{"21:1/100", hub.port, "point-secret", ""}});
    point.dir.Write("CRAPSUSR.DAT", Record("Mallory", "99999"));

    // Two players of one name, one at each member, and a caller at each.
    north.dir.Write("CRAPSUSR.DAT", Record("Ann Player", "900"));
    south.dir.Write("CRAPSUSR.DAT", Record("Ann Player", "400") + Record("Cy Rich", "5000"));
    north.WriteCaller("Jane Caller");
    south.WriteCaller("Sam Caller");
    PlayOneBet(north);
    PlayOneBet(south);

    EXPECT_NE(north.League("send").find("queued 2 players of "), std::string::npos);
    EXPECT_NE(south.League("send").find("queued 3 players of "), std::string::npos);
    EXPECT_NE(point.League("send").find("queued 1 player of "), std::string::npos);
    const std::string oldStandings = north.dir.Read("out/craps-league/craps-21-1-101.lgs");
    {
        Server server(hub);
        for (const Bbs* member : {&north, &south, &point})
            EXPECT_NE(member->Poll("21:1/100").find("status 0"), std::string::npos);
        // binkd put each node's files in its own box, whatever their names say.
        EXPECT_TRUE(hub.dir.Exists("in/21-1-101/craps-21-1-101.lgs"));
        EXPECT_TRUE(hub.dir.Exists("in/21-1-102/craps-21-1-102.lgs"));
        EXPECT_TRUE(hub.dir.Exists("in/21-1-101-7/craps-21-1-102.lgs"));
        hub.WaitTillItsBinkdLetsGo();
        std::string merged = hub.League("merge");
        EXPECT_NE(merged.find("took 2 standings, refused 1 (see door.ERR); the table of "), std::string::npos) << merged;
        EXPECT_NE(merged.find("(5 players) queued for 3 of 3 members\nstatus 0"), std::string::npos) << merged;
        for (const Bbs* member : {&north, &south}) EXPECT_NE(member->Poll("21:1/100").find("status 0"), std::string::npos);
    }
    const std::string forged = hub.dir.Read("door.ERR");
    EXPECT_NE(forged.find("refused " + hub.Box("21:1/101.7") + "/craps-21-1-102.lgs: it says it is from 21:1/102, "
                          "and it came in the box " + hub.Box("21:1/101.7") + " of 21:1/101.7"),
              std::string::npos)
        << forged;
    EXPECT_TRUE(hub.dir.Exists("in/21-1-101-7/craps-21-1-102.lgs.bad"));
    EXPECT_NE(hub.dir.Read("binkd.log").find("pwd protected session"), std::string::npos);
    // No binkd is left running in any of the three folders.
    for (const Bbs* bbs : {&hub, &north, &south})
        EXPECT_EQ(Capture("for p in $(pgrep -x binkd); do readlink /proc/$p/cwd; done | grep -Fx " + Quote(bbs->dir.Path())),
                  "");

    // The table, from the players' files as the visits left them: richest first, of equal
    // banks the BBS with the lower address first.
    struct Row {
        std::string name, bbs, bank;
        int order;
    };
    std::vector<Row> expected;
    for (const Bbs* member : {&north, &south})
        for (const auto& [name, bank] : member->Players())
            expected.push_back({name, member->name, bank, member == &north ? 0 : 1});
    std::stable_sort(expected.begin(), expected.end(), [](const Row& a, const Row& b) {
        double left = std::atof(a.bank.c_str()), right = std::atof(b.bank.c_str());
        return left != right ? left > right : a.order < b.order;
    });
    std::vector<std::string> rows;
    for (const Row& row : expected) rows.push_back(row.name + " | " + row.bbs + " | " + row.bank);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], "Cy Rich | South BBS | 5000");

    for (const Bbs* member : {&north, &south}) {
        std::string received = member->League("receive");
        EXPECT_NE(received.find("took the table of "), std::string::npos) << received;
        EXPECT_EQ(TableRows(member->dir.Read("LEAGUE.TXT")), rows) << member->name;
    }
    EXPECT_EQ(TableRows(hub.dir.Read("LEAGUE.TXT")), rows);

    // The caller at north sees it after the BBS's own scoreboard.
    {
        DoorProcess door(north.dir.Path(), "craps.cfg");
        At(door, kAnsiQuestion);
        door.CallerTypes("n\r");
        At(door, kPressEnter);
        door.CallerTypes("\r");
        At(door, kMenu);
        door.CallerTypes("v\r");
        EXPECT_NE(At(door, kPressEnter).find("VORMISTADE CRAPS SCOREBOARD"), std::string::npos);
        door.CallerTypes("\r");
        const std::string page = At(door, kPressEnter);
        EXPECT_NE(page.find("VORMISTADE CRAPS LEAGUE TABLE"), std::string::npos) << page;
        EXPECT_EQ(TableRows(page), rows) << page;
        door.CallerTypes("\r");
        At(door, kMenu);
        door.CallerTypes("q\r");
        At(door, kPressEnter);
        door.CallerTypes("\r");
        EXPECT_EQ(door.WaitForExit(kStepSeconds), 0);
    }

    // South was never locked out by the forgery: its next standings are taken.
    {
        Server server(hub);
        EXPECT_NE(south.League("send").find("queued 3 players of "), std::string::npos);
        EXPECT_NE(south.Poll("21:1/100").find("status 0"), std::string::npos);
        hub.WaitTillItsBinkdLetsGo();
        std::string merged = hub.League("merge");
        EXPECT_NE(merged.find("took 1 standings; the table of "), std::string::npos) << merged;
    }
    EXPECT_EQ(TableRows(hub.dir.Read("LEAGUE.TXT")), rows);

    // An old file come again and a broken one, put into north's box, change nothing.
    const std::string table = hub.dir.Read("LEAGUE.TXT"), ansiTable = hub.dir.Read("LEAGUE.ANS");
    const std::string state = hub.dir.Read("LEAGUE.DAT");
    hub.dir.Write("in/21-1-101/craps-21-1-101.lgs", oldStandings);
    hub.dir.Write("in/21-1-101/craps-21-1-101.lgs.0", oldStandings.substr(0, oldStandings.size() / 2));
    std::string merged = hub.League("merge");
    EXPECT_NE(merged.find("took 0 standings, refused 2 (see door.ERR)"), std::string::npos) << merged;
    auto withoutTime = [](std::string text) { return text.erase(text.find("as of "), 25); };
    EXPECT_EQ(withoutTime(hub.dir.Read("LEAGUE.TXT")), withoutTime(table));
    EXPECT_EQ(withoutTime(hub.dir.Read("LEAGUE.ANS")), withoutTime(ansiTable));
    auto withoutTableNumber = [](std::string text) {
        text.erase(text.find("\nsequence "), 20);
        return text.substr(0, text.find("\nmember "));
    };
    EXPECT_EQ(withoutTableNumber(hub.dir.Read("LEAGUE.DAT")), withoutTableNumber(state));
    const std::string log = hub.dir.Read("door.ERR");
    EXPECT_NE(log.find("an old file come again"), std::string::npos) << log;
    EXPECT_NE(log.find("it is cut short"), std::string::npos) << log;
}

// A crontab line of the docs: the PATH it runs with (cron's own, or its crontab's PATH
// line) and its command, as cron hands it to sh.
struct CrontabLine {
    std::string path, command;
};

std::vector<CrontabLine> DocsCrontabLines(const std::string& page) {
    std::ifstream file(std::string(CRAPS_SOURCE_DIR) + "/" + page);
    std::vector<CrontabLine> lines;
    std::string line, path;
    bool inBlock = false;
    while (std::getline(file, line)) {
        if (!inBlock) {
            inBlock = line == "```crontab";
            path = "/usr/bin:/bin";
            continue;
        }
        if (line == "```") {
            inBlock = false;
        } else if (line.rfind("PATH=", 0) == 0) {
            path = line.substr(5);
        } else if (!line.empty() && line[0] != '#') {
            std::istringstream words(line);
            std::string field;
            for (int i = 0; i < 5; ++i) words >> field;
            std::string command;
            std::getline(words, command);
            lines.push_back({path, Trimmed(command)});
        }
    }
    return lines;
}

std::string Replaced(std::string text, const std::vector<std::pair<std::string, std::string>>& changes) {
    for (const auto& [from, to] : changes)
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    return text;
}

// A line run as cron runs it: sh -c, cron's lean environment, the crontab's PATH.
std::string RunAsCron(const CrontabLine& line, const std::string& machine, const Bbs& bbs) {
    const std::vector<std::pair<std::string, std::string>> paths = {
        {"/usr/games", machine + "/usr/games"}, {"/opt/craps", machine + "/opt/craps"},
        {"/bbs/doors/craps", bbs.dir.Path()}, {"/etc/binkd/binkd.cfg", "binkd.cfg"}};
    return Capture("env -i PATH=" + Quote(Replaced(line.path, paths)) + " HOME=/ /bin/sh -c " +
                   Quote(Replaced(line.command, paths)) + " 2>&1; echo \"status $?\"");
}

TEST(League, TheDocsCrontabLinesRunQuietlyWithCronsPath) {
    if (Capture("command -v binkd").empty()) GTEST_SKIP() << "no binkd";
    std::vector<CrontabLine> lines = DocsCrontabLines("docs/league.md"), memberLines;
    std::optional<CrontabLine> hubLine;
    for (const CrontabLine& line : lines) {
        if (line.command.find("league -q merge") != std::string::npos) hubLine = line;
        if (line.command.find("league -q send") != std::string::npos) memberLines.push_back(line);
    }
    ASSERT_TRUE(hubLine);
    ASSERT_EQ(memberLines.size(), 2u) << "the package's crontab and the one for /opt/craps";

    // The machine's paths: the door where the package and an install under /opt put it.
    TempDir machine;
    for (const char* place : {"/usr/games", "/opt/craps/bin"}) {
        ASSERT_EQ(Capture("mkdir -p " + Quote(machine.Path() + place) + " && ln -s " + Quote(CRAPS_BINARY) + " " +
                          Quote(machine.Path() + place + "/craps") + " && echo ok"),
                  "ok\n");
    }
    Bbs hub("Hub BBS", "21:1/100"), north("North BBS", "21:1/101"), south("South BBS", "21:1/102");
    hub.WriteLeague("21:1/100", {"21:1/101", "21:1/102"});
    north.WriteLeague("21:1/100", {});
    south.WriteLeague("21:1/100", {});
    hub.WriteBinkd({{"21:1/101", north.port, "north-secret", hub.Box("21:1/101")},
                    {"21:1/102", south.port, "south-secret", hub.Box("21:1/102")}});
    // The hub's address in the crontab lines is the one binkd polls.
    north.WriteBinkd({{"21:1/100", hub.port, "north-secret", ""}});
    south.WriteBinkd({{"21:1/100", hub.port, "south-secret", ""}});
    north.dir.Write("CRAPSUSR.DAT", Record("Ann Player", "900") + Record("Bo Even", "250"));
    south.dir.Write("CRAPSUSR.DAT", Record("Cy Rich", "5000") + Record("Di Even", "250"));
    hub.dir.Write("CRAPSUSR.DAT", Record("Hal Host", "250"));

    Server server(hub);
    const std::pair<const Bbs*, const CrontabLine*> members[] = {{&north, &memberLines[0]}, {&south, &memberLines[1]}};
    for (const auto& [member, line] : members)
        EXPECT_EQ(RunAsCron(*line, machine.Path(), *member), "status 0\n") << member->name << ": " << line->command;
    EXPECT_EQ(RunAsCron(*hubLine, machine.Path(), hub), "status 0\n") << hubLine->command;
    for (const auto& [member, line] : members)
        EXPECT_EQ(RunAsCron(*line, machine.Path(), *member), "status 0\n") << member->name << ": " << line->command;

    const std::string table = hub.dir.Read("LEAGUE.TXT");
    EXPECT_EQ(TableRows(table), (std::vector<std::string>{"Cy Rich | South BBS | 5000", "Ann Player | North BBS | 900",
                                                           "Hal Host | Hub BBS | 250", "Bo Even | North BBS | 250",
                                                           "Di Even | South BBS | 250"}));
    EXPECT_NE(table.find("   =3)  Hal Host"), std::string::npos) << table;
    for (const Bbs* member : {&north, &south}) {
        EXPECT_EQ(member->dir.Read("LEAGUE.TXT"), table) << member->name;
        EXPECT_EQ(member->dir.Read("LEAGUE.ANS"), hub.dir.Read("LEAGUE.ANS")) << member->name;
    }
}

// A user of the machine made for a test and removed after it: its own group first, and
// the groups given.
class TestUser {
public:
    TestUser(const std::string& name, const std::string& groups) : name_(name) {
        made_ = Capture("groupadd " + Quote(name) + " && useradd -M -N -s /bin/sh -g " + Quote(name) + " -G " +
                        Quote(groups) + " " + Quote(name) + " && echo made") == "made\n";
    }
    ~TestUser() { Capture("userdel " + Quote(name_) + " 2>/dev/null; groupdel " + Quote(name_) + " 2>/dev/null"); }
    bool Made() const { return made_; }

private:
    std::string name_;
    bool made_ = false;
};

std::string OwnerOf(const std::string& path) { return Capture("stat -c %U:%G " + Quote(path)); }

// Who runs send at the member and merge at the hub: binkd's user, root, or one in binkd's
// group with the usual umask. Whoever it is, binkd as ftn then sends what was queued and
// deletes it, and a later run as ftn still works.
TEST(League, WhoeverQueuesBinkdAsFtnSendsIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the commands as other users";
    if (Capture("command -v binkd").empty()) GTEST_SKIP() << "no binkd";
    if (Capture("id -u ftn 2>/dev/null").empty()) GTEST_SKIP() << "no user ftn (binkd's package makes it)";
    const std::string member = "crapsgm" + std::to_string(::getpid() % 100000);
    TestUser groupMember(member, "ftn");
    ASSERT_TRUE(groupMember.Made());
    auto as = [](const std::string& user) {
        return user.empty() ? std::string() : "setpriv --reuid=" + user + " --regid=" + user + " --init-groups ";
    };
    const struct {
        const char* who;
        std::string user;  // empty: root
    } runners[] = {{"ftn", "ftn"}, {"root", ""}, {"a group member, umask 022", member}};
    for (const auto& runner : runners) {
        SCOPED_TRACE(runner.who);
        Bbs hub("Hub BBS", "21:1/100"), north("North BBS", "21:1/101");
        hub.WriteLeague("21:1/100", {"21:1/101"});
        north.WriteLeague("21:1/100", {});
        hub.WriteBinkd({{"21:1/101", north.port, "north-secret", hub.Box("21:1/101")}});
        north.WriteBinkd({{"21:1/100", hub.port, "north-secret", ""}});
        north.dir.Write("CRAPSUSR.DAT", Record("Ann Player", "900"));
        // Both BBSes as the docs set them up: binkd's folders and the door's folder
        // binkd's user's and its group's to write in (no set-group-ID bit: the commands give
        // what they make the folder's group themselves).
        for (const Bbs* bbs : {&hub, &north})
            ASSERT_EQ(Capture("chown -R ftn:ftn " + Quote(bbs->dir.Path()) + " && find " + Quote(bbs->dir.Path()) +
                              " -type d -exec chmod 0775 {} + && find " + Quote(bbs->dir.Path()) +
                              " -type f -exec chmod 0664 {} + && echo ok"),
                      "ok\n");
        auto run = [&](const Bbs& bbs, const std::string& user, const std::string& what) {
            return Capture("cd " + Quote(bbs.dir.Path()) + " && umask 022 && " + as(user) + what + " 2>&1; echo \"status $?\"");
        };
        const std::string craps = Quote(CRAPS_BINARY) + " league ";
        const std::string poll = "timeout 60 binkd -p -P 21:1/100 binkd.cfg";
        Server server(hub, "ftn");

        std::string sent = run(north, runner.user, craps + "send");
        EXPECT_NE(sent.find(": queued 1 player of "), std::string::npos) << sent;
        EXPECT_NE(sent.find("status 0"), std::string::npos) << sent;
        EXPECT_NE(run(north, "ftn", poll).find("status 0"), std::string::npos);
        EXPECT_TRUE(hub.dir.Exists("in/21-1-101/craps-21-1-101.lgs"));
        EXPECT_FALSE(north.dir.Exists("out/00010064.flo"));
        EXPECT_FALSE(north.dir.Exists("out/craps-league/craps-21-1-101.lgs"));

        hub.WaitTillItsBinkdLetsGo();
        std::string merged = run(hub, runner.user, craps + "merge");
        EXPECT_NE(merged.find("took 1 standings; the table of "), std::string::npos) << merged;
        EXPECT_NE(merged.find("status 0"), std::string::npos) << merged;
        EXPECT_NE(run(north, "ftn", poll).find("status 0"), std::string::npos);
        EXPECT_TRUE(north.dir.Exists("in/craps-table.lgt"));
        // The one table file of all the members stays for the next merge; the list is done.
        EXPECT_FALSE(hub.dir.Exists("out/00010065.flo"));
        EXPECT_TRUE(hub.dir.Exists("out/craps-league/craps-table.lgt"));
        // Sent once: the next poll brings no second copy (binkd stores one under another name).
        EXPECT_NE(run(north, "ftn", poll).find("status 0"), std::string::npos);
        EXPECT_EQ(Capture("ls " + Quote(north.dir.File("in")) + " | grep -c craps-table"), "1\n");
        EXPECT_EQ(Capture("grep -c 'cannot open' " + Quote(hub.dir.File("binkd.log")) + " " +
                          Quote(north.dir.File("binkd.log")) + " | grep -vc ':0$'"),
                  "0\n");

        // What the runs left in the door's folders stays usable by binkd's user.
        for (const Bbs* bbs : {&hub, &north})
            for (const char* kept : {"LEAGUE.DAT", "LEAGUE.LCK"})
                EXPECT_EQ(OwnerOf(bbs->dir.File(kept)), runner.user.empty() ? "ftn:ftn\n" : runner.user + ":ftn\n")
                    << bbs->name << " " << kept;
        for (const auto& [bbs, command] : {std::pair{&north, "receive"}, {&north, "send"}, {&hub, "merge"}}) {
            std::string later = run(*bbs, "ftn", craps + command);
            EXPECT_NE(later.find("status 0"), std::string::npos) << later;
        }
    }
}

// A run as one who is not in binkd's group leaves what binkd cannot take, and says so.
TEST(League, AQueueBinkdCannotTakeFailsTheCommand) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the command as another user";
    if (Capture("id -u ftn 2>/dev/null").empty()) GTEST_SKIP() << "no user ftn (binkd's package makes it)";
    const std::string stranger = "crapsxx" + std::to_string(::getpid() % 100000);
    TestUser user(stranger, stranger);
    ASSERT_TRUE(user.Made());
    Bbs north("North BBS", "21:1/101");
    north.WriteLeague("21:1/100", {});
    ASSERT_EQ(Capture("chown ftn:ftn " + Quote(north.dir.File("out")) + " && chmod 0777 " + Quote(north.dir.File("out")) +
                      " && chmod 0777 " + Quote(north.dir.Path()) + " && echo ok"),
              "ok\n");
    std::string sent = Capture("cd " + Quote(north.dir.Path()) + " && umask 077 && setpriv --reuid=" + stranger +
                               " --regid=" + stranger + " --init-groups " + Quote(CRAPS_BINARY) +
                               " league -q send 2>&1; echo \"status $?\"");
    EXPECT_NE(sent.find("cannot be read or deleted by binkd's user, the owner of " + north.dir.File("out")),
              std::string::npos)
        << sent;
    EXPECT_NE(sent.find("status 2"), std::string::npos) << sent;
}

}  // namespace
}  // namespace craps
