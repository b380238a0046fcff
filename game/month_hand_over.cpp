#include "game/month_hand_over.h"

#include <string>

#include "game/months.h"
#include "game/player_record.h"
#include "game/scoreboard.h"
#include "terminal/board_style.h"
#include "terminal/exits.h"

namespace craps {

namespace {

// What the hand-over found and did under the player file's lock.
struct HandOver {
    DoorFile failedFile = PlayerFile();  // the file whose failure stopped it
    std::string problem;                 // why the month stayed, when the file says nothing sure
};

int RecordMonth(const std::string& date) { return MonthNumber(MonthOfDate(date)); }

// The richest player of the month, found as the blocks of the file go by: only a
// strictly greater bank replaces the best, so of equal banks the lowest record number
// wins, and nobody wins with a bank of 0 or less.
class Champion {
public:
    void Look(std::string_view records) {
        for (std::size_t at = 0; at < records.size(); at += kRecordLength) {
            float value = BankValue(records.substr(at + kBankOffset, kBankWidth));
            if (value > best_) {
                best_ = value;
                name_.assign(records.substr(at, kNameWidth));
            }
        }
    }
    const std::string& Name() const { return name_; }

private:
    float best_ = 0;
    std::string name_;
};

// The month's champion, from a pass over the file before it is copied: a failure here
// is the player file's, one of the copy after it the archive's.
int FindChampion(RecordFile& file, Champion& champion) {
    return ScanRecordBlocks(file, [&](long, std::string_view records) {
        champion.Look(records);
        return true;
    });
}

// Whether the archive at name holds the month as the player file holds it, byte for byte:
// what a hand-over killed after the archive had its name, or stopped by a disk too full for CHAMP.DAT, left behind. A failure to read
// either file is told, not taken as a difference: that would make a second archive.
int HoldsTheMonth(Door& door, RecordFile& file, const std::string& name, bool& same, bool& readFailed) {
    same = false;
    return door.keptFiles().WithRecords(name, false, [&](RecordFile& archive) {
        if (archive.Size() != file.Size()) return error::kNone;
        std::string kept;
        int archiveFailure = error::kNone;
        bool differs = false;
        int failure = ScanRecordBlocks(file, [&](long first, std::string_view records) {
            const std::int64_t at = static_cast<std::int64_t>(first - 1) * static_cast<std::int64_t>(kRecordLength);
            archiveFailure = archive.ReadAt(at, records.size(), kept);
            differs = archiveFailure == error::kNone && kept != records;
            return archiveFailure == error::kNone && !differs;
        });
        readFailed = failure != error::kNone;
        if (failure || archiveFailure) return failure ? failure : archiveFailure;
        if (differs) return error::kNone;
        const std::int64_t whole = static_cast<std::int64_t>(RecordCount(file)) * static_cast<std::int64_t>(kRecordLength);
        const auto restSize = static_cast<std::size_t>(file.Size() - whole);
        std::string rest;
        if ((failure = file.ReadAt(whole, restSize, rest))) {
            readFailed = true;
            return failure;
        }
        if ((failure = archive.ReadAt(whole, restSize, kept))) return failure;
        same = kept == rest;
        return error::kNone;
    });
}

// Where the month went: the archive's name, whether a hand-over before this one had
// already written it, and the first archive of the month that another hand-over made.
struct MonthKept {
    std::string name;
    bool foundWhole = false;
    std::string earlier;  // empty: this is the month's first hand-over
};

// The month kept beside the player file under a name no other file has: an archive
// already there (one of an earlier hand-over of the same month, one brought back by hand
// and handed over again) is never written over. One that holds the month byte for byte
// is the month's archive already, and no second copy is made.
int KeepMonth(Door& door, RecordFile& file, const std::string& date, Champion& champion, DoorFile& failedFile,
              MonthKept& kept) {
    champion = Champion();
    if (int readFailure = FindChampion(file, champion)) {
        failedFile = PlayerFile();
        return readFailure;
    }
    for (int number = 0; number < kArchivesOfAMonth; ++number) {
        failedFile = {"month's archive", ArchiveName(MonthOfDate(date), number), true};
        kept.name = failedFile.name;
        // Every byte of the file, a piece shorter than a record at its end as well.
        int failure = door.keptFiles().CreateNewCopy(failedFile.name, file);
        if (failure != error::kFileAlreadyExists) return failure;
        // A link or a FIFO in the way is nobody's hand-over: it is passed over, no more.
        if (!door.keptFiles().KindOf(failedFile.name).empty()) continue;
        bool same = false, readFailed = false;
        if (int compareFailure = HoldsTheMonth(door, file, failedFile.name, same, readFailed)) {
            if (readFailed) failedFile = PlayerFile();
            return compareFailure;
        }
        if (same) {
            kept.foundWhole = true;
            return error::kNone;
        }
        if (kept.earlier.empty()) kept.earlier = failedFile.name;
    }
    return error::kFileAlreadyExists;
}

// The month that ended kept whole beside the file, its champion written by the month's
// first hand-over only, and the file emptied for the new month.
int EndMonth(Door& door, RecordFile& file, const std::string& date, DoorFile& failedFile) {
    Champion champion;
    MonthKept kept;
    if (int archiveFailure = KeepMonth(door, file, date, champion, failedFile, kept)) return archiveFailure;
    if (kept.earlier.empty()) {
        bool inPlace = false;
        if (int championFailure =
                door.keptFiles().Replace(kChampionFile, PrintableText(champion.Name()) + board::kLineEnd, inPlace)) {
            failedFile = ChampionFile();
            return championFailure;
        }
    } else {
        // The month was handed over before (a clock set back, the month's file brought
        // back by hand): its champion is the one that hand-over wrote, and stays.
        NoteInErrorLog(door, FileProblem(door.files(), {"month's archive", kept.name, true},
                                         "holds a second hand-over of the month " + MonthOfDate(date) +
                                             ", whose first is in " + kept.earlier + "; " +
                                             kChampionFile + " keeps that one's champion. Was the clock set back?"));
    }
    // Last month's boards go before the month does: a node stopped in between hands over
    // again at its next start (finding the month kept already), and no board of the old
    // month outlives it.
    for (const std::string& board : {door.session.ansiScoreboardFile, door.session.plainScoreboardFile}) {
        if (board.empty()) continue;
        int failure = door.files().Delete(board);
        // A file that is not there is as good as deleted: last month may have ended
        // without anybody writing a scoreboard.
        if (failure && failure != error::kFileNotFound) {
            failedFile = ScoreboardFile(board);
            return failure;
        }
    }
    failedFile = PlayerFile();
    // Emptied, not deleted: a copy of the door waiting for this lock holds the file
    // open and must find the new month's file, not write into a deleted one.
    return file.Truncate(0);
}

// What the first record tells of the file's month against today's.
enum class FileMonthIs { kEmpty, kThisMonth, kEnded, kLater, kNoDate };

struct MonthLook {
    FileMonthIs is = FileMonthIs::kEmpty;
    std::string date;  // the first record's
    LocalTime now;     // today, read with it
};

// The look at the month, the same under either lock. An empty file notes so for the
// status line, which then keeps the name as typed.
int LookAtMonth(Door& door, RecordFile& file, MonthLook& look) {
    if (RecordCount(file) == 0) {
        door.playerFileEmpty = true;
        look.is = FileMonthIs::kEmpty;
        return error::kNone;
    }
    std::string first;
    if (int readFailure = file.ReadAt(0, kRecordLength, first)) return readFailure;
    look.date = DecodeRecord(first).date;
    // Only a real date tells the month: a first record whose date is damaged says
    // nothing about it, and the month's banks must not go for that.
    if (!IsRecordDate(look.date)) {
        look.is = FileMonthIs::kNoDate;
        return error::kNone;
    }
    look.now = door.platform.TheClock().Now();
    const int thisMonth = MonthNumber(MonthText(look.now.year, look.now.month)), fileMonth = RecordMonth(look.date);
    look.is = fileMonth == thisMonth  ? FileMonthIs::kThisMonth
              : fileMonth > thisMonth ? FileMonthIs::kLater
                                      : FileMonthIs::kEnded;
    return error::kNone;
}

// The decision and the month's end under the player file's lock. Today is read under
// the lock: a node that waited here while the month turned and another node handed over
// finds the new month's first record, and today's date with it.
int HandOverLocked(Door& door, RecordFile& file, HandOver& handOver) {
    MonthLook look;
    if (int failure = LookAtMonth(door, file, look)) return failure;
    switch (look.is) {
    case FileMonthIs::kEmpty:
    case FileMonthIs::kThisMonth: return error::kNone;
    case FileMonthIs::kNoDate:
        handOver.problem = ": record 1 has the date \"" + PrintableText(look.date) + "\", which is no date; "
                           "nothing was changed";
        return error::kBadRecordNumber;
    case FileMonthIs::kLater:
        // Nobody plays in a month to come: the clock is wrong (a board that booted on a
        // saved clock), or the record is, and either way the month must stay.
        handOver.problem = ": record 1 has the date \"" + look.date + "\", later than today, " + DateText(look.now) +
                           ": the clock is wrong or the file is damaged; nothing was changed";
        return error::kBadRecordNumber;
    case FileMonthIs::kEnded: break;
    }
    return EndMonth(door, file, look.date, handOver.failedFile);
}

// Whether the file is plainly of this month (or empty), looked at under a shared lock:
// so it is at nearly every start, and nodes that start at once then read side by side
// instead of queueing for the lock that a month's end needs. Anything else is left to
// the look under the exclusive lock.
bool PlainlyThisMonth(Door& door, RecordFile& file) {
    MonthLook look;
    return LookAtMonth(door, file, look) == error::kNone &&
           (look.is == FileMonthIs::kEmpty || look.is == FileMonthIs::kThisMonth);
}

}  // namespace

void MonthlyHandOver(Door& door) {
    bool settled = false;
    if (door.keptFiles().WithRecords(kPlayerFile, false, [&](RecordFile& file) {
            settled = PlainlyThisMonth(door, file);
            return error::kNone;
        }) == error::kNone &&
        settled)
        return;
    HandOver handOver;
    // The decision, the champion and the emptying of the file under one lock: a copy of
    // the door on another node either hands over first, and this one then finds the new
    // month's file, or waits until this one is done.
    int failure = door.keptFiles().WithRecords(kPlayerFile, true,
                                               [&](RecordFile& file) { return HandOverLocked(door, file, handOver); });
    if (failure) HandleFileError(door, failure, operation::kHandOver, handOver.failedFile, handOver.problem);
}

}  // namespace craps
