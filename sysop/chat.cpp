#include "sysop/chat.h"

#include <optional>

#include "platform/ascii_text.h"
#include "terminal/colour.h"
#include "terminal/exits.h"
#include "terminal/hot_keys.h"
#include "terminal/input.h"
#include "terminal/output.h"

namespace craps {

namespace {

using control::kBackspace, control::kDelete, control::kEnter, control::kEscape;
// After the chat the interrupted prompt gives the caller the idle limit less a minute
// for an answer: four minutes of the five.
double AnswerSecondsAfterChat(const Door& door) { return IdleLimitSeconds(door) - 60; }
// How long the chat sleeps when neither side types; the carrier is looked at this often.
constexpr int kQuietMilliseconds = 100;

void Erase(Door& door) {
    WriteLocal(door, "\x1d \x1d");
    SendToCaller(door, "\b \b");
}

// One character or key of either side, shown locally and sent to the caller.
void Echo(Door& door, std::string_view bytes) {
    WriteLocal(door, bytes);
    SendToCaller(door, bytes);
    // A caller's terminal that is sent CR alone would write the next line over this one.
    if (static_cast<unsigned char>(bytes.front()) == kEnter) SendToCaller(door, "\n");
}

void Greet(Door& door) {
    SendLine(door);
    SendLine(door);

    ScreenModel& screen = door.screen();
    screen.SetColour(15, 0);
    WriteLocal(door, "Sysop, press ");
    screen.SetColour(14, 0);
    WriteLocal(door, "ESC ");
    screen.SetColour(15, 0);
    WriteLocal(door, "to exit.");
    screen.NewLine();

    ColouredLine(door, "Hello " + UpperCased(door.session.callerName), 11);
    SendLine(door);
    screen.SetColour(11, 0);
    CheckCarrier(door);
}

// Serves both sides until ESC comes from either.
void Converse(Door& door) {
    for (;;) {
        PollSysopKeys(door);
        // The caller's characters come first; the keyboard and the carrier are looked at
        // when the caller has nothing more to say.
        if (std::optional<unsigned char> typed = ReadCallerKey(door)) {
            unsigned char c = *typed;
            if (c == kEscape) return;
            if (c == kBackspace || c == kDelete)
                Erase(door);
            else
                Echo(door, std::string(1, static_cast<char>(c)));
            continue;
        }
        CheckCarrier(door);
        std::optional<Key> key = door.console().ReadKey();
        if (!key) {
            door.platform.WaitForInput(kQuietMilliseconds, door.portOpen);
            continue;
        }
        if (key->IsSpecial()) {
            // A key without a character goes as the PC gives it: 0, then its scan code.
            std::string bytes{'\0', static_cast<char>(key->scanCode)};
            Echo(door, bytes);
            continue;
        }
        if (key->character == kEscape) return;
        if (key->character == kBackspace || key->character == kDelete)
            Erase(door);
        else
            Echo(door, std::string(1, static_cast<char>(key->character)));
    }
}

}  // namespace

void SysopChat(Door& door) {
    TerminalState& terminal = door.terminal;
    double chatTimeLeft = door.clock.visitDeadline - VisitSeconds(door);
    // What was on its way to the caller when the key came is written after the chat.
    std::string interrupted = TakeInterruptedLine(door);

    Greet(door);
    Converse(door);

    // The minutes spent chatting are not the caller's.
    double now = VisitSeconds(door);
    door.clock.visitDeadline = now + chatTimeLeft;
    terminal.inputDeadline = now + AnswerSecondsAfterChat(door);
    SendLine(door);
    // A half-typed answer at the interrupted prompt is dropped; it stays on the screens.
    terminal.inputLine.clear();
    ColouredLine(door, "I'll type at you again...", 10);
    IdleSteps(door, 200);
    SendLine(door);
    SendLine(door, interrupted);
}

}  // namespace craps
