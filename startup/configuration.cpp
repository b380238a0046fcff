/*
 * Fills the door's session either from the lines of the configuration file or, for a local test
 * visit, with fixed values. TakeConfiguration only maps lines to fields and reports failure;
 * ReadConfiguration does the file access and error handling.
 */
#include "startup/configuration.h"

#include "startup/needed_file.h"
#include "terminal/exits.h"

namespace craps {

int TakeConfiguration(const std::vector<std::string>& lines, DoorSession& session, std::string& problem) {
    // Checked before the first assignment, as lines[8] is read below: eight lines fail, a tenth is
    // ignored.
    if (lines.size() < kConfigurationLines) {
        problem = EndsBeforeLine(lines.size(), kConfigurationLines);
        return error::kInputPastEnd;
    }
    session.bbsName = lines[0];
    session.sysopFirstName = lines[1];
    session.sysopLastName = lines[2];
    // ReadDropFile takes its path and format from these two fields, so the configuration must be
    // read first.
    session.dropFilePath = lines[3];
    session.doorType = lines[4];
    session.plainScoreboardFile = lines[5];
    session.ansiScoreboardFile = lines[6];
    session.playsPerDay = lines[7];
    session.portSpeedSetting = lines[8];
    return error::kNone;
}

void ReadConfiguration(Door& door, const std::string& path) {
    const DoorFile file{"configuration file", path};
    std::string bytes;
    if (NeededFile(door, path, "Invalid Configuration File!").Take(file, bytes)) return;
    std::vector<std::string> lines = TextLines(bytes);
    std::string problem;
    if (int failure = TakeConfiguration(lines, door.session, problem)) HandleFileError(door, failure, 0, file, problem);
}

// Marks the visit local as a local drop file would, leaving the drop file path and door type
// alone.
void SetLocalVisit(Door& door) {
    DoorSession& session = door.session;
    session.isLocal = true;
    session.sysopTest = true;
    session.callerName = "Sysop";
    session.baudText = "Local";
    session.minutesLeft = "999";
    session.bbsName = "DOS";
    session.playsPerDay = "1";
}

}  // namespace craps
