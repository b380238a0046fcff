#pragma once

// Whether the BBS wrote the drop file for this caller: a file left from an earlier visit
// (the BBS's entry for the door writes another kind, or none) would seat this caller on
// somebody else's record.

#include <string>

#include "common/door.h"
#include "startup/drop_file.h"

namespace craps {

// The setting that lets a sysop's test by hand start from a kept drop file: "on".
inline constexpr const char* kKeptDropFileSetting = "CRAPS_KEPT_DROP_FILE";
// Older than this at the start of the visit, a drop file is no longer this caller's.
inline constexpr double kFreshDropFileSeconds = 10 * 60;
// A BBS that writes several kinds for one door writes them within a second or two (on a
// file system that keeps times to two seconds, up to two apart); a drop file of another
// kind newer by more than this was written for a later visit than the one configured.
inline constexpr double kNewerBySeconds = 10;

// Why the drop file at path, of the kind, is not this caller's, as the words that follow
// its name in the refusal; empty when it is (or when its age cannot be told). With the
// setting on, every file is taken.
std::string NotWrittenForThisCaller(Door& door, const DropKind& kind, const std::string& path);

// An age as the sysop reads it: "45 seconds", "12 minutes", "3 hours", "2 days".
std::string AgeText(double seconds);

}  // namespace craps
