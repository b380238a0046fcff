#include "game/month_hand_over.h"

#include <string>

#include "common/numbers.h"
#include "game/player_record.h"
#include "game/scoreboard.h"
#include "terminal/board_style.h"
#include "terminal/exits.h"

namespace craps {

namespace {

// The month the player file is of, told by its first record's date, and the richest
// player of its records once that month is over.
struct FileMonth {
    std::string date;      // the first record's
    bool damaged = false;  // that date is no date
    bool current = false;  // the file is of this month
    std::string champion;
};

// What the hand-over found and did under the player file's lock.
struct HandOver {
    bool handedOver = false;
    DoorFile failedFile = PlayerFile();  // the file whose failure stopped it
    std::string damage;                  // why the month stayed, when the file says nothing sure
};

int ReadFileMonth(RecordFile& file, const std::string& thisMonth, FileMonth& month) {
    float best = 0;
    return ScanRecords(file, [&](long number, const PlayerRecord& record) {
        if (number == 1) {
            month.date = record.date;
            // Only a real date tells the month: a first record whose date is damaged says
            // nothing about it, and the month's banks must not go for that.
            month.damaged = !IsRecordDate(record.date);
            month.current = !month.damaged && record.date.substr(0, 2) == thisMonth;
            if (month.damaged || month.current) return false;
        }
        float value = NumberValue(record.bank);
        if (value > best) {
            best = value;
            month.champion = record.name;
        }
        return true;
    });
}

// The month that ended kept whole beside the file, its champion written, and the file
// emptied for the new month.
int EndMonth(Door& door, RecordFile& file, const FileMonth& month, DoorFile& failedFile) {
    const DoorFile archive{"month's archive", ArchiveName(month.date), true};
    std::string bytes;
    if (int readFailure = file.ReadAt(0, static_cast<std::size_t>(file.Size()), bytes)) return readFailure;
    if (int archiveFailure = door.keptFiles().Write(archive.name, bytes)) {
        failedFile = archive;
        return archiveFailure;
    }
    bool inPlace = false;
    if (int championFailure = door.keptFiles().Replace(kChampionFile, PrintableText(month.champion) + board::kLineEnd, inPlace)) {
        failedFile = ChampionFile();
        return championFailure;
    }
    // Emptied, not deleted: a copy of the door waiting for this lock holds the file
    // open and must find the new month's file, not write into a deleted one.
    return file.Truncate(0);
}

// The decision and the month's end under the player file's lock.
int HandOverLocked(Door& door, RecordFile& file, const std::string& thisMonth, HandOver& handOver) {
    if (RecordCount(file) == 0) {
        door.playerFileEmpty = true;
        return error::kNone;
    }
    FileMonth month;
    if (int scanFailure = ReadFileMonth(file, thisMonth, month)) return scanFailure;
    if (month.damaged) {
        handOver.damage = ": record 1 has the date \"" + PrintableText(month.date) + "\", which is no date; "
                          "nothing was changed";
        return error::kBadRecordNumber;
    }
    if (month.current) return error::kNone;
    handOver.handedOver = true;
    return EndMonth(door, file, month, handOver.failedFile);
}

void DeleteIfThere(Door& door, const DoorFile& file) {
    if (file.name.empty()) return;
    int failure = door.files().Delete(file.name);
    // A file that is not there is as good as deleted: last month may have ended without
    // anybody writing a scoreboard.
    if (failure && failure != error::kFileNotFound) HandleFileError(door, failure, operation::kHandOver, file);
}

}  // namespace

void MonthlyHandOver(Door& door) {
    const std::string thisMonth = DateText(door.platform.TheClock().Now()).substr(0, 2);
    HandOver handOver;
    // The decision, the champion and the emptying of the file under one lock: a copy of
    // the door on another node either hands over first, and this one then finds the new
    // month's file, or waits until this one is done.
    int failure = door.keptFiles().WithRecords(
        kPlayerFile, true, [&](RecordFile& file) { return HandOverLocked(door, file, thisMonth, handOver); });
    if (!handOver.damage.empty()) NoteInErrorLog(door, FileProblem(door.files(), PlayerFile(), handOver.damage));
    if (failure) HandleFileError(door, failure, operation::kHandOver, handOver.failedFile, handOver.damage);
    if (!handOver.handedOver) return;
    DeleteIfThere(door, ScoreboardFile(door.session.ansiScoreboardFile));
    DeleteIfThere(door, ScoreboardFile(door.session.plainScoreboardFile));
}

}  // namespace craps
