#include "startup/configuration.h"

#include "startup/entry.h"
#include "terminal/exits.h"

namespace craps {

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
                    FileNamed(door, "configuration file", path) + " cannot be read" +
                        (reason.empty() ? "" : ": " + reason));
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
