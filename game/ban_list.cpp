#include "game/ban_list.h"

#include <algorithm>

#include "game/craps.h"
#include "game/player_record.h"
#include "platform/ascii_text.h"
#include "terminal/colour.h"
#include "terminal/output.h"

namespace craps {

int ReadBanList(Files& files, std::vector<std::string>& keys) {
    keys.clear();
    std::string bytes;
    int failure = files.Kept().Read(kBanFile, bytes);
    if (failure == error::kFileNotFound) return error::kNone;
    if (failure) return failure;
    for (const std::string& line : TextLines(bytes)) {
        // A hand edit may leave blank lines, or blanks around a name; a name that begins
        // with a blank is filed with it, so only the line's end is trimmed.
        std::string name = WithoutTrailingBlanks(line);
        if (!name.empty()) keys.push_back(PlayerKey(PrintableText(name)));
    }
    return error::kNone;
}

std::string BanListText(const std::vector<std::string>& keys) {
    std::string text;
    for (const std::string& key : keys) text += WithoutTrailingBlanks(key) + "\n";
    return text;
}

bool OnBanList(const std::vector<std::string>& keys, const std::string& name) {
    return std::find(keys.begin(), keys.end(), PlayerKey(name)) != keys.end();
}

void TurnAwayIfBanned(Door& door) {
    std::vector<std::string> keys;
    if (int failure = ReadBanList(door.files(), keys))
        HandleFileError(door, failure, operation::kBanList, BanFile());
    if (!OnBanList(keys, door.session.callerName)) return;
    door.visit.banned = true;
    ColouredLine(door, "The sysop has closed this game to you. Returning you to the BBS.", 12);
    IdleSteps(door, kLongPause);
    ExitDoor(door, ExitStatus::kRefused);
}

}  // namespace craps
