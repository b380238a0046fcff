#include "startup/configuration.h"

#include "startup/entry.h"

namespace craps {

void ReadConfiguration(Door& door, const std::string& path) {
    (void)path;
    RefuseStart(door, "Invalid Configuration File!");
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
