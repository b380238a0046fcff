#include "terminal/exits.h"

#include <utility>

#include "common/numbers.h"
#include "terminal/colour.h"
#include "terminal/output.h"

namespace craps {

namespace {

constexpr int kRetriesBorne = 10;

// The sysop's line when the log could not take a line: the reason, in words where the
// machine gave them. Read straight after the failing append.
void TellLogUnwritable(Door& door, int failure) {
    std::string reason = InLine(door.files().LastFailureReason());
    door.platform.Warn(std::string(kProgramTitle) + ": the error log " + kErrorLog + " could not be written" +
                       (reason.empty() ? " (error " + std::to_string(failure) + ")" : ": " + reason));
}

// The three lines of the entry, and the detail that the sysop reads on standard error
// as the line after, in one append: the entry is whole or not there at all.
void AppendToLog(Door& door, int code, int operation, const std::string& detail) {
    LocalTime now = door.platform.TheClock().Now();
    std::string entry = std::string(kProgramTitle) + " ERROR" + NumberText(static_cast<float>(code)) + " \r\n" +
                        "at line" + NumberText(static_cast<float>(operation)) + " \r\n" + "on " +
                        DateText(now) + " at " + TimeText(now) + "\r\n";
    if (!detail.empty()) entry += std::string(kProgramTitle) + ": " + OneLine(detail) + "\r\n";
    if (int failure = door.keptFiles().Append(kErrorLog, entry))
        TellLogUnwritable(door, failure);
    else
        door.visit.failureLogged = true;
}

// The sysop's copy of the failure, kept on standard error after the terminal is restored.
void TellSysop(Door& door, int code, int operation, const std::string& detail) {
    std::string line = std::string("Please notify SYSOP: Pgm failure in ") + kProgramTitle + " - Error" +
                       NumberText(static_cast<float>(code)) + " IN LINE" + NumberText(static_cast<float>(operation));
    if (!detail.empty()) line += ": " + detail;
    door.platform.Warn(line);
}

}  // namespace

void NoteInErrorLog(Door& door, const std::string& text) {
    if (int failure = AppendToErrorLog(door.files(), text)) TellLogUnwritable(door, failure);
}

void HandleError(Door& door, int code, int operation, const std::string& detail) {
    // A failure while the handler itself writes to a failing line is not caught again:
    // that write is dropped and the return to the BBS goes on.
    if (door.handlingError) return;
    TerminalState& terminal = door.terminal;
    if (code == error::kDeviceIo && operation == kLineOperation) {
        if (++door.retryCount < kRetriesBorne) return;
    }
    door.handlingError = true;
    // The log comes first, so that it is written even when the caller is gone and the
    // carrier watch in the lines below ends the visit.
    AppendToLog(door, code, operation, detail);

    std::string message = code == error::kDeviceIo && operation == kLineOperation ? "Comm Port I/O Error"
                                                                                  : ErrorMessage(code);
    if (!door.visitStarted) {
        // Before the port is open and the status line drawn there is no output channel:
        // the sysop gets the message on the local screen and on standard error.
        std::string line = detail.empty() ? message : detail;
        if (line.empty()) line = std::string(kProgramTitle) + " error " + std::to_string(code);
        door.screen().Write(line);
        door.screen().NewLine();
        door.platform.Warn(line);
        ExitDoor(door, ExitStatus::kFailure);
    }

    // Without a message of its own the handler shows the line that was on its way when
    // the failure came, on both sides.
    std::string leftOver = message.empty() ? terminal.pendingLine : std::string();
    if (!message.empty()) SendLine(door, message);
    WriteLocal(door, leftOver);
    door.screen().NewLine();
    SendLine(door, leftOver);
    TellSysop(door, code, operation, detail);
    ReturnToBbs(door, ExitStatus::kFailure);
}

void HandleFileError(Door& door, int code, int operation, const DoorFile& file, const std::string& problem) {
    // The machine's words for the failure are read first: any later call of the files
    // forgets them. A problem of the door's own says what it is itself.
    std::string reason = door.files().LastFailureReason();
    // A name that is no file at all (a directory, a FIFO) is told by what it is.
    if (!(file.kept ? door.files().Kept() : door.files()).KindOf(file.name).empty()) reason.clear();
    std::string said = problem.empty() && !reason.empty() ? ": " + InLine(reason) : problem;
    HandleError(door, code, operation, FileProblem(door.files(), file, said));
}

void ReturnToBbs(Door& door, ExitStatus status) {
    // No sysop key may start anything once the visit is on its way out.
    door.ending = true;
    WriteColoured(door, {{"Closing ", 11}, {kProgramTitle, 14}});
    SendLine(door);
    ColouredLine(door, "Now Returning to BBS", 10);
    ExitDoor(door, status);
}

void SaveThePlayUnderWay(Door& door) {
    door.ending = true;
    door.platform.HoldEnding();
    if (void (*save)(Door&) = std::exchange(door.playUnderWay, nullptr)) save(door);
}

void ExitDoor(Door& door, ExitStatus status) {
    SaveThePlayUnderWay(door);
    if (door.remote() && door.portOpen) {
        // Data terminal ready stays up so that the modem holds the call for the BBS.
        SerialLine& line = door.line();
        line.SetModemControl(static_cast<std::uint8_t>(line.ModemControl() | modem::kDataTerminalReady));
        line.Close();
        door.portOpen = false;
    }
    door.platform.EndProgram(status);
}

}  // namespace craps
