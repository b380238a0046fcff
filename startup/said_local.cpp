#include "startup/said_local.h"

#include "platform/ascii_text.h"

namespace craps {

namespace {

constexpr int kStandardInput = 0;

}  // namespace

std::string SpeedAboveZero(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    while (at < line.size() && line[at] == '0') ++at;
    std::size_t digits = 0;
    while (at + digits < line.size() && IsDigit(line[at + digits])) ++digits;
    // Nine digits are more than any line runs at; more are no speed but a damaged field.
    if (digits == 0 || digits > 9) return {};
    return std::string(line.substr(at, digits));
}

bool TakeCallerOfALocalFile(Door& door, const DropReading::SaidLocal& saidLocal, const DoorFile& file) {
    DoorSession& session = door.session;
    // A file without a descriptor of its own may still have been started on a socket:
    // a caller there is on standard input.
    int socket = saidLocal.handle >= 0 ? saidLocal.handle : kStandardInput;
    bool onSocket = door.platform.IsOpenSocket(socket);
    bool hasSpeed = !saidLocal.speed.empty();
    if (!onSocket && !hasSpeed) return false;
    session.isLocal = false;
    session.baudText.clear();
    session.portName = onSocket && socket != kStandardInput ? kHandlePort + std::to_string(socket) : kStdioPort;
    session.callerSpeed = hasSpeed ? saidLocal.speed : "0";
    session.speedField = saidLocal.speedField;
    session.lineSettings = kEightBitSettings;
    // The BBS that thinks the door local may relay the caller to the door's standard input
    // as well as handing over the socket: no key of the sysop's is read there.
    door.platform.KeepKeysOffStandardInput();
    std::string sign = onSocket ? "the open socket " + std::to_string(socket) +
                                      (saidLocal.handle >= 0 ? " on " + saidLocal.handleField : std::string(" as standard input"))
                                : "the speed " + saidLocal.speed +
                                      (saidLocal.speedField.rfind("offset", 0) == 0 ? " at " : " on ") +
                                      saidLocal.speedField;
    std::string where = onSocket && socket != kStandardInput ? "on that socket" : "on standard input and output";
    NoteInErrorLog(door, FileProblem(door.files(), file,
                                     "says " + saidLocal.sign + ", a local visit, but has " + sign +
                                         ": the visit was taken as a remote caller's, " + where +
                                         (saidLocal.advice.empty() ? "" : "; " + saidLocal.advice)));
    return true;
}

}  // namespace craps
