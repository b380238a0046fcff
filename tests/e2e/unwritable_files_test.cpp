// Files the door cannot write: a player file that is a directory, a full disk, a
// scoreboard in a folder that is not there, an error log that cannot be written, a
// directory the door may not write in. Each time the error handler tells the caller and
// the sysop and the door goes back to the BBS: never a crash, never a hang.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <optional>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/player_file.h"
#include "platform/ascii_text.h"
#include "game/player_record.h"
#include "game/scoreboard.h"
#include "tests/support/door_fixture.h"

namespace craps {
namespace {

using testing::TempDir;
using Clock = std::chrono::steady_clock;

// The built door with the caller on a pty as COM1 and no terminal of the sysop's, its
// standard error kept in a file: what the sysop would read after the door has ended.
// With a user, the door runs as that user and the caller's pty is theirs.
class PlainDoor {
public:
    PlainDoor(const std::string& directory, const std::string& argument, const std::string& errors,
              const std::string& binary = CRAPS_BINARY, std::optional<uid_t> user = std::nullopt,
              std::optional<rlim_t> largestFile = std::nullopt) {
        int slave = -1;
        char name[128];
        if (::openpty(&caller_, &slave, name, nullptr, nullptr) != 0) return;
        ::fcntl(caller_, F_SETFD, FD_CLOEXEC);
        termios raw{};
        ::tcgetattr(slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
        if (user) (void)!::fchown(slave, *user, *user);
        ::close(slave);
        pid_ = ::fork();
        if (pid_ == 0) {
            int none = ::open("/dev/null", O_RDWR);
            int error = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(none, 0);
            ::dup2(none, 1);
            ::dup2(error, 2);
            ::setenv("CRAPS_COM1", name, 1);
            if (user && (::setgroups(0, nullptr) != 0 || ::setgid(*user) != 0 || ::setuid(*user) != 0)) ::_exit(126);
            if (largestFile) {
                // A write past the limit fails (EFBIG) instead of killing the door.
                ::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{*largestFile, *largestFile};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            if (::chdir(directory.c_str()) == 0) ::execl(binary.c_str(), binary.c_str(), argument.c_str(), nullptr);
            ::_exit(127);
        }
    }
    ~PlainDoor() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (caller_ >= 0) ::close(caller_);
    }
    PlainDoor(const PlainDoor&) = delete;
    PlainDoor& operator=(const PlainDoor&) = delete;

    bool Sees(const std::string& text, double seconds = 10) {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (received_.find(text, read_) == std::string::npos) {
            if (Clock::now() > deadline) return false;
            Drain(50);
        }
        read_ = received_.find(text, read_) + text.size();
        return true;
    }
    void Types(const std::string& bytes) { (void)!::write(caller_, bytes.data(), bytes.size()); }
    const std::string& Received() const { return received_; }

    // The exit status; nullopt while it runs after the seconds, or when it did not exit.
    std::optional<int> WaitForExit(double seconds = 5) {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!status_ && Clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
            else Drain(20);
        }
        Drain(0);
        if (!status_ || !WIFEXITED(*status_)) return std::nullopt;
        return WEXITSTATUS(*status_);
    }

private:
    void Drain(int milliseconds) {
        pollfd ready{caller_, POLLIN, 0};
        if (::poll(&ready, 1, milliseconds) <= 0) return;
        char block[4096];
        ssize_t got = ::read(caller_, block, sizeof block);
        if (got > 0) received_.append(block, static_cast<std::size_t>(got));
    }

