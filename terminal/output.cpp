#include "terminal/output.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/numbers.h"
#include "terminal/colour.h"
#include "terminal/exits.h"
#include "terminal/hot_keys.h"
#include "terminal/input.h"
#include "terminal/plain_screens.h"
#include "terminal/time_limit.h"

namespace craps {

namespace {

// The minutes figure at row 24, column 76, redrawn only when its text changes.
void RefreshMinutesFigure(Door& door) {
    std::string figure = NumberText(static_cast<float>(MinutesLeft(door)));
    if (figure == door.clock.minutesShown) return;
    ScreenModel& screen = door.screen();
    int row = screen.Row();
    int column = screen.Column();
    screen.SetWindow(1, 24);
    screen.MoveTo(24, 76);
    screen.ShowCursor(false);
    screen.SetColour(15, 1);
    screen.Write("    ");
    screen.MoveTo(24, 76);
    screen.Write(figure);
    screen.SetWindow(1, 23);
    screen.MoveTo(row, column);
    screen.ShowCursor(true);
    door.clock.minutesShown = figure;
    screen.SetColour(11, 0);
}

void SendPiece(Door& door, std::string_view text, bool lineEnd) {
    TerminalState& terminal = door.terminal;
    if (PlainLayout(door) && terminal.lineColumn + text.size() > PlainWidth(door)) {
        // A line of words longer than the caller's screen ends at a blank and goes on
        // on the next line.
        std::vector<std::string> pieces = FittedPieces(text, terminal.lineColumn, PlainWidth(door));
        if (pieces.size() > 1) {
            for (std::size_t i = 0; i + 1 < pieces.size(); ++i) SendPiece(door, pieces[i], true);
            SendPiece(door, pieces.back(), lineEnd);
            return;
        }
    }
    if (lineEnd) terminal.lastLineEmpty = terminal.lineColumn == 0 && text.empty();
    terminal.lineColumn = lineEnd ? 0 : terminal.lineColumn + text.size();
    RefreshMinutesFigure(door);
    // In flight until it has left: a chat started while the modem holds it back writes
    // it itself, and the caller then gets only what is left of it here (nothing).
    terminal.pendingLine.assign(text);
    WriteLocal(door, text);
    if (lineEnd) door.screen().NewLine();
    if (door.remote()) {
        WaitClearToSend(door);
        if (!lineEnd) {
            SendToCaller(door, terminal.pendingLine);
        } else {
            SendToCaller(door, terminal.pendingLine + "\r");
            WaitClearToSend(door);
            if (door.session.sendLineFeed) SendToCaller(door, "\n");
        }
        CheckCarrier(door);
    }
    CheckTimeLimit(door);
    WarnTimeLeft(door);
    terminal.pendingLine.clear();
    PollSysopKeys(door);
}

}  // namespace

void WriteLocal(Door& door, std::string_view text) { door.screen().Write(text); }

double VisitSeconds(Door& door) {
    LocalTime now = door.platform.TheClock().Now();
    return static_cast<double>(now.dayNumber - door.clock.startDay) * 86400.0 +
           now.hour * 3600.0 + now.minute * 60.0 + now.second;
}

int MillisecondsUntil(Door& door, double visitSecond) {
    LocalTime now = door.platform.TheClock().Now();
    double seconds = static_cast<double>(now.dayNumber - door.clock.startDay) * 86400.0 + now.hour * 3600.0 +
                     now.minute * 60.0 + now.second + now.fraction;
    // Whole days at most: a wait is looked at again long before that.
    double milliseconds = std::clamp(std::ceil((visitSecond - seconds) * 1000), 1.0, 86400000.0);
    return static_cast<int>(milliseconds);
}

void SendLine(Door& door, std::string_view text) { SendPiece(door, text, true); }

void SendText(Door& door, std::string_view text) { SendPiece(door, text, false); }

void SendNotice(Door& door, std::string_view text) {
    std::vector<std::string> pieces;
    if (PlainLayout(door)) {
        pieces = FittedPieces(text, door.terminal.lineColumn, PlainWidth(door));
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
            WriteLocal(door, pieces[i]);
            door.screen().NewLine();
            SendToCaller(door, pieces[i] + (door.session.sendLineFeed ? "\r\n" : "\r"));
        }
        text = pieces.back();
    }
    door.terminal.lineColumn = 0;
    WriteLocal(door, text);
    door.screen().NewLine();
    SendToCaller(door, std::string(text) + "\r");
}

void PressEnter(Door& door) {
    if (PlainLayout(door)) {
        PlainPrompt(door, "Press ENTER to continue. Ready? ", 14, 14, 0);
        ReadInput(door, 0);
        return;
    }
    WriteColoured(door, {{"                       --> Press ", 14},
                         {"[", 15},
                         {"ENTER", 12},
                         {"]", 15},
                         {" to continue <--", 14}});
    SendLine(door);
    SendText(door);
    ReadInput(door, 0);
}

void IdleSteps(Door& door, int steps) {
    if (steps <= 0) return;
    Clock& clock = door.platform.TheClock();
    double end = clock.Steady() + steps / 1000.0;
    // One sleep for the whole pause, woken early only by what the pause acts on: a sysop's
    // key, and a caller who hangs up, which frees the node at once rather than at the next
    // line written. The caller's keys wait for the next prompt.
    Platform::LineWatch watch =
        door.remote() && door.portOpen ? Platform::LineWatch::kHangUp : Platform::LineWatch::kNothing;
    for (;;) {
        PollSysopKeys(door);
        CheckCarrier(door);
        double left = (end - clock.Steady()) * 1000;
        if (left < 0.5) return;  // the rest of a millisecond is the rounding of the clock
        // What the caller was shown before the pause reaches them now.
        FlushToCaller(door);
        door.platform.Wait(static_cast<int>(std::ceil(left)), watch);
    }
}

}  // namespace craps
