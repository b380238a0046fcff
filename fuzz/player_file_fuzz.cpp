// A player file of any bytes and length: the records read and scanned in memory, then
// the lookup, the save and the top five run on it as a real file.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "common/numbers.h"
#include "fuzz/fuzz_support.h"
#include "game/player_file.h"
#include "game/scoreboard.h"
#include "platform/fake/fake_platform.h"

using namespace craps;

namespace {

// A record file held in a string of its own, so the scan can be tested without a disk and without
// its failures.
class MemoryRecords : public RecordFile {
public:
    explicit MemoryRecords(std::string_view bytes) : bytes_(bytes) {}
    std::int64_t Size() override { return static_cast<std::int64_t>(bytes_.size()); }
    int ReadAt(std::int64_t offset, std::size_t count, std::string& bytes) override {
        bytes.clear();
        // Refused before the cast, which would turn a negative offset into a huge position.
        if (offset < 0) return error::kBadFileNameOrNumber;
        auto at = static_cast<std::size_t>(offset);
        // A read across the end gives the bytes there are, and one at or past the end gives none,
        // both without an error. The test also keeps substr from throwing on a position past the
        // end.
        if (at < bytes_.size()) bytes = bytes_.substr(at, count);
        return error::kNone;
    }
    int WriteAt(std::int64_t offset, std::string_view bytes) override {
        if (offset < 0) return error::kBadFileNameOrNumber;
        auto at = static_cast<std::size_t>(offset);
        // Grows the file first, filling a gap with zero bytes: 4 bytes written at 20 into a file
        // of 10 make it 24 long, with 10 to 19 zero.
        if (bytes_.size() < at + bytes.size()) bytes_.resize(at + bytes.size(), '\0');
        bytes_.replace(at, bytes.size(), bytes);
        return error::kNone;
    }
    int Truncate(std::int64_t size) override {
        bytes_.resize(static_cast<std::size_t>(size));
        return error::kNone;
    }
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Scans the bytes as records and stops at a record the input chooses, comparing each one with the
// raw bytes it came from.
void ScanInMemory(std::string_view bytes, std::uint8_t stopByte) {
    MemoryRecords file(bytes);
    long count = RecordCount(file);
    fuzz::Check(count == static_cast<long>(bytes.size() / kRecordLength), "a trailing piece is no record");
    // Ranges from 1 to count + 1, where the last means no stop at all. With 3 records, a stopByte
    // of 6 gives 3 and stops at the last, and 7 gives 4, which is not reached.
    long stopAt = count == 0 ? 1 : 1 + stopByte % (count + 1);
    long visited = 0;
    int failure = ScanRecords(file, [&](long number, const PlayerRecord& record) {
        fuzz::Check(number == ++visited, "records come in order from 1");
        fuzz::Check(record.name.size() == kNameWidth && record.date.size() == kDateWidth &&
                        record.bank.size() == kBankWidth,
                    "every field has its width");
        fuzz::Check(std::isfinite(record.plays), "the plays are a number");
        std::string stored(bytes.substr(static_cast<std::size_t>(number - 1) * kRecordLength, kRecordLength));
        // The comparison leaves out bytes 40 to 43, where the plays are stored, because a value
        // that was no number is not written back as it was.
        std::string again = EncodeRecord(record);
        // The record written back is the record read, but for plays that were no number.
        fuzz::Check(again.substr(0, 40) == stored.substr(0, 40) && again.substr(44) == stored.substr(44),
                    "a record read and written back keeps its text fields");
        (void)NumberValue(record.bank);
        // Returning false ends the scan, after this record has been counted in visited.
        return number != stopAt;
    });
    fuzz::Check(failure == error::kNone, "a scan in memory never fails");
    fuzz::Check(visited == std::min(count, stopAt), "the scan visits every record, and stops when told");

    // At least one byte short of a record whatever the input, down to an empty one.
    PlayerRecord piece = DecodeRecord(bytes.substr(0, kRecordLength - 1));
    fuzz::Check(piece.bank.size() == kBankWidth, "a short record is filled with blanks");
}

}  // namespace

// The first two bytes steer the run and the rest is the player file, tried in memory first and
// then through the door's own steps on disk.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader input(fuzz::Bytes(data, size));
    std::uint8_t stopByte = input.Byte();
    std::uint8_t nameByte = input.Byte();
    std::string_view bytes = input.Rest();
    ScanInMemory(bytes, stopByte);

    // The same bytes as the door's player file on disk.
    const std::string& directory = fuzz::ScratchDirectory();
    std::string path = directory + "/" + kPlayerFile;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the door opens it. The directory lasts the whole run, hence the truncation of what
    // the last input left.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    FakePlatform platform(directory);
    // A fixed date and time let a failing input fail the same way again.
    platform.clock.Set(1991, 4, 2, 9, 0, 0);
    Door door(platform);
    door.session.isLocal = true;
    door.session.playsPerDay = "3";
    // Either a name that may stand in the file already, or a new one.
    door.session.callerName = (nameByte & 1) && bytes.size() >= kNameWidth ? std::string(bytes.substr(0, kNameWidth))
                                                                            : "Fuzz Caller";
    // Rounds down, so a trailing piece is not counted and a new player's record is to be written
    // over it.
    long whole = static_cast<long>(bytes.size() / kRecordLength);
    try {
        TopFive top = ReadTopFive(door);
        (void)AnsiScoreboard(top, "Computer");
        (void)PlainScoreboard(top, "Computer");
        // Must come before the save: it sets the record number that the checks below compare.
        FindOrCreatePlayer(door);
        long number = door.play.recordNumber;
        fuzz::Check(number >= 1 && number <= whole + 1, "the player is found, or filed after the last record");
        // Gives the save a changed bank to write; 12.5 is exact in single precision.
        door.play.bank += 12.5f;
        SavePlayer(door);
        fuzz::Check(door.play.recordNumber == number, "the record is saved where it stands");
        std::string after = ReadWhole(path);
        long records = static_cast<long>(after.size() / kRecordLength);
        // With 2 whole records, a player found at 1 leaves 2, and a new one filed at 3 makes 3.
        fuzz::Check(records == std::max(whole, number), "nothing but the new player is added");
        if (number == whole + 1)
            fuzz::Check(after.size() == static_cast<std::size_t>(number) * kRecordLength,
                        "a new record starts on a record boundary, over any trailing piece");
        // The count just checked is at least number, so this start lies inside the file. The text
        // runs on to the file's end, and DecodeRecord takes the record at its front.
        PlayerRecord saved = DecodeRecord(after.substr(static_cast<std::size_t>(number - 1) * kRecordLength));
        fuzz::Check(saved.name == PlayerKey(door.session.callerName), "the saved record is the player's");
        // Compared in encoded form, so every stored field counts, with the record the door holds
        // after the save.
        fuzz::Check(EncodeRecord(saved) == EncodeRecord(door.player), "the record is saved whole");
    } catch (const VisitEnded&) {
        // A daily limit or a failing file ends the visit: allowed, as long as it does not crash.
    }
    return 0;
}
