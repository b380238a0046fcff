#pragma once

// `craps web FOLDER`: the boards' page and its data written into FOLDER for the BBS's web
// server, by cron or after a visit or a league run; never by a visit itself. Both files
// are replaced whole, so that the web server hands out the old page or the new one, never
// a part.

#include <string>

#include "platform/platform.h"

namespace craps {

// Two runs at once take turns: a run sweeps the unfinished copies beside its files.
inline constexpr const char* kWebLockFile = "WEB.LCK";

inline constexpr const char* kWebUsage = "usage: craps web [-q] FOLDER";

// How a run ended, as its exit status: the league's commands' statuses.
enum class WebStatus : int {
    kDone = 0,
    kRefused = 1,  // no folder given, a league configuration that cannot be used
    kFailure = 2,  // a file that could not be read or written
};

struct WebRun {
    WebStatus status = WebStatus::kDone;
    std::string line;
    bool leftOff = false;  // a damaged archive or table left off: worth telling when quiet

    bool WorthTelling() const { return status != WebStatus::kDone || leftOff; }
};

// Writes FOLDER/index.html and FOLDER/scores.json from the door's folder; setting names
// the league's configuration (empty: league.cfg).
WebRun RunWebCommand(Files& files, Clock& clock, const std::string& setting, const std::string& folder);

}  // namespace craps