    pid_t pid_ = -1;
    int caller_ = -1;
    std::optional<int> status_;
    std::string received_;
    std::size_t read_ = 0;
};

void MakeDirectory(const TempDir& dir, const std::string& name) { std::filesystem::create_directory(dir.File(name)); }
std::string Today() {
    std::time_t now = std::time(nullptr);
    char text[16];
    std::strftime(text, sizeof text, "%m-%d-%Y", std::localtime(&now));
    return text;
}

// A disk that is full past the file's present size: the door runs with a limit on the size
// of the files it writes, and the file is already larger.
constexpr rlim_t kFullAt = 4096;
void FillPastTheLimit(const TempDir& dir, const std::string& name, const std::string& unit) {
    std::string bytes;
    while (bytes.size() <= kFullAt) bytes += unit;
    dir.Write(name, bytes);
}
void FillThePlayerFile(const TempDir& dir) {
    FillPastTheLimit(dir, kPlayerFile, EncodeRecord(PlayerRecord{"Someone Else", Today(), 1, " 250"}));
}

struct UnwritableCase {
    const char* what;
    const char* plainScoreboard;
    std::function<void(const TempDir&)> spoil;
    bool readOnly;           // the directory is made read-only
    bool diskFull;           // files cannot grow past kFullAt bytes
    bool quits;              // the failing write comes when the caller quits at the menu
    const char* message;     // the handler's line to the caller, or "" for a code it has none for
    const char* logged;      // the first line of door.ERR, or "" when it cannot be written
    std::string standardError;
};

void PrintTo(const UnwritableCase& c, std::ostream* out) { *out << c.what; }

void Untouched(const TempDir&) {}

const std::string kNotify = "Please notify SYSOP: Pgm failure in VORMISTADE CRAPS - Error";
const std::string kLogUnwritable = "VORMISTADE CRAPS: the error log door.ERR could not be written: ";

const UnwritableCase kCases[] = {
    {"a player file that is a directory", "SCORES.TXT", [](const TempDir& d) { MakeDirectory(d, kPlayerFile); },
     false, false, false, "BAD FILE NAME OR NUMBER", "VORMISTADE CRAPS ERROR 52 ",
     kNotify + " 52 IN LINE 25010: player file CRAPSUSR.DAT (a directory, not a file)\n"},
    {"a player file on a full disk", "SCORES.TXT", FillThePlayerFile, false, true, false, "",
     "VORMISTADE CRAPS ERROR 75 ", kNotify + " 75 IN LINE 21010: player file CRAPSUSR.DAT: file too large\n"},
    {"a scoreboard in a folder that is not there", "gone/SCORES.TXT", Untouched, false, false, true, "File not found",
     "VORMISTADE CRAPS ERROR 53 ", kNotify + " 53 IN LINE 25050: scoreboard file gone/SCORES.TXT: no such file or directory\n"},
    {"an error log that is a directory", "SCORES.TXT",
     [](const TempDir& d) {
         MakeDirectory(d, kPlayerFile);
         MakeDirectory(d, "door.ERR");
     },
     false, false, false, "BAD FILE NAME OR NUMBER", "",
     kLogUnwritable + "is a directory\n" + kNotify + " 52 IN LINE 25010: player file CRAPSUSR.DAT (a directory, not a file)\n"},
    {"an error log on a full disk", "SCORES.TXT",
     [](const TempDir& d) {
         MakeDirectory(d, kPlayerFile);
         FillPastTheLimit(d, "door.ERR", "an old entry\r\n");
     },
     false, true, false, "BAD FILE NAME OR NUMBER", "",
     kLogUnwritable + "file too large\n" + kNotify + " 52 IN LINE 25010: player file CRAPSUSR.DAT (a directory, not a file)\n"},
    // The first file the door makes is the one where the nodes claim their players.
    {"a read-only directory", "SCORES.TXT", Untouched, true, false, false, "Permission denied", "",
     kLogUnwritable + "permission denied\n" + kNotify +
         " 70 IN LINE 21005: player claims file CRAPSUSR.LCK: permission denied\n"},
};

class UnwritableFile : public ::testing::TestWithParam<UnwritableCase> {};

// Permissions stop nothing under root, so there the door runs as nobody, from a copy that
// nobody may reach, in a directory nobody owns and may not write in.
constexpr uid_t kNobody = 65534;

TEST_P(UnwritableFile, IsReportedAndTheVisitGoesBackToTheBbs) {
    const UnwritableCase& c = GetParam();
    TempDir dir, elsewhere;
    WriteRemoteVisitFiles(dir, "NG", c.plainScoreboard);
    c.spoil(dir);
    std::string errors = elsewhere.File("stderr");
    std::string binary = CRAPS_BINARY;
    std::optional<uid_t> user;
    if (c.readOnly && ::geteuid() == 0) {
        user = kNobody;
        binary = elsewhere.File("craps");
        std::filesystem::copy_file(CRAPS_BINARY, binary);
        ASSERT_EQ(::chown(elsewhere.Path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(dir.Path().c_str(), kNobody, kNobody), 0);
    }
    if (c.readOnly) ::chmod(dir.Path().c_str(), 0555);
    PlainDoor door(dir.Path(), "craps.cfg", errors, binary, user,
                   c.diskFull ? std::optional<rlim_t>(kFullAt) : std::nullopt);
    ASSERT_TRUE(door.Sees("Do you wish to use ANSI graphics? (Y/N): "));
    door.Types("n\r");
    ASSERT_TRUE(door.Sees("to continue <--"));
    door.Types("\r");
    if (c.quits) {
        ASSERT_TRUE(door.Sees("Enter Choice: ")) << c.what;
        door.Types("q\r");
    }
    // The handler's message (when its code has one), an empty line on each side, the
    // closing lines.
    std::string handlerLines = (*c.message ? std::string(c.message) + "\r\n" : "") +
                               "\r\nClosing VORMISTADE CRAPS\r\nNow Returning to BBS\r\n";
    ASSERT_TRUE(door.Sees(handlerLines)) << c.what << ": " << door.Received();
    EXPECT_EQ(door.WaitForExit(), 2) << c.what;
    if (c.readOnly) ::chmod(dir.Path().c_str(), 0755);

    if (*c.logged != '\0') {
        std::string log = dir.Read("door.ERR");
        std::vector<std::string> lines = TextLines(log);
        ASSERT_EQ(lines.size(), 4u) << c.what << ": " << log;
        EXPECT_EQ(lines[0], c.logged) << c.what;
        // After the entry's three lines, what failed as standard error tells it.
        std::string notify = c.standardError.substr(0, c.standardError.find('\n'));
        EXPECT_EQ(lines[3], "VORMISTADE CRAPS: " + notify.substr(notify.find(": ", notify.find(" IN LINE ")) + 2))
            << c.what;
    }
    // Then how the visit ended; in a folder the door may not write in, the visit log
    // could not be kept either, and the sysop is told so.
    std::string endLines = c.readOnly ? "The visit log CRAPS.LOG could not be written (permission denied); the visit "
                                        "went on without it\n"
                                      : "";
    // The end line says the failure was logged only when door.ERR took it.
    endLines += *c.logged != '\0' ? "The visit ended on a failure, logged in door.ERR: exit status 2\n"
                                   : "The visit ended on a failure, which door.ERR could not take: exit status 2\n";
    EXPECT_EQ(elsewhere.Read("stderr"), c.standardError + endLines) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Door, UnwritableFile, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<UnwritableCase>& param) {
                             std::string name;
                             for (const char* c = param.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
}  // namespace craps
