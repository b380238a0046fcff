#pragma once

// A command run as root (from root's crontab, by a sysop's sudo) first becomes the user
// and group that own the door's folder, so that it can do nothing that user could not:
// nothing it makes is root's, and no file another user points it at is open to it.

#include <string>

namespace craps {

struct RunAs {
    bool ok = true;
    std::string said;     // what the run's line says of it ("ran as bbs:ftn ..."), or empty
    std::string problem;  // why it could not, when not ok
};

// Run as root: the supplementary groups of the folder's owner (as its login gives them,
// with the folder's group), then the folder's group, then its owner, all three of each
// (real, effective, saved), before any file is touched. Run as anyone else, or for a
// folder of root's, nothing changes.
RunAs TakeOnTheFolderOwner(const std::string& folder);

}  // namespace craps
