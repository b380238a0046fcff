/*
 * Turns the end of a visit into two texts, a tab-separated log line and a sentence for the sysop,
 * both built from the door's state and the exit status. RecordVisitEnd writes nothing itself: it
 * leaves a hook with the platform, which passes in the status when the run ends. The hook saves
 * the play, appends the log line and then warns with the sentence, in that order, and a failed
 * append does not stop the sentence. LogSysopChange adds a shorter kind of line to the same log
 * and needs no door.
 */
#include "terminal/visit_record.h"

#include <cstdio>
#include <iterator>
#include <cstdlib>

#include "common/numbers.h"
#include "platform/ascii_text.h"
#include "terminal/exits.h"
#include "terminal/plain_screens.h"

namespace craps {

namespace {

// 128 plus the signal's number, the shells' convention: SIGINT is 2, SIGQUIT is 3. Both are case
// labels beside the ExitStatus values, so no ExitStatus named there may equal them.
constexpr int kInterrupted = 130;  // SIGINT: Ctrl+C at the door's terminal
constexpr int kQuit = 131;         // SIGQUIT

// The log's word for how the visit ended.
const char* EndWord(int status) {
    switch (status) {
    case static_cast<int>(ExitStatus::kReturned): return "returned";
    case static_cast<int>(ExitStatus::kRefused): return "refused";
    case static_cast<int>(ExitStatus::kFailure): return "failure";
    case static_cast<int>(ExitStatus::kCarrierLost): return "hung-up";
    case static_cast<int>(ExitStatus::kIdle): return "idle";
    case static_cast<int>(ExitStatus::kTimeUp): return "time-up";
    case static_cast<int>(ExitStatus::kSysopKick): return "sysop-kick";
    case kInterrupted: return "interrupted";
    case kQuit: return "quit-signal";
    default: return "ended";
    }
}

// A field of the log, printable: its tabs and line ends would break the line apart, and
// its escape sequences would act on the terminal of whoever reads the log.
std::string Field(const std::string& text) { return PrintableText(text); }

// Takes off one leading blank at most; a text that starts with a minus sign stays whole.
std::string Bank(float bank) {
    std::string text = NumberText(bank);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

// "five minutes", as a sentence says a small number.
std::string MinutesInWords(int minutes) {
    // 5 gives "five minutes", 15 gives "15 minutes". The bounds must stay within the 2 to 12 that
    // TotalInWords has words for.
    return (minutes >= 2 && minutes <= 10 ? TotalInWords(minutes) : std::to_string(minutes)) + " minutes";
}

}  // namespace

std::string IsoTime(const LocalTime& time) {
    int offset = time.utcOffsetSeconds / 60;
    // The sign is taken before the division into hours, which would lose it for offsets under an
    // hour: -1800 seconds is -30 minutes, and -30 / 60 is 0. With the sign apart it comes out as
    // -00:30.
    char sign = offset < 0 ? '-' : '+';
    offset = std::abs(offset);
    // A four-digit year makes 25 characters and the closing null; snprintf cuts anything longer at
    // the array's end.
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", time.year, time.month, time.day,
                  time.hour, time.minute, time.second, sign, offset / 60, offset % 60);
    return text;
}

std::string EndOfVisitLine(const Door& door, int status) {
    std::string name = WithoutTrailingBlanks(door.session.callerName);
    if (name.empty()) name = "The caller";
    std::string how;
    bool local = door.session.isLocal;
    switch (status) {
    case static_cast<int>(ExitStatus::kReturned):
        how = local ? "The local test visit ended" : name + " went back to the BBS";
        break;
    case static_cast<int>(ExitStatus::kRefused):
        how = door.visit.banned ? name + " is banned and was turned away" : "The door refused to start";
        break;
    case static_cast<int>(ExitStatus::kFailure):
        // Said only of an entry that is there: a log that could not take it was named on
        // the line before.
        how = door.visit.failureLogged ? "The visit ended on a failure, logged in door.ERR"
                                       : "The visit ended on a failure, which door.ERR could not take";
        break;
    case static_cast<int>(ExitStatus::kCarrierLost):
        // A local visit has no carrier to lose, so there the same status is put down to a signal.
        how = local ? "The visit was stopped by SIGHUP or SIGTERM" : name + " hung up (carrier lost)";
        break;
    case static_cast<int>(ExitStatus::kIdle):
        how = name + " typed nothing for " + MinutesInWords(door.terminal.idleMinutes);
        break;
    case static_cast<int>(ExitStatus::kTimeUp): how = name + "'s time ran out"; break;
    case static_cast<int>(ExitStatus::kSysopKick):
        how = local ? "The sysop ended the local test visit (F10)" : "The sysop sent " + name + " back to the BBS (F10)";
        break;
    case kInterrupted: how = "The sysop ended the visit with Ctrl+C"; break;
    case kQuit: how = "The visit was ended by SIGQUIT"; break;
    default: how = "The visit ended"; break;
    }
    return how + ": exit status " + std::to_string(status);
}

std::string VisitLogLine(const Door& door, const LocalTime& end, int status) {
    const DoorSession& session = door.session;
    std::string line = session.isLocal ? "local" : WithoutTrailingBlanks(session.portName + " " + session.baudText);
    const VisitRecord& visit = door.visit;
    // The order here is the order of the log's columns. Without a player both banks are empty
    // fields, not left out, so the later columns keep their places.
    std::string fields[] = {
        IsoTime(visit.start),
        IsoTime(end),
        WithoutTrailingBlanks(session.callerName),
        line,
        visit.playerFound ? Bank(visit.startBank) : "",
        visit.playerFound ? Bank(visit.endBank) : "",
        std::to_string(visit.betsPlayed),
        status == static_cast<int>(ExitStatus::kRefused) && visit.banned ? "banned" : EndWord(status),
        std::to_string(status),
    };
    // Each field is made printable before the joining, so that the tabs between them survive.
    std::string text = Field(fields[0]);
    for (std::size_t i = 1; i < std::size(fields); ++i) text += "\t" + Field(fields[i]);
    return text;
}

std::string SysopLogLine(const LocalTime& now, const std::string& command, const std::string& user,
                         const std::string& change) {
    // The command goes in as it is given, so it must hold no tab or line end.
    return IsoTime(now) + "\t" + command + "\t" + ControlsReplaced(user, '?') + "\t" + ControlsReplaced(change, ' ');
}

int LogSysopChange(Files& files, const LocalTime& now, const std::string& command, const std::string& user,
                   const std::string& change) {
    // The result is the append's alone; how the sharing went is not reported.
    int failure = files.Kept().Append(kVisitLog, SysopLogLine(now, command, user, change) + "\n");
    // A run as root leaves the log to the folder's owner, whose nodes append to it.
    if (!failure) files.Kept().ShareWithFolder(kVisitLog, ".");
    return failure;
}

void RecordVisitEnd(Door& door) {
    // The door is captured by reference and must still exist when the hook runs.
    door.platform.SetEndingHook([&door](int status) {
        // The log tells the bank the player file keeps.
        SaveThePlayUnderWay(door);
        LocalTime end = door.platform.TheClock().Now();
        if (int failure = door.keptFiles().Append(kVisitLog, VisitLogLine(door, end, status) + "\n")) {
            // The reason comes from the first source that has one: the files' own text, the
            // message for the error number, or the bare number, as in "(error 13)". Its first
            // letter is lowered because it stands inside a sentence.
            std::string reason = door.files().LastFailureReason();
            if (!reason.empty()) reason[0] = LowerCase(reason[0]);
            if (reason.empty()) reason = ErrorMessage(failure);
            door.platform.Warn(std::string("The visit log ") + kVisitLog + " could not be written (" +
                               (reason.empty() ? "error " + std::to_string(failure) : reason) +
                               "); the visit went on without it");
        }
        door.platform.Warn(EndOfVisitLine(door, status));
    });
}

}  // namespace craps
