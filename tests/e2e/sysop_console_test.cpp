// The sysop's console as a sysop uses it: the built door in a tmux pane with a caller on
// a pty. No key of the console freezes, kills or stops the visit, signals from the shell
// do what they say, the status rows stand where they belong at any size, and the door's
// last words stay on the terminal after it is given back.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/door_fixture.h"
#include "tests/support/door_process.h"
#include "tests/support/shell.h"

namespace craps {
namespace {

using testing::DoorProcess;
using testing::Capture;
using testing::TempDir;
using Clock = std::chrono::steady_clock;

constexpr const char* kQuestion = "Do you wish to use ANSI graphics? (Y/N): ";
constexpr const char* kQuestionShown = "Do you wish to use ANSI graphics? (Y/N):";  // the pane drops the blank
constexpr const char* kStatusTitle = "VORMISTADE CRAPS 3.0";
constexpr const char* kLegend = "[ALT-D]=Drop to DOS";

// The rows (from 1) of the pane that show the status line's two rows, or 0.
std::pair<int, int> StatusRows(const std::vector<std::string>& screen) {
    std::pair<int, int> rows{0, 0};
    for (std::size_t i = 0; i < screen.size(); ++i) {
        if (screen[i].find(kStatusTitle) != std::string::npos) rows.first = static_cast<int>(i) + 1;
        if (screen[i].find(kLegend) != std::string::npos) rows.second = static_cast<int>(i) + 1;
    }
    return rows;
}

// Waits until the status rows stand at the rows given.
bool StatusRowsAt(const DoorProcess& door, int title, double seconds = 5) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    do {
        if (StatusRows(door.Screen()) == std::make_pair(title, title + 1)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (Clock::now() < deadline);
    return false;
}

std::string Shown(const DoorProcess& door) {
    std::string all;
    for (const std::string& row : door.Screen()) all += row + "\n";
    return all;
}

class SysopConsole : public ::testing::Test {
protected:
    // A remote caller's visit at the ANSI question, the sysop's pane of the size.
    DoorProcess& Start(int columns = 80, int rows = 25) {
        WriteRemoteVisitFiles(dir, "NG");
        door_.emplace(dir.Path(), "craps.cfg", true, columns, rows);
        EXPECT_TRUE(door_->CallerSees(kQuestion));
        EXPECT_TRUE(door_->ScreenShows(kQuestionShown)) << Shown(*door_);
        return *door_;
    }
    // The caller answers the question; true when the title's prompt came back at once.
    bool CallerIsAnswered(DoorProcess& door) {
        door.CallerTypes("n\r");
        return door.CallerSees("to continue <--", 1.0);
    }

    TempDir dir;
    std::optional<DoorProcess> door_;
};

TEST_F(SysopConsole, CtrlSFreezesNothingAndF10StillSendsTheCallerBack) {
    DoorProcess& door = Start();
    door.SysopPresses("C-s");
    EXPECT_TRUE(CallerIsAnswered(door)) << "the caller's key waited for Ctrl+Q";
    door.SysopPresses("F10");
    EXPECT_EQ(door.WaitForExit(5), 6);
    EXPECT_TRUE(door.TerminalRestored());
}

TEST_F(SysopConsole, CtrlBackslashAndCtrlZAreKeysThatLeaveTheVisitRunning) {
    DoorProcess& door = Start();
    door.SysopPresses("'C-\\'");
    door.SysopPresses("C-z");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(door.HoldsTerminal());
    EXPECT_TRUE(CallerIsAnswered(door));
    door.SysopPresses("C-c");
    EXPECT_EQ(door.WaitForExit(5), 130);
    EXPECT_TRUE(door.TerminalRestored());
}

TEST_F(SysopConsole, SigtstpGivesTheTerminalBackAndSigcontTakesItAndRedraws) {
    DoorProcess& door = Start();
    door.SignalDoor(SIGTSTP);
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (door.HoldsTerminal() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(door.HoldsTerminal()) << "stopped, the door gives the terminal back";
    door.SignalDoor(SIGCONT);
    EXPECT_TRUE(door.ScreenShows(kQuestionShown)) << Shown(door);
    EXPECT_TRUE(door.HoldsTerminal());
    EXPECT_TRUE(StatusRowsAt(door, 24)) << Shown(door);
    door.SignalDoor(SIGQUIT);
    EXPECT_EQ(door.WaitForExit(5), 131);
    EXPECT_TRUE(door.TerminalRestored());
    EXPECT_TRUE(door.ScreenShows("The visit was ended by SIGQUIT: exit status 131")) << Shown(door);
}

TEST_F(SysopConsole, TheStatusRowsStandAtTheBottomOfASmallerPaneAndStayThereOnAResize) {
    DoorProcess& door = Start(80, 24);
    EXPECT_TRUE(StatusRowsAt(door, 23)) << Shown(door);
    // The question's row stays in view above them.
    EXPECT_TRUE(door.ScreenShows(kQuestionShown, 0));

    door.ResizePane(100, 30);
    EXPECT_TRUE(StatusRowsAt(door, 24)) << "a larger pane has the 80x25 screen at its top left\n" << Shown(door);
    door.ResizePane(60, 20);
    EXPECT_TRUE(StatusRowsAt(door, 19)) << Shown(door);
    // The row's first 60 columns: the question's third answer, before the question.
    EXPECT_TRUE(door.ScreenShows("Screen reader? P for plain text. Do you wish", 0)) << Shown(door);
    EXPECT_TRUE(CallerIsAnswered(door)) << "the caller's visit goes on unchanged";
    door.CallerTypes("\r");
    EXPECT_TRUE(door.CallerSees("Enter Choice: "));
    EXPECT_TRUE(StatusRowsAt(door, 19)) << Shown(door);
}

TEST_F(SysopConsole, AfterAHangUpThePaneShowsHowTheVisitEnded) {
    DoorProcess& door = Start();
    door.HangUp();
    EXPECT_EQ(door.WaitForExit(5), 3);
    EXPECT_TRUE(door.TerminalRestored());
    EXPECT_TRUE(door.ScreenShows("Jane Caller hung up (carrier lost): exit status 3")) << Shown(door);
}

// Under a telnet daemon TERM is the caller's terminal type, often one terminfo does not
// know: the sysop's screen is drawn all the same, and the sysop is told how.
TEST(SysopConsoleType, AnUnknownTermFallsBackAndSaysSo) {
    TempDir dir;
    const std::string tmux = "tmux -S " + testing::Quote(dir.File("tmux")) + " ";
    Capture(tmux + "new-session -d -x 80 -y 25 " +
            testing::Quote("cd " + dir.Path() + " && TERM=syncterm " + CRAPS_BINARY + " LOCAL; exec sleep 60"));
    auto pane = [&] { return Capture(tmux + "capture-pane -p -t 0"); };
    auto shows = [&](const std::string& text) {
        for (int tries = 0; tries < 100; ++tries) {
            if (pane().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    EXPECT_TRUE(shows(kQuestionShown)) << pane();
    EXPECT_TRUE(shows(kLegend)) << pane();
    Capture(tmux + "send-keys -t 0 F10");
    EXPECT_TRUE(shows("TERM syncterm is not known to terminfo; the sysop's screen was drawn as xterm-25")) << pane();
    EXPECT_TRUE(shows("The sysop ended the local test visit (F10): exit status 6")) << pane();
    Capture(tmux + "kill-server");
}

}  // namespace
}  // namespace craps
