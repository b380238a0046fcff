// The sysop's terminal on a pty: a draw carries only the cells and the cursor that
// changed (the status rows with the rest), nothing when nothing did, and the terminal
// is given back in its own colours with its cursor shown.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/console.h"
#include "platform/linux/linux_terminal.h"

namespace craps::testing {
namespace {

// What the terminal was sent until it was quiet for a moment.
std::string Drawn(int master) {
    std::string bytes;
    char block[8192];
    pollfd ready{master, POLLIN, 0};
    while (::poll(&ready, 1, 30) > 0) {
        ssize_t got = ::read(master, block, sizeof block);
        if (got <= 0) break;
        bytes.append(block, static_cast<std::size_t>(got));
    }
    return bytes;
}

TEST(LinuxTerminal, ADrawCarriesOnlyWhatChanged) {
    int master = -1, slave = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &size), 0);
    std::string locale = std::setlocale(LC_ALL, nullptr);
    ::setenv("CRAPS_CONSOLE_TERM", "xterm-256color", 1);
    Console console;
    ScreenModel& screen = console.Screen();
    {
        LinuxTerminal terminal(console);
        ASSERT_TRUE(terminal.Start(::dup(slave)));
        std::string first = Drawn(master);
        EXPECT_NE(first.find("\x1b[?1049h"), std::string::npos) << "the terminal's own screen taken";

        const struct {
            const char* what;
            std::function<void()> change;
            std::string holds;  // the move and the glyphs the draw must carry
            std::size_t most;   // and at most so many bytes
        } cases[] = {
            {"nothing changed", [] {}, "", 0},
            {"one letter", [&] { screen.MoveTo(5, 10); screen.Write("A"); }, "\x1b[5;10H", 40},
            {"a letter in another colour", [&] { screen.SetColour(14, 1); screen.MoveTo(7, 3); screen.Write("B"); },
             "\x1b[93m\x1b[44mB", 60},
            {"the same letter again", [&] { screen.SetColour(14, 1); screen.MoveTo(7, 3); screen.Write("B"); }, "", 12},
            {"a run of letters on the status row", [&] { screen.MoveTo(24, 2); screen.Write("Sysop"); },
             "\x1b[24;2H", 50},
            {"the cursor alone", [&] { screen.MoveTo(12, 40); }, "\x1b[12;40H", 12},
            {"the cursor hidden", [&] { screen.ShowCursor(false); }, "\x1b[?25l", 16},
        };
        for (const auto& c : cases) {
            c.change();
            terminal.Render();
            std::string drawn = Drawn(master);
            EXPECT_LE(drawn.size(), c.most) << c.what << ": " << drawn;
            if (!c.holds.empty()) {
                EXPECT_NE(drawn.find(c.holds), std::string::npos) << c.what << ": " << drawn;
            }
        }
        screen.MoveTo(5, 10);
        screen.Write("xyz");
        terminal.Render();
        std::string drawn = Drawn(master);
        EXPECT_NE(drawn.find("\x1b[5;10H"), std::string::npos) << drawn;
        EXPECT_NE(drawn.find("xyz"), std::string::npos) << "three cells in a row, one move: " << drawn;

        terminal.Shutdown();
        std::string given = Drawn(master);
        EXPECT_NE(given.find("\x1b[?25h"), std::string::npos) << "the hidden cursor shown again: " << given;
        EXPECT_NE(given.find("\x1b[?1049l"), std::string::npos) << "the terminal's own screen given back: " << given;
    }
    ::unsetenv("CRAPS_CONSOLE_TERM");
    std::setlocale(LC_ALL, locale.c_str());
    ::close(slave);
    ::close(master);
}

}  // namespace
}  // namespace craps::testing
