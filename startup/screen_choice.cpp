#include "startup/screen_choice.h"

#include <string>
#include <vector>

#include "game/player_record.h"
#include "platform/ascii_text.h"
#include "terminal/colour.h"
#include "terminal/exits.h"

namespace craps {

namespace {

// The file's names, a line each; a line of any other length is the name it starts with.
std::vector<std::string> Names(const std::string& bytes) {
    std::vector<std::string> names;
    for (const std::string& line : TextLines(bytes))
        if (!WithoutTrailingBlanks(line).empty()) names.push_back(PlayerKey(line));
    return names;
}

bool Listed(const std::vector<std::string>& names, const std::string& key) {
    for (const std::string& name : names)
        if (name == key) return true;
    return false;
}

}  // namespace

bool NodeIsPlain(Door& door) { return SameLetters(Trimmed(door.platform.Setting("CRAPS_SCREEN")), "plain"); }

void TakeScreenChoice(Door& door) {
    DoorSession& session = door.session;
    if (NodeIsPlain(door)) session.plainScreens = true;
    if (!session.plainScreens) {
        std::string bytes;
        // A file that cannot be read keeps nobody's choice: the caller is asked anyway.
        if (door.keptFiles().Read(kPlainCallersFile, bytes) == error::kNone)
            session.plainScreens = Listed(Names(bytes), PlayerKey(session.callerName));
    }
    if (session.plainScreens) {
        session.useAnsi = false;
        DisableAnsi(door);
    }
}

void KeepScreenChoice(Door& door, bool plain) {
    const std::string key = PlayerKey(door.session.callerName);
    std::string bytes;
    int failure = door.keptFiles().Read(kPlainCallersFile, bytes);
    if (failure == error::kFileNotFound && !plain) return;  // nobody listed, nobody to take off
    if (failure == error::kNone && Listed(Names(bytes), key) == plain) return;

    // Read again and rewritten under the lock: another node may list its caller now.
    failure = door.keptFiles().WithRecords(kPlainCallersFile, true, [&](RecordFile& file) {
        std::string now;
        if (int readFailure = file.ReadAt(0, static_cast<std::size_t>(file.Size()), now)) return readFailure;
        std::string kept;
        for (const std::string& name : Names(now))
            if (name != key) kept += WithoutTrailingBlanks(name) + "\r\n";
        if (plain) kept += WithoutTrailingBlanks(key) + "\r\n";
        if (int writeFailure = file.WriteAt(0, kept)) return writeFailure;
        return file.Truncate(static_cast<std::int64_t>(kept.size()));
    });
    // Only the next visit's first question depends on it: the visit goes on.
    if (failure)
        NoteInErrorLog(door, std::string("the caller's choice of screens could not be kept in ") + kPlainCallersFile +
                                 " (error " + std::to_string(failure) + ")");
}

}  // namespace craps
