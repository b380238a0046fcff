#pragma once

// The player file's layout: fixed records of 59 bytes, one a player, and the reading of
// them in order. Both the player file's own work and the scoreboard read it.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "common/door.h"
#include "common/errors.h"
#include "platform/ascii_text.h"

namespace craps {

inline constexpr const char* kPlayerFile = "CRAPSUSR.DAT";
inline constexpr std::size_t kRecordLength = 59;
inline constexpr std::size_t kNameWidth = 30;
inline constexpr std::size_t kDateWidth = 10;
inline constexpr std::size_t kBankWidth = 15;
inline constexpr std::size_t kBankOffset = kRecordLength - kBankWidth;

namespace operation {
inline constexpr int kScanPlayers = 21050;
}  // namespace operation

// The player file as the sysop's messages name it.
inline DoorFile PlayerFile() { return {"player file", kPlayerFile, true}; }

// Whether a record's date is a real date, mm-dd-yyyy.
bool IsRecordDate(std::string_view date);

// A bank's value exactly as NumberValue reads it, without its cost for the plain texts
// the door writes (" 250", "-40", " 262.5"): every bank of the month is read at a hand-over.
float BankValue(std::string_view bank);

// Text cut to the width, or filled with blanks up to it.
std::string FitField(std::string_view text, std::size_t width);
// The 30-byte key a caller's name is filed under.
std::string PlayerKey(std::string_view name);

// One record's 59 bytes: name, date, plays as a little-endian IEEE single, bank text.
std::string EncodeRecord(const PlayerRecord& record);
// The record in 59 bytes (fewer are filled with blanks).
PlayerRecord DecodeRecord(std::string_view bytes);

// The records of an open player file, 1 to the last whole one; a trailing piece shorter
// than a record is no record. visit returns false to stop the scan. Returns a failure
// code of the reads, or 0.
int ScanRecords(RecordFile& file, const std::function<bool(long, const PlayerRecord&)>& visit);
// The same records undecoded, many at a time: visit gets the number of the first and the
// bytes of whole records, read in large blocks one after the other.
int ScanRecordBlocks(RecordFile& file, const std::function<bool(long, std::string_view)>& visit);
// The number of whole records.
long RecordCount(RecordFile& file);

}  // namespace craps
