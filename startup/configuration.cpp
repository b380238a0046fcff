#include "startup/configuration.h"

#include "startup/entry.h"
#include "terminal/exits.h"

namespace craps {

std::vector<std::string> TextLines(std::string_view bytes) {
    // DOS editors and some BBS software close a text file with Ctrl+Z; what follows is no text.
    if (std::size_t end = bytes.find('\x1a'); end != std::string_view::npos) bytes = bytes.substr(0, end);
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
    }
    return lines;
}

bool TakeConfiguration(const std::vector<std::string>& lines, DoorSession& session) {
    if (lines.size() < kConfigurationLines) return false;
    session.bbsName = lines[0];
    session.sysopFirstName = lines[1];
    session.sysopLastName = lines[2];
    session.dropFilePath = lines[3];
    session.doorType = lines[4];
    session.plainScoreboardFile = lines[5];
    session.ansiScoreboardFile = lines[6];
    session.playsPerDay = lines[7];
    session.portSpeedSetting = lines[8];
    return true;
}

void ReadConfiguration(Door& door, const std::string& path) {
    std::string bytes;
    int failure = door.files().Read(path, bytes);
    // A name that no file can have is as good as a missing file.
    bool missing = failure == error::kFileNotFound || failure == error::kBadFileName;
    if (missing || (failure == error::kNone && bytes.empty())) RefuseStart(door, "Invalid Configuration File!");
    if (failure != error::kNone) {
        std::string reason = ErrorMessage(failure);
        HandleError(door, failure, 0,
                    "configuration file " + path + " cannot be read" + (reason.empty() ? "" : ": " + reason));
        return;
    }
    std::vector<std::string> lines = TextLines(bytes);
    if (!TakeConfiguration(lines, door.session)) {
        HandleError(door, error::kInputPastEnd, 0,
                    "configuration file " + path + " ends before line " + std::to_string(lines.size() + 1) +
                        " (it needs " + std::to_string(kConfigurationLines) + " lines)");
    }
}

void SetLocalVisit(Door& door) {
    DoorSession& session = door.session;
    session.isLocal = true;
    session.callerName = "Sysop";
    session.baudText = "Local";
    session.minutesLeft = "999";
    session.bbsName = "DOS";
    session.playsPerDay = "1";
}

}  // namespace craps
