#include "terminal/input.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/ascii_text.h"
#include "terminal/exits.h"
#include "terminal/hot_keys.h"
#include "terminal/output.h"

namespace craps {

namespace {

using control::kBackspace, control::kBell, control::kDelete, control::kEnter;

// The next key of either side: queued type-ahead first, then the local keyboard, then
// the caller's line.
std::optional<Key> NextKey(Door& door) {
    TerminalState& terminal = door.terminal;
    if (!terminal.typeAhead.empty()) {
        Key key = CharacterKey(static_cast<std::uint8_t>(terminal.typeAhead.front()));
        terminal.typeAhead.erase(0, 1);
        return key;
    }
    CheckCarrier(door);
    if (std::optional<Key> local = door.console().ReadKey()) return local;
    if (std::optional<unsigned char> byte = ReadCallerKey(door)) return CharacterKey(*byte);
    return std::nullopt;
}

// Answers typed as "5;y" return 5 now and queue y and Enter for the next prompt.
void SplitAnswers(TerminalState& terminal) {
    std::size_t separator = terminal.inputLine.find(';');
    if (separator == std::string::npos) return;
    std::string rest = terminal.inputLine.substr(separator + 1);
    terminal.inputLine.resize(separator);
    std::replace(rest.begin(), rest.end(), ';', static_cast<char>(kEnter));
    terminal.typeAhead += rest;
    terminal.typeAhead += static_cast<char>(kEnter);
}

// A minute before the idle limit: one line of its own, with a bell, and the answer typed
// so far again after it, so that the caller goes on where they were.
void WarnIdleCaller(Door& door) {
    const std::string lineEnd = door.session.sendLineFeed ? "\r\n" : "\r";
    door.screen().NewLine();
    WriteLocal(door, kIdleWarning);
    door.screen().NewLine();
    SendToCaller(door, "\x07" + lineEnd + kIdleWarning + lineEnd);
    WriteLocal(door, door.terminal.inputLine);
    SendToCaller(door, door.terminal.inputLine);
}

}  // namespace

std::string ReadInput(Door& door, std::size_t limit, std::string_view prompt) {
    TerminalState& terminal = door.terminal;
    SendText(door, prompt);
    terminal.inputLine.clear();
    terminal.inputDeadline = VisitSeconds(door) + IdleLimitSeconds(door);
    bool warned = false;

    for (;;) {
        PollSysopKeys(door);
        if (door.remote() && VisitSeconds(door) > terminal.inputDeadline) {
            SendNotice(door, "No input in " + std::to_string(terminal.idleMinutes) +
                                 " minutes! You will now be returned to the BBS.");
            ExitDoor(door, ExitStatus::kIdle);
        }
        // A chat that ends moves the deadline on, and the warning comes again before it.
        double warnAt = terminal.inputDeadline - 60;
        if (warned && VisitSeconds(door) < warnAt) warned = false;
        if (door.remote() && !warned && VisitSeconds(door) >= warnAt) {
            warned = true;
            WarnIdleCaller(door);
        }
        std::optional<Key> key = NextKey(door);
        if (!key) {
            // The echo and the prompt reach the caller before the door sleeps.
            FlushToCaller(door);
            // Asleep until a key, a byte or a hang-up comes, or the idle limit is up: the
            // first second past the deadline. Nothing else is looked at here (the time
            // limit and the minutes figure wait for the next line written), so a local
            // visit sleeps until a key comes.
            int milliseconds =
                door.remote() ? MillisecondsUntil(door, warned ? terminal.inputDeadline + 1 : warnAt) : -1;
            door.platform.WaitForInput(milliseconds, door.remote() && door.portOpen);
            continue;
        }
        if (key->IsSpecial()) continue;
        unsigned char character = key->character;
        if (character == kEnter) {
            terminal.pendingLine.clear();
            SendLine(door);
            break;
        }
        if (character == kBackspace || character == kBell || character == kDelete) {
            if (terminal.inputLine.empty()) continue;
            terminal.inputLine.pop_back();
            WriteLocal(door, "\x1d \x1d");
            SendToCaller(door, "\b \b");
            continue;
        }
        if (character < 32) continue;
        if (terminal.inputLine.size() >= limit) continue;
        std::string typed(1, static_cast<char>(character));
        WriteLocal(door, typed);
        SendToCaller(door, typed);
        terminal.inputLine += typed;
        // Kept for a chat that interrupts the answer: it writes what was pending.
        terminal.pendingLine = typed;
        CheckCarrier(door);
    }

    SplitAnswers(terminal);
    terminal.pendingLine.clear();
    return terminal.inputLine;
}

std::string ReadInputUpper(Door& door, std::size_t limit, std::string_view prompt) {
    return UpperCased(ReadInput(door, limit, prompt));
}

void CheckCarrier(Door& door) {
    if (!door.remote() || !door.portOpen) return;
    if (door.line().ModemStatus() & modem::kCarrierDetect) return;
    ScreenModel& screen = door.screen();
    screen.SetWindow(1, 25);
    screen.ClearWindow();
    for (int i = 0; i < 4; ++i) screen.NewLine();
    screen.SetColour(12, 0);
    long length = static_cast<long>(door.session.bbsName.size());
    long column = std::max(1L, static_cast<long>(std::floor((51.0 - static_cast<double>(length)) / 2)));
    screen.MoveTo(screen.Row(), static_cast<int>(column));
    screen.Write("Carrier Dropped - Returning to " + door.session.bbsName);
    screen.NewLine();
    ExitDoor(door, ExitStatus::kCarrierLost);
}

void WaitClearToSend(Door& door) {
    if (!door.remote() || !door.portOpen) return;
    for (;;) {
        std::uint8_t status = door.line().ModemStatus();
        if (status & modem::kReadyMask) return;
        // A caller who hangs up while the modem holds the handshake lines low must not
        // keep the node waiting for ever.
        if (!(status & modem::kCarrierDetect)) CheckCarrier(door);
        PollSysopKeys(door);
        door.platform.WaitForInput(10, false);
    }
}

}  // namespace craps
