#include "game/player_file.h"

#include <cstdint>
#include <cstring>

#include "common/numbers.h"
#include "game/months.h"
#include "platform/ascii_text.h"
#include "terminal/exits.h"

namespace craps {

namespace {

std::int64_t RecordOffset(long number) {
    return static_cast<std::int64_t>(number - 1) * static_cast<std::int64_t>(kRecordLength);
}

std::string Today(Door& door) { return DateText(door.platform.TheClock().Now()); }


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

bool ClaimPlayer(Door& door) {
    // The player's key as the lookup compares it, made a number: FNV-1a over its bytes. Two
    // players whose numbers meet (one chance in billions) only wait for each other.
    std::uint64_t key = 14695981039346656037ull;
    for (unsigned char byte : PlayerKey(door.session.callerName)) key = (key ^ byte) * 1099511628211ull;
    int failure = door.keptFiles().ClaimKey(kPlayerClaims, key, door.playerClaim);
    if (failure == error::kFileAlreadyExists) return false;
    if (failure) HandleFileError(door, failure, operation::kClaimPlayer, PlayerClaimsFile());
    return true;
}

void FindOrCreatePlayer(Door& door) {
    std::string key = PlayerKey(door.session.callerName);
    // When the file had no records at start-up there was nobody to look up, and the name
    // keeps its own length on the status line.
    if (!door.playerFileEmpty) door.session.callerName = key;

    PlayerRecord record;
    long number = 0;
    // Most callers are filed already: the look is made under a shared lock, so that nodes
    // starting together read the file side by side instead of one after another.
    int failure = door.keptFiles().WithRecords(kPlayerFile, false, [&](RecordFile& file) {
        return FindRecord(file, key, number, &record);
    });
    bool found = !failure && number > 0;
    if (!failure && !found) {
        // A new player is appended under the exclusive lock, and looked for again once it is
        // held: another node may have filed the same name, or appended at the same place,
        // between the two locks.
        failure = door.keptFiles().WithRecords(kPlayerFile, true, [&](RecordFile& file) {
            // The date is read under the lock: a node that handed the month over before this
            // one got the lock did so because the new month had begun, and a record of last
            // month's date at the head of the new file would make the next start hand over
            // again.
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
    }
    if (failure) HandleFileError(door, failure, operation::kFindPlayer, PlayerFile());

    door.player = record;
    door.play.recordNumber = number;
    door.play.bank = found ? NumberValue(record.bank) : kNewBank;
    door.visit.playerFound = true;
    door.visit.startBank = door.visit.endBank = door.play.bank;
}

bool ApplyDailyLimit(Door& door) {
    PlayerRecord& player = door.player;
    std::string today = Today(door);
    float limit = NumberValue(door.session.playsPerDay);
    if (player.date == today && player.plays >= limit) return false;
    if (player.date != today) {
        player.date = today;
        player.plays = 1;
    } else {
        player.plays += 1;
    }
    door.play.rollsUsed = 0;
    return true;
}

namespace {

// Writes the record back; returns the failure.
int StorePlayer(Door& door) {
    PlayerRecord& player = door.player;
    player.bank = FitField(door.play.bank == 0 ? std::string("0") : NumberText(door.play.bank), kBankWidth);
    std::string bytes = EncodeRecord(player);
    long number = door.play.recordNumber;
    int failure = door.keptFiles().WithRecords(kPlayerFile, true, [&](RecordFile& file) {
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
                if (MonthOfDate(player.date) != MonthOfDate(today)) {
                    player.date = today;
                    player.plays = 1;
                    bytes = EncodeRecord(player);
                }
            }
        }
        return file.WriteAt(RecordOffset(number), bytes);
    });
    if (failure) return failure;
    door.play.recordNumber = number;
    door.visit.endBank = door.play.bank;
    return error::kNone;
}

}  // namespace

void SavePlayer(Door& door) {
    int failure = StorePlayer(door);
    // Saved, or failed and reported: either way the way out does not save the play again.
    // A visit that ends while the save waits for the file's lock still has it armed.
    door.playUnderWay = nullptr;
    if (failure) HandleFileError(door, failure, operation::kSavePlayer, PlayerFile());
}

void SavePlayerOnTheWayOut(Door& door) {
    int failure = StorePlayer(door);
    if (!failure) return;
    // The visit is ending already: the sysop gets the record as it should have been
    // stored, to mend the file by hand.
    std::string why = door.lockGivenUp ? "locked by another program" : door.files().LastFailureReason();
    if (why.empty()) why = ErrorMessage(failure);
    if (why.empty()) why = "error " + std::to_string(failure);
    why = InLine(why);
    const PlayerRecord& player = door.player;
    std::string text = FileProblem(door.files(), PlayerFile(), ": " + why) + "; the play of " +
                       PrintableText(WithoutTrailingBlanks(player.name)) + " was not saved (bank" +
                       NumberText(door.play.bank) + ", plays " + std::to_string(static_cast<int>(player.plays)) +
                       " on " + player.date + ")";
    NoteInErrorLog(door, text);
    door.platform.Warn(text);
}

}  // namespace craps
