// The built door and a caller whose terminal program stops reading: once the line takes
// no more, the door still ends the visit at the caller's time limit.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/door_fixture.h"

namespace craps {
namespace {

using Clock = std::chrono::steady_clock;

TEST(StalledCallerDoor, EndsAtTheTimeLimitThoughTheCallerReadsNothing) {
    testing::TempDir dir;
    testing::WriteRemoteVisitFiles(dir, "NG");
    // Two minutes on the drop file: the door holds one back, so the visit has one.
    std::string dropFile = dir.Read("DOOR.SYS");
    dropFile.replace(dropFile.find("\r\n30\r\n"), 6, "\r\n2\r\n");
    dir.Write("DOOR.SYS", dropFile);

    int caller = -1, slave = -1;
    char name[128];
    ASSERT_EQ(::openpty(&caller, &slave, name, nullptr, nullptr), 0);
    ::fcntl(caller, F_SETFD, FD_CLOEXEC);
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    ::close(slave);
    pid_t door = ::fork();
    if (door == 0) {
        int none = ::open("/dev/null", O_RDWR);
        for (int fd : {0, 1, 2}) ::dup2(none, fd);
        ::setenv("CRAPS_COM1", name, 1);
        if (::chdir(dir.Path().c_str()) == 0) ::execl(CRAPS_BINARY, CRAPS_BINARY, "craps.cfg", nullptr);
        ::_exit(127);
    }
    // The caller asks for the scoreboard again and again and never reads a byte of it.
    std::string keys = "n\r\r";
    for (int i = 0; i < 400; ++i) keys += "v\r\r";
    (void)!::write(caller, keys.data(), keys.size());

    auto started = Clock::now();
    int status = 0;
    while (::waitpid(door, &status, WNOHANG) == 0 && Clock::now() - started < std::chrono::seconds(100))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto took = Clock::now() - started;
    if (!WIFEXITED(status)) {
        ::kill(door, SIGKILL);
        ::waitpid(door, nullptr, 0);
    }
    ::close(caller);
    ASSERT_TRUE(WIFEXITED(status)) << "the door was still writing after 100 seconds";
    EXPECT_EQ(WEXITSTATUS(status), 5);
    EXPECT_GT(took, std::chrono::seconds(50));
    EXPECT_LT(took, std::chrono::seconds(75));
    EXPECT_NE(dir.Read("CRAPS.LOG").find("\ttime-up\t5\n"), std::string::npos);
}

}  // namespace
}  // namespace craps
