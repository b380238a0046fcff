// A caller of today: the inetutils telnet client in a UTF-8 terminal (a tmux pane),
// connected to the built door through a small launcher that accepts the connection and
// hands the socket over in DOOR32.SYS, negotiating nothing itself.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/door_fixture.h"
#include "tests/support/shell.h"

namespace craps::testing {
namespace {

using Clock = std::chrono::steady_clock;

class TelnetCaller : public ::testing::Test {
protected:
    void SetUp() override {
        if (Capture("command -v telnet").empty()) GTEST_SKIP() << "no telnet client (inetutils-telnet)";
        dir.Write("craps.cfg", "The Pit BBS\r\nJohn\r\nSysop\r\ndoor32.sys\r\nDOOR32.SYS\r\nSCORES.TXT\r\n"
                               "SCORES.ANS\r\n3\r\nNO\r\n");
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listener_, 1), 0);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        Launch();
        socket_ = elsewhere.File("tmux");
        Tmux("new-session -d -x 80 -y 25 -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 -e TERM=xterm-256color " +
             Quote("telnet 127.0.0.1 " + std::to_string(port_)));
    }
    void TearDown() override {
        if (!socket_.empty()) Tmux("kill-server");
        if (door_ > 0) {
            ::kill(door_, SIGKILL);
            ::waitpid(door_, nullptr, 0);
        }
        if (listener_ >= 0) ::close(listener_);
    }

    // The launcher: takes the one call, writes the drop file for its socket, and becomes
    // the door with the caller's line as that descriptor.
    void Launch() {
        door_ = ::fork();
        if (door_ != 0) return;
        int caller = ::accept(listener_, nullptr, nullptr);
        std::ofstream(dir.File("door32.sys"))
            << "2\r\n" << caller << "\r\n0\r\nThe Pit BBS\r\n1\r\nJane Caller\r\njane\r\n20\r\n45\r\n1\r\n1\r\n";
        ::close(listener_);
        ::setenv("CRAPS_TELNET", "negotiate", 1);
        int none = ::open("/dev/null", O_RDWR);
        ::dup2(none, 0);
        ::dup2(none, 1);
        ::dup2(none, 2);
        if (::chdir(dir.Path().c_str()) == 0) ::execl(CRAPS_BINARY, CRAPS_BINARY, "craps.cfg", nullptr);
        ::_exit(127);
    }

    std::string Tmux(const std::string& arguments) const {
        return Capture("tmux -S " + Quote(socket_) + " " + arguments + " 2>/dev/null");
    }
    std::vector<std::string> Pane() const {
        std::vector<std::string> rows;
        std::stringstream pane(Tmux("capture-pane -p -t 0"));
        for (std::string row; std::getline(pane, row);) rows.push_back(row);
        rows.resize(25);
        return rows;
    }
    // Waits until a row of the pane holds the text; the row's number (from 1), or 0.
    int RowShowing(const std::string& text, double seconds = 10) const {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        do {
            std::vector<std::string> rows = Pane();
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (rows[i].find(text) != std::string::npos) return static_cast<int>(i) + 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < deadline);
        return 0;
    }
    void Keys(const std::string& keys) { Tmux("send-keys -t 0 " + keys); }
    std::string Dump() const {
        std::string all;
        for (const std::string& row : Pane()) all += row + "\n";
        return all;
    }

    TempDir dir, elsewhere;
    int listener_ = -1;
    int port_ = 0;
    pid_t door_ = -1;
    std::string socket_;
};

TEST_F(TelnetCaller, SeesBoxesScreensFromTheTopAndOneEchoAndRubsOutWithBackspace) {
    // The question stands at the top of a cleared screen, under the row of blanks and two
    // empty lines; the client's own lines ("Connected to ...") are gone.
    ASSERT_EQ(RowShowing("Do you wish to use ANSI graphics? (Y/N):"), 4) << Dump();
    EXPECT_EQ(RowShowing("Connected to", 0), 0) << Dump();
    // Backspace as the client sends it (DEL) rubs out; each key is shown once.
    Keys("x BSpace y");
    ASSERT_NE(RowShowing("(Y/N): y"), 0) << Dump();
    EXPECT_EQ(RowShowing("(Y/N): xy", 0), 0) << Dump();
    EXPECT_EQ(RowShowing("(Y/N): yy", 0), 0) << Dump();
    Keys("Enter");
    // The title's big letters are box characters, in UTF-8 for this terminal.
    ASSERT_NE(RowShowing("┌┌─┐┐ ┬┬─┐┐ ┌┌─┐┐ ┬┬─┐┐ ┌┌─┐┐"), 0) << Dump();
    ASSERT_NE(RowShowing("Press [ENTER] to continue"), 0);
    Keys("Enter");
    ASSERT_NE(RowShowing("│ <P>lay the Game    │"), 0) << Dump();
    EXPECT_NE(RowShowing("▀▀▀▀▀▀▀▀▀▀"), 0) << Dump();
    Keys("p Enter");
    // The bet screen from the top: its first line under the row of blanks and an empty line.
    ASSERT_EQ(RowShowing("Rolls:  25"), 3) << Dump();
    Keys("1 5 BSpace 0");
    ASSERT_NE(RowShowing("to Quit > 10"), 0) << Dump();
    EXPECT_EQ(RowShowing("to Quit > 150", 0), 0) << Dump();
    EXPECT_EQ(RowShowing("to Quit > 1100", 0), 0) << Dump();

    // The caller hangs up: the door goes back to the BBS.
    Tmux("kill-server");
    socket_.clear();
    int status = 0;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (::waitpid(door_, &status, WNOHANG) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(WIFEXITED(status));
    door_ = -1;
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

}  // namespace
}  // namespace craps::testing
