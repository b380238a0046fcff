#include "game/player_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/numbers.h"
#include "game/scoreboard.h"
#include "terminal/colour.h"
#include "terminal/exits.h"
#include "terminal/output.h"

namespace craps {

namespace {

constexpr std::size_t kPlaysOffset = kNameWidth + kDateWidth;
constexpr std::size_t kBankOffset = kPlaysOffset + 4;
static_assert(kBankOffset + kBankWidth == kRecordLength);

std::int64_t RecordOffset(long number) { return static_cast<std::int64_t>(number - 1) * kRecordLength; }

std::string Today(Door& door) { return DateText(door.platform.TheClock().Now()); }

const std::string kFileDetail = std::string("player file ") + kPlayerFile;

}  // namespace

std::string FitField(std::string_view text, std::size_t width) {
    std::string field(text.substr(0, width));
    field.resize(width, ' ');
    return field;
}

std::string PlayerKey(std::string_view name) { return FitField(name, kNameWidth); }

std::string EncodeRecord(const PlayerRecord& record) {
    std::string bytes = FitField(record.name, kNameWidth) + FitField(record.date, kDateWidth);
    auto bits = std::bit_cast<std::uint32_t>(record.plays);
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((bits >> shift) & 0xFF);
    bytes += FitField(record.bank, kBankWidth);
    return bytes;
}

PlayerRecord DecodeRecord(std::string_view bytes) {
    std::string whole = FitField(bytes, kRecordLength);
    PlayerRecord record;
    record.name = whole.substr(0, kNameWidth);
    record.date = whole.substr(kNameWidth, kDateWidth);
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(whole[kPlaysOffset + i])) << (8 * i);
    record.plays = std::bit_cast<float>(bits);
    // A field no copy of the door wrote (a damaged file) counts as no plays.
    if (!std::isfinite(record.plays)) record.plays = 0;
    record.bank = whole.substr(kBankOffset, kBankWidth);
    return record;
}

long RecordCount(RecordFile& file) { return static_cast<long>(file.Size() / static_cast<std::int64_t>(kRecordLength)); }

int ScanRecordBlocks(RecordFile& file, const std::function<bool(long, std::string_view)>& visit) {
    // Blocks of 256 KiB at offsets of whole blocks, as a plain read of the file would take
    // them: a scan of a month's file is one sequential pass at the speed of the page
    // cache, and what it holds in memory is the same however many players the month had.
    // A record cut by the end of a block is put together and visited on its own.
    constexpr std::int64_t kBlock = 256 * 1024;
    const std::int64_t end = static_cast<std::int64_t>(RecordCount(file)) * static_cast<std::int64_t>(kRecordLength);
    std::string block, piece;
    long number = 1;
    for (std::int64_t offset = 0; offset < end;) {
        auto wanted = static_cast<std::size_t>(std::min(kBlock, end - offset));
        if (int failure = file.ReadAt(offset, wanted, block)) return failure;
        std::string_view bytes(block);
        if (!piece.empty()) {
            std::size_t rest = kRecordLength - piece.size();
            if (bytes.size() < rest) break;
            piece.append(bytes.substr(0, rest));
            bytes.remove_prefix(rest);
            if (!visit(number++, piece)) break;
        }
        std::size_t whole = bytes.size() / kRecordLength * kRecordLength;
        if (whole > 0 && !visit(number, bytes.substr(0, whole))) break;
        number += static_cast<long>(whole / kRecordLength);
        piece.assign(bytes.substr(whole));
        if (block.size() < wanted) break;  // the file ended early
        offset += static_cast<std::int64_t>(block.size());
    }
    return error::kNone;
}

int ScanRecords(RecordFile& file, const std::function<bool(long, const PlayerRecord&)>& visit) {
    return ScanRecordBlocks(file, [&](long first, std::string_view records) {
        for (std::size_t at = 0; at < records.size(); at += kRecordLength)
            if (!visit(first + static_cast<long>(at / kRecordLength), DecodeRecord(records.substr(at, kRecordLength))))
                return false;
        return true;
    });
}

