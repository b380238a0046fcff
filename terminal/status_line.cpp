#include "terminal/status_line.h"

#include <string>

#include "common/numbers.h"
#include "terminal/colour.h"
#include "terminal/output.h"
#include "terminal/plain_screens.h"
#include "terminal/time_limit.h"

namespace craps {

namespace {

// The most of the name that leaves a blank between the title and the speed at column 60, and of the speed
// that leaves the bracket closed before the minutes at column 76.
constexpr std::size_t kLongestName = 36;
constexpr std::size_t kLongestSpeed = 14;

// Moves along the row with blanks up to the column; a cursor already past it stays.
void BlanksTo(ScreenModel& screen, int column) {
    while (screen.Column() < column && screen.Row() == 24) screen.Write(" ");
}

// Where the caller's terminal stands on row 25: after the legend, to the row's end.
constexpr int kTerminalColumn = 62;
constexpr std::size_t kTerminalWidth = 19;

// Writes the caller's terminal at its place on row 25, blanks after it to the end of
// its room; a local visit has no caller's terminal, only the blanks.
void WriteCallersTerminal(Door& door) {
    ScreenModel& screen = door.screen();
    std::string text = door.remote() ? CallersTerminalText(door) : std::string();
    text.resize(kTerminalWidth, ' ');
    screen.MoveTo(25, kTerminalColumn);
    screen.SetColour(15, 1);
    screen.Write(text);
}

}  // namespace

std::string CallersTerminalText(const Door& door) {
    const DoorSession& session = door.session;
    auto measure = [](int value) { return value > 0 ? std::to_string(value) : std::string("?"); };
    return std::string(session.plainScreens ? "plain" : "full") + " " + (door.terminal.utf8Caller ? "UTF-8" : "CP437") +
           " " + measure(session.screenColumns) + "x" + measure(session.screenRows);
}

void ShowCallersTerminal(Door& door) {
    ScreenModel& screen = door.screen();
    int row = screen.Row(), column = screen.Column(), top = screen.WindowTop(), bottom = screen.WindowBottom();
    int foreground = screen.Foreground(), background = screen.Background();
    bool cursor = screen.CursorVisible();
    screen.ShowCursor(false);
    screen.SetWindow(1, 25);
    WriteCallersTerminal(door);
    screen.SetWindow(top, bottom);
    screen.MoveTo(row, column);
    screen.SetColour(foreground, background);
    screen.ShowCursor(cursor);
}

void DrawStatusLine(Door& door) {
    ScreenModel& screen = door.screen();
    const std::string blanks(79, ' ');

    screen.SetWindow(1, 25);
    screen.ClearWindow();
    screen.MoveTo(24, 1);
    screen.ShowCursor(false);
    screen.SetColour(15, 1);
    screen.Write(blanks);

    std::string minutes = NumberText(static_cast<float>(MinutesLeft(door)));
    door.clock.minutesShown = minutes;

    std::string title = std::string(kProgramTitle) + " " + kVersionText;
    int titleColumn = static_cast<int>((79 - title.size()) / 2);
    screen.MoveTo(24, 2);
    // A drop file may hold a name or a speed of any length: cut, they leave the title and
    // the minutes in their places and the row from wrapping onto the legend below.
    screen.Write(door.session.callerName.substr(0, kLongestName));
    if (screen.Column() > titleColumn) titleColumn = screen.Column() + 1;
    BlanksTo(screen, titleColumn);
    screen.Write(title);
    BlanksTo(screen, 60);
    screen.Write("(" + door.session.baudText.substr(0, kLongestSpeed) + ")");
    BlanksTo(screen, 76);
    screen.Write(minutes + " ");
    screen.NewLine();

    screen.MoveTo(25, 1);
    screen.SetColour(15, 1);
    screen.Write(blanks);
    static const struct {
        int column;
        const char* text;
    } kLegend[] = {{2, "[ALT-D]=Drop to DOS"}, {24, "[F10]=Return to BBS    "}, {49, "[F7]=Chat   "}};
    for (const auto& entry : kLegend) {
        screen.MoveTo(25, entry.column);
        screen.Write(entry.text);
    }
    WriteCallersTerminal(door);
    screen.MoveTo(24, 80);
    screen.Write(" ");

    screen.SetWindow(1, 23);
    // The caller's screen, cleared a moment ago, gets a row of blanks in yellow; screens
    // of words are never cleared and get none.
    if (!PlainLayout(door)) {
        WriteColoured(door, blanks, 14);
        SendLine(door);
    }
    screen.MoveTo(1, 1);
    screen.ShowCursor(true);
}

}  // namespace craps
