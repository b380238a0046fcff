#include "terminal/output.h"

#include "common/numbers.h"
#include "sysop/hot_keys.h"
#include "terminal/colour.h"
#include "terminal/exits.h"
#include "terminal/input.h"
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
    screen.ShowCursor(false);
    screen.SetColour(15, 1);
    screen.Write(figure);
    screen.SetWindow(1, 23);
    screen.MoveTo(row, column);
    screen.ShowCursor(true);
    door.clock.minutesShown = figure;
    screen.SetColour(11, 0);
}

}  // namespace

void WriteLocal(Door& door, std::string_view text) { door.screen().Write(text); }

void SendToCaller(Door& door, std::string_view bytes) {
    if (!door.remote() || !door.portOpen || bytes.empty()) return;
    if (int failure = door.line().Write(bytes)) HandleError(door, failure, kLineOperation);
}

double VisitSeconds(Door& door) {
    LocalTime now = door.platform.TheClock().Now();
    return static_cast<double>(now.dayNumber - door.clock.startDay) * 86400.0 +
           now.hour * 3600.0 + now.minute * 60.0 + now.second;
}

long SecondsSinceMidnight(Door& door) {
    std::string text = TimeText(door.platform.TheClock().Now());
    auto field = [&text](std::size_t at) { return static_cast<long>(NumberValue(text.substr(at, 2))); };
    return field(0) * 3600 + field(3) * 60 + field(6);
}

void SendLine(Door& door) {
    TerminalState& terminal = door.terminal;
    RefreshMinutesFigure(door);
    if (terminal.noLineEnd) {
        terminal.noLineEnd = false;
        WriteLocal(door, terminal.pendingLine);
        if (door.remote()) {
            WaitClearToSend(door);
            SendToCaller(door, terminal.pendingCode);
            terminal.pendingCode.clear();
            SendToCaller(door, terminal.pendingLine);
            CheckCarrier(door);
        }
    } else {
        WriteLocal(door, terminal.pendingLine);
        door.screen().NewLine();
        if (door.remote()) {
            WaitClearToSend(door);
            SendToCaller(door, terminal.pendingCode);
            terminal.pendingCode.clear();
            WaitClearToSend(door);
            SendToCaller(door, terminal.pendingLine + "\r");
            WaitClearToSend(door);
            if (door.session.sendLineFeed) SendToCaller(door, "\n");
            CheckCarrier(door);
        }
    }
    CheckTimeLimit(door);
    WarnTimeLeft(door);
    terminal.pendingLine.clear();
    terminal.noLineEnd = false;
    PollSysopKeys(door);
}

void SendNotice(Door& door, std::string_view text) {
    WriteLocal(door, text);
    door.screen().NewLine();
    SendToCaller(door, std::string(text) + "\r");
}

void CentreLine(Door& door) {
    std::string& line = door.terminal.pendingLine;
    if (line.size() >= 79) return;
    line.insert(0, (80 - line.size()) / 2, ' ');
}

void PressEnter(Door& door) {
    static const struct {
        const char* text;
        int colour;
    } kPieces[] = {{"                       --> Press ", 14},
                   {"[", 15},
                   {"ENTER", 12},
                   {"]", 15},
                   {" to continue <--", 14}};
    for (const auto& piece : kPieces) {
        door.terminal.pendingLine = piece.text;
        WriteColoured(door, piece.colour);
    }
    SendLine(door);
    door.terminal.noLineEnd = true;
    SendLine(door);
    door.terminal.maxInputLength = 0;
    ReadInput(door);
}

void IdleSteps(Door& door, int steps) {
    for (int step = 0; step < steps; ++step) {
        PollSysopKeys(door);
        // A caller who hangs up during a pause of seconds frees the node at once, not at
        // the next line written.
        CheckCarrier(door);
        door.platform.WaitForInput(1, false);
    }
}

}  // namespace craps
