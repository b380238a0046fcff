/*
 * Looks up players by their name key and changes their records in place. The bank change, the
 * rename and the deletion share one path: a probe for the file, the exclusive lock, a search for
 * the record, then the change's own write while the lock is still held. Amounts and names are
 * checked and brought into field form by separate functions, which must run first, since the edits
 * write the bytes they are given.
 */
#include "game/player_editor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/numbers.h"
#include "game/player_record.h"
#include "platform/ascii_text.h"
#include "platform/cp437.h"
#include "terminal/caller_line.h"

namespace craps {

namespace {

// Records count from 1, so record 1 starts at byte 0 and record 3 at twice the record length. Both
// factors are widened before multiplying, so a 32-bit long cannot overflow.
std::int64_t RecordOffset(long number) {
    return static_cast<std::int64_t>(number - 1) * static_cast<std::int64_t>(kRecordLength);
}

// The number of the first record whose name field is the key, or 0; its bytes in record.
int FindIn(RecordFile& file, const std::string& key, FiledPlayer& found) {
    found = FiledPlayer{};
    return ScanRecordBlocks(file, [&](long first, std::string_view records) {
        for (std::size_t at = 0; at < records.size(); at += kRecordLength) {
            // Compares kNameWidth bytes whatever the key's length, so callers must pass the key
            // padded to the full field.
            if (std::memcmp(records.data() + at, key.data(), kNameWidth) != 0) continue;
            found.number = first + static_cast<long>(at / kRecordLength);
            found.record = DecodeRecord(records.substr(at, kRecordLength));
            // Ends the scan, so of two records with the same name the first is taken.
            return false;
        }
        return true;
    });
}

std::string NoSuchPlayer(const std::string& key) {
    return "nobody is filed as \"" + WithoutTrailingBlanks(key) + "\" in " + kPlayerFile;
}

// Finds the player under the exclusive lock and, when there is one, runs change on it.
PlayerEdit Edit(Files& files, const std::string& key,
                const std::function<int(RecordFile&, PlayerEdit&)>& change) {
    PlayerEdit edit;
    // No player file is nobody: the lock's open would make one, left root's by a sysop
    // who runs the command as root.
    std::string start;
    int present = files.Kept().ReadAtMost(kPlayerFile, 0, start);
    if (present == error::kFileNotFound) {
        edit.refusal = NoSuchPlayer(key);
        return edit;
    }
    if (present) {
        edit.failure = present;
        return edit;
    }
    edit.failure = files.Kept().WithRecords(kPlayerFile, true, [&](RecordFile& file) {
        if (int failure = FindIn(file, key, edit.before)) return failure;
        if (edit.before.number == 0) {
            // A refusal is no failure: the locked work ends with kNone, so callers must look at
            // refusal as well as failure.
            edit.refusal = NoSuchPlayer(key);
            return error::kNone;
        }
        return change(file, edit);
    });
    return edit;
}

}  // namespace

std::string BankField(std::string_view amount, std::string& why) {
    std::string text = Trimmed(amount);
    std::size_t digits = 0, point = 0;
    bool other = false;
    for (char c : text) {
        if (IsDigit(c)) ++digits;
        else if (c == '.') ++point;
        else other = true;
    }
    why.clear();
    if (other || digits == 0 || point > 1) {
        why = "\"" + PrintableText(amount) + "\" is no amount: give digits, perhaps with a point (500, 262.5)";
        return {};
    }
    float value = NumberValue(text);
    std::string stored = value == 0 ? std::string("0") : NumberText(value);
    // The amount as the door will show it, against the amount typed: "0500" and "500.0"
    // are 500, but 12345678 would become 1.234568E+07 and 0.123456789 lose digits.
    std::string typed = text;
    // Only a fraction may lose its zeros at the end: "500.0" becomes "500." and then "500", while
    // a whole "500" must keep them. The point stops the loop before the text runs out.
    if (typed.find('.') != std::string::npos) {
        while (typed.back() == '0') typed.pop_back();
        if (typed.back() == '.') typed.pop_back();
    }
    // When there are only zeros, min turns the npos into the whole length: "000" becomes empty and
    // then "0". "00.5" becomes ".5" and then "0.5".
    typed.erase(0, std::min(typed.find_first_not_of('0'), typed.size()));
    if (typed.empty() || typed[0] == '.') typed.insert(0, "0");
    if (value > kHighestBank || Trimmed(stored) != typed) {
        why = "the bank holds amounts from 0 to 9999999 with at most seven significant digits; " + text +
              " would be kept as " + Trimmed(stored);
        return {};
    }
    return FitField(stored, kBankWidth);
}

std::string NameProblem(std::string_view name) {
    if (name.empty() || name.front() == ' ')
        return "a player's name must not be empty or begin with a blank";
    if (name.size() > kNameWidth)
        return "a player's name holds at most 30 characters; \"" + PrintableText(name) + "\" has " +
               std::to_string(name.size());
    for (char c : name) {
        // Bytes from 128 up are allowed, as code page 437 has characters there; where char is
        // signed they would be negative and fail the test against 32 without the cast.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) return "a player's name must not hold control characters";
    }
    return {};
}

std::string TypedName(const std::string& typed) { return PrintableText(TypedBytes(typed)); }

std::string TypedBytes(const std::string& typed) { return Cp437FromUtf8(typed); }

std::string ShownName(const std::string& name) { return Utf8FromCp437(PrintableText(WithoutTrailingBlanks(name))); }

int EachPlayer(Files& files, const std::function<bool(const FiledPlayer&)>& visit) {
    std::string start;
    int present = files.Kept().ReadAtMost(kPlayerFile, 0, start);
    if (present == error::kFileNotFound) return error::kNone;
    if (present) return present;
    return files.Kept().WithRecords(kPlayerFile, false, [&](RecordFile& file) {
        return ScanRecords(file, [&](long number, const PlayerRecord& record) {
            return visit(FiledPlayer{number, record});
        });
    });
}

// Number 0 with kNone means nobody, whether the file or the record is absent. The returned failure
// must be looked at first, since number can be 0 then too.
int FindPlayer(Files& files, const std::string& key, FiledPlayer& found) {
    found = FiledPlayer{};
    std::string start;
    int present = files.Kept().ReadAtMost(kPlayerFile, 0, start);
    if (present == error::kFileNotFound) return error::kNone;
    if (present) return present;
    return files.Kept().WithRecords(kPlayerFile, false, [&](RecordFile& file) { return FindIn(file, key, found); });
}

PlayerEdit SetPlayerBank(Files& files, const std::string& key, const std::string& bankField) {
    return Edit(files, key, [&](RecordFile& file, PlayerEdit& edit) {
        // Only the bank's bytes are overwritten, so the rest of the record stays; the field must
        // be exactly kBankWidth long, as BankField returns it.
        return file.WriteAt(RecordOffset(edit.before.number) + static_cast<std::int64_t>(kBankOffset), bankField);
    });
}

PlayerEdit RenamePlayer(Files& files, const std::string& key, const std::string& newKey) {
    return Edit(files, key, [&](RecordFile& file, PlayerEdit& edit) {
        FiledPlayer other;
        // The new name is looked for under the same lock as the write, so no visit can file it in
        // between.
        if (int failure = FindIn(file, newKey, other)) return failure;
        if (other.number != 0) {
            edit.refusal = "\"" + WithoutTrailingBlanks(newKey) + "\" is the name of another player (record " +
                           std::to_string(other.number) + ")";
            return error::kNone;
        }
        return file.WriteAt(RecordOffset(edit.before.number), newKey);
    });
}

PlayerEdit DeletePlayer(Files& files, const std::string& key) {
    return Edit(files, key, [&](RecordFile& file, PlayerEdit& edit) {
        // Everything after the record, a trailing piece of one included, one record up,
        // in blocks from the front: a block is read before anything lands on it.
        constexpr std::int64_t kBlock = 256 * 1024 / kRecordLength * kRecordLength;
        const std::int64_t size = file.Size();
        const auto length = static_cast<std::int64_t>(kRecordLength);
        std::string block;
        // With five records and number 2 deleted, the copy starts at record 3 and puts 3 to 5
        // where 2 to 4 were; the truncation then drops the old fifth. When the last record goes
        // and no piece trails it, the loop moves nothing.
        for (std::int64_t from = RecordOffset(edit.before.number) + length; from < size; from += kBlock) {
            if (int failure = file.ReadAt(from, static_cast<std::size_t>(std::min(kBlock, size - from)), block))
                return failure;
            if (block.empty()) break;
            if (int failure = file.WriteAt(from - length, block)) return failure;
        }
        return file.Truncate(size - length);
    });
}

// The result of work comes back through the same value as a failure of the lock. When the probe
// fails for a reason other than a missing file, work does not run.
int WithPlayerFileLocked(Files& files, const std::function<int()>& work) {
    // Without a player file there is no visit to keep in step with, and the lock's open
    // would make one.
    std::string start;
    int present = files.Kept().ReadAtMost(kPlayerFile, 0, start);
    if (present == error::kFileNotFound) return work();
    if (present) return present;
    return files.Kept().WithRecords(kPlayerFile, true, [&](RecordFile&) { return work(); });
}

}  // namespace craps
