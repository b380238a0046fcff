#include "startup/entry.h"

#include "game/ban_list.h"
#include "game/craps.h"
#include "game/month_hand_over.h"
#include "game/player_file.h"
#include "game/scoreboard.h"
#include "platform/ascii_text.h"
#include "startup/configuration.h"
#include "startup/drop_file.h"
#include "startup/main_menu.h"
#include "startup/modem_port.h"
#include "startup/opening_screens.h"
#include "startup/visit_settings.h"
#include "sysop/arm_keys.h"
#include "terminal/caller_line.h"
#include "terminal/colour.h"
#include "terminal/exits.h"
#include "terminal/lock_wait.h"
#include "terminal/output.h"
#include "terminal/time_limit.h"
#include "terminal/visit_record.h"

namespace craps {

void RefuseStart(Door& door, const std::string& line) {
    door.screen().Write(line);
    door.screen().NewLine();
    door.platform.Warn(line);
    door.platform.EndProgram(ExitStatus::kRefused);
}

void TurnAwayForToday(Door& door) {
    ColouredLine(door, "Hey guy! You've already had your plays today! Come back tomorrow!", 10);
    IdleSteps(door, kLongPause);
    CloseVisit(door);
}

namespace {

// Another node has the caller's player in the door: one line, and back to the BBS with
// nothing of the player file touched.
[[noreturn]] void TurnAwayWhileInTheDoor(Door& door) {
    ColouredLine(door, kInTheDoorElsewhere, 12);
    door.platform.Warn(WithoutTrailingBlanks(PrintableText(door.session.callerName)) +
                       " is in the door on another node already; this visit was refused");
    IdleSteps(door, kLongPause);
    ExitDoor(door, ExitStatus::kRefused);
}

}  // namespace

void RunDoor(Door& door, const std::string& argument) {
    RecordVisitEnd(door);
    WatchLockWaits(door);
    door.screen().ClearWindow();
    // From here on every failure of a file or the port goes to HandleError.
    if (argument.empty()) RefuseStart(door, kNoConfigurationGiven);

    LocalTime now = door.platform.TheClock().Now();
    door.platform.TheRandom().Seed(now.hour * 3600.0 + now.minute * 60.0 + now.second + now.fraction);
    door.screen().SetColour(13, 0);
    door.terminal.foreground = 13;
    door.terminal.background = 0;

    TakeVisitSettings(door);
    if (SameLetters(argument, "LOCAL")) {
        SetLocalVisit(door);
    } else {
        ReadConfiguration(door, argument);
        ReadDropFile(door);
        if (door.remote()) OpenModemPort(door);
    }
    ArmSysopKeys(door);
    StartTimeLimit(door);
    SettleCallerCharset(door);
    // Before anything else of the door: a player the sysop turned away sees one line.
    TurnAwayIfBanned(door);

    AskAnsi(door);
    ShowTitle(door);
    // Before anything of the player file is read: a second node for the same player reads
    // and writes nothing of it.
    if (!ClaimPlayer(door)) TurnAwayWhileInTheDoor(door);
    MonthlyHandOver(door);
    FindOrCreatePlayer(door);
    if (!ApplyDailyLimit(door)) TurnAwayForToday(door);
    MainMenu(door);
}

}  // namespace craps
