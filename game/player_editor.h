#pragma once

// The sysop's changes to the player file while nodes play: each made under the file's
// exclusive lock, in place, on the record the name is filed under, so that a visit's own
// lookup and save (which take the same lock) see the file before or after the change and
// never in between. The records keep their format and their order.

#include <functional>
#include <string>
#include <string_view>

#include "common/door.h"

namespace craps {

// A player's record and where it stands in the file, from 1.
struct FiledPlayer {
    long number = 0;
    PlayerRecord record;
};

// What a change found: a failure of the file, or a refusal that says why in words (and
// then nothing was written), or the player as it stood before the change.
struct PlayerEdit {
    int failure = 0;
    std::string refusal;
    FiledPlayer before;
};

// The highest bank the sysop may set: the largest whole number the door writes without
// its exponent form, seven significant digits.
inline constexpr float kHighestBank = 9999999;

// The bank's 15 bytes for an amount typed by the sysop ("500", "262.5"), or empty and why
// not: the bank holds amounts from 0 to 9999999 with seven significant digits, as the door
// shows them; any other amount would be kept as another number than the one typed.
std::string BankField(std::string_view amount, std::string& why);
// Why a name cannot be filed as it stands, or empty: a player's name is 1 to 30 printable
// characters, the first no blank.
std::string NameProblem(std::string_view name);

// A name typed at the sysop's terminal as the door files it: UTF-8 made code page 437
// where every character has a byte there, anything else taken byte for byte; then made
// printable, as a caller's name from a drop file is.
std::string TypedName(const std::string& typed);
// The same before it is made printable.
std::string TypedBytes(const std::string& typed);
// A name from the file as the sysop's terminal shows it: its blanks at the end left off,
// code page 437 as UTF-8.
std::string ShownName(const std::string& name);

// Each record in the file's order, under the shared lock; visit returns false to stop.
int EachPlayer(Files& files, const std::function<bool(const FiledPlayer&)>& visit);
// The first record filed under the key (the 30-byte name), as the door finds a caller;
// number 0 when there is none.
int FindPlayer(Files& files, const std::string& key, FiledPlayer& found);

PlayerEdit SetPlayerBank(Files& files, const std::string& key, const std::string& bankField);
// Refused when another player is filed under the new key.
PlayerEdit RenamePlayer(Files& files, const std::string& key, const std::string& newKey);
// The records after it move up one place, in their order: of equal banks the one filed
// first still ranks higher.
PlayerEdit DeletePlayer(Files& files, const std::string& key);
// Runs work under the player file's exclusive lock, for a change that must not cross a
// change to the file (the ban list's).
int WithPlayerFileLocked(Files& files, const std::function<int()>& work);

}  // namespace craps