namespace {

// A 30-byte key as words, compared with a record's name field without decoding it: this
// runs for every player of the month.
class NameKey {
public:
    explicit NameKey(const std::string& key) {
        for (std::size_t word = 0; word < 4; ++word) std::memcpy(&words_[word], key.data() + kAt[word], 8);
    }
    bool Names(const char* field) const {
        std::uint64_t differ = 0;
        for (std::size_t word = 0; word < 4; ++word) {
            std::uint64_t mine = 0;
            std::memcpy(&mine, field + kAt[word], 8);
            differ |= mine ^ words_[word];
        }
        return differ == 0;
    }

private:
    static_assert(kNameWidth == 30);
    static constexpr std::size_t kAt[4] = {0, 8, 16, 22};  // the last two overlap
    std::uint64_t words_[4] = {};
};

// The number of the record filed under the key, or 0, and the record; name bytes are
// compared before anything is decoded.
int FindRecord(RecordFile& file, const std::string& key, long& number, PlayerRecord* record = nullptr) {
    number = 0;
    NameKey wanted(FitField(key, kNameWidth));
    return ScanRecordBlocks(file, [&](long first, std::string_view records) {
        for (std::size_t at = 0; at < records.size(); at += kRecordLength) {
            if (!wanted.Names(records.data() + at)) continue;
            number = first + static_cast<long>(at / kRecordLength);
            if (record != nullptr) *record = DecodeRecord(records.substr(at, kRecordLength));
            return false;
        }
        return true;
    });
}

}  // namespace

void FindOrCreatePlayer(Door& door) {
    std::string key = PlayerKey(door.session.callerName);
    // When the file had no records at start-up there was nobody to look up, and the name
    // keeps its own length on the status line.
    if (!door.playerFileEmpty) door.session.callerName = key;

    PlayerRecord record;
    long number = 0;
    bool found = false;
    // Looking up and appending under one lock: two nodes cannot both append the same new
    // player, nor append at the same place.
    int failure = door.files().WithRecords(kPlayerFile, true, [&](RecordFile& file) {
        // The date is read under the lock: a node that handed the month over before this
        // one got the lock did so because the new month had begun, and a record of last
        // month's date at the head of the new file would make the next start hand over again.
        std::string today = Today(door);
        int scanFailure = FindRecord(file, key, number, &record);
        found = number > 0;
        if (scanFailure || found) return scanFailure;
        record = PlayerRecord{key, today, 0, NumberText(kNewBank)};
        // A trailing piece of a record is written over: the new record starts on the
        // record boundary.
        number = RecordCount(file) + 1;
        return file.WriteAt(RecordOffset(number), EncodeRecord(record));
    });
    if (failure) HandleError(door, failure, operation::kFindPlayer, kFileDetail);

    door.player = DecodeRecord(EncodeRecord(record));
    door.play.recordNumber = number;
    door.play.bank = found ? NumberValue(record.bank) : kNewBank;
}

void ApplyDailyLimit(Door& door) {
    PlayerRecord& player = door.player;
    std::string today = Today(door);
    float limit = NumberValue(door.session.playsPerDay);
    if (player.date == today && player.plays >= limit) {
        door.terminal.pendingLine = "Hey guy! You've already had your plays today! Come back tomorrow!";
        WriteColoured(door, 10);
        SendLine(door);
        IdleSteps(door, kLongPause);
        CloseVisit(door);
    }
    if (player.date != today) {
        player.date = today;
        player.plays = 1;
    } else {
        player.plays += 1;
    }
    door.play.rollsUsed = 0;
}

void SavePlayer(Door& door) {
    PlayerRecord& player = door.player;
    player.bank = FitField(door.play.bank == 0 ? std::string("0") : NumberText(door.play.bank), kBankWidth);
    std::string bytes = EncodeRecord(player);
    long number = door.play.recordNumber;
    int failure = door.files().WithRecords(kPlayerFile, true, [&](RecordFile& file) {
        long count = RecordCount(file);
        std::string name;
        if (number >= 1 && number <= count) {
            if (int readFailure = file.ReadAt(RecordOffset(number), kNameWidth, name)) return readFailure;
        }
        // The record is where the lookup found it unless another node handed the month
        // over during this visit and the file started again: then the player is filed anew
        // rather than written into the middle of someone else's record or past the end.
        if (number < 1 || name != player.name) {
            if (int scanFailure = FindRecord(file, player.name, number)) return scanFailure;
            if (number == 0) {
                number = count + 1;
                // Filed anew in a month that has started since the lookup: the record
                // takes today's date, or at the head of the new file it would pass for
                // last month's and the next start would hand the month over again. The
                // visit counts as today's first play.
                std::string today = Today(door);
                if (player.date.substr(0, 2) != today.substr(0, 2) || player.date.substr(6) != today.substr(6)) {
                    player.date = today;
                    player.plays = 1;
                    bytes = EncodeRecord(player);
                }
            }
        }
        return file.WriteAt(RecordOffset(number), bytes);
    });
    if (failure) HandleError(door, failure, operation::kSavePlayer, kFileDetail);
    door.play.recordNumber = number;
}

}  // namespace craps
