#include "game/scoreboard.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/numbers.h"
#include "game/board_style.h"
#include "game/player_record.h"
#include "platform/ansi_interpreter.h"
#include "terminal/colour.h"
#include "terminal/exits.h"
#include "terminal/output.h"

namespace craps {

namespace {

using namespace board;

const std::string kComputer = "Computer";


std::string NameColumn(const std::string& name) { return FitField(name, kNameWidth); }

std::string Place(std::size_t index) { return "#" + std::to_string(index + 1) + ") "; }

std::string FirstLine(const std::string& bytes) { return bytes.substr(0, bytes.find_first_of("\r\n")); }

// The champion text as the file holds it, without creating or mending the file.
std::string PeekChampion(Door& door) {
    std::string bytes;
    int failure = door.files().Read(kChampionFile, bytes);
    if (failure == error::kFileNotFound || (failure == error::kNone && bytes.empty())) return kComputer;
    if (failure) HandleError(door, failure, operation::kChampion, FileNamed(door, "champion file", kChampionFile));
    return FirstLine(bytes);
}

// A scoreboard file's bytes, or, for a file without a name (a local test visit), the
// scoreboard as it stands now.
std::string ScoreboardText(Door& door, const std::string& name, bool ansi) {
    if (name.empty()) {
        TopFive top = ReadTopFive(door);
        std::string champion = PeekChampion(door);
        return ansi ? AnsiScoreboard(top, champion) : PlainScoreboard(top, champion);
    }
    std::string bytes;
    if (int failure = door.files().Read(name, bytes))
        HandleError(door, failure, operation::kShowScoreboard, FileNamed(door, "scoreboard file", name));
    return bytes;
}

// The file's clears, each followed by the cursor's move to the top left: ANSI.SYS did it
// on its own, today's terminals need to be told. The file keeps its bytes.
std::string HomedAfterClears(const std::string& line) {
    const std::string home = kEscape + "[H";
    std::string out;
    std::size_t start = 0;
    for (std::size_t at; (at = line.find(kClear, start)) != std::string::npos; start = at + kClear.size()) {
        out += line.substr(start, at - start + kClear.size());
        if (line.compare(at + kClear.size(), home.size(), home) != 0) out += home;
    }
    return out + line.substr(start);
}

void DeleteIfThere(Door& door, const std::string& name, const std::string& what) {
    if (name.empty()) return;
    int failure = door.files().Delete(name);
    // A file that is not there is as good as deleted: last month may have ended without
    // anybody writing a scoreboard.
    if (failure && failure != error::kFileNotFound) HandleError(door, failure, operation::kHandOver, FileNamed(door, what, name));
}

void MakeExist(Door& door, const std::string& name) {
    if (name.empty()) return;
    if (int failure = door.files().Append(name, ""))
        HandleError(door, failure, operation::kShowScoreboard, FileNamed(door, "scoreboard file", name));
}

std::uint64_t Word(const char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Eight bytes as a number that orders as the bytes do, first byte first.
std::uint64_t OrderedWord(const char* bytes) {
    std::uint64_t word = Word(bytes);
    return std::endian::native == std::endian::little ? __builtin_bswap64(word) : word;
}

constexpr std::uint64_t Each(std::uint8_t byte) { return 0x0101010101010101ull * byte; }

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The bank of the top five's lowest place, to tell at a glance the many records that
// cannot enter the top five: every player of the month is looked at when a visit ends,
// and reading each bank as a number would cost more than reading the file. A bank is only
// passed over when its text plainly stands for no more than this one; anything in doubt
// is read in full.
//
// Why the bytes tell: this place's text is a plain number (digits without a leading
// zero, perhaps a point and more digits, then blanks). Take a bank without letters (so
// with no exponent) whose first digit stands where its number starts. With fewer whole
// digits it is worth less. With as many, compare the texts byte by byte from there: at
// the first byte that differs, a smaller digit means a smaller number; a blank or any
// other byte that cannot go on a number sorts below both a point and a digit, so the
// bank's number ended first. Either way the bank is worth less, and one that equals this
// place byte for byte is worth the same.
class LowestPlace {
public:
    explicit LowestPlace(const std::string& score) {
        if (std::endian::native != std::endian::little) return;
        text_ = FitField(score, kBankWidth);
        start_ = text_[0] == ' ' ? 1 : 0;
        std::size_t end = start_;
        while (end < kBankWidth && IsDigit(text_[end])) ++end;
        digits_ = end - start_;
        if (digits_ == 0 || (digits_ > 1 && text_[start_] == '0')) return;
        if (end < kBankWidth && text_[end] == '.')
            for (++end; end < kBankWidth && IsDigit(text_[end]);) ++end;
        if (text_.find_first_not_of(' ', end) != std::string::npos) return;
        first_ = OrderedWord(text_.data() + start_);
        for (std::size_t start = 0; start < 2; ++start)
            second_[start] = OrderedWord(text_.data() + start_ + Length(start) - 8);
        usable_ = true;
        quick_ = start_ == 1;  // and so its first bytes are a blank and a digit
        head_ = OrderedWord(text_.data());
        // Where a bank with more whole digits has one more; none can past the field (and
        // the bank's first byte, a blank, then stands in).
        endAt_ = start_ + digits_ < kBankWidth ? start_ + digits_ : 0;
    }

    // The offset of the first of the records, from the one at offset at, whose bank may
    // be worth more than this place; the records' size when none may.
    std::size_t NextContender(std::string_view records, std::size_t at) const {
        const char* banks = records.data() + kBankOffset;
        if (!quick_) {
            for (; at < records.size(); at += kRecordLength)
                if (!KeepsOutInFull(banks + at)) return at;
            return records.size();
        }
        // The common case at a glance, all tests at once: the bank's first eight bytes
        // from a blank and a digit up to (not including) this place's, no more whole
        // digits, and no letter.
        constexpr std::uint64_t kBlankDigit = 0x2030ull << 48;
        const std::uint64_t span = head_ - kBlankDigit;
        const std::size_t endAt = endAt_;
        for (; at < records.size(); at += kRecordLength) {
            const char* bank = banks + at;
            std::uint64_t head = Word(bank), tail = Word(bank + kBankWidth - 8);
            bool below = (OrderedWord(bank) - kBlankDigit) < span;
            bool plain = ((head | tail) & Each(0xC0)) == 0;
            if (below & plain & !IsDigit(bank[endAt])) continue;
            if (!KeepsOutInFull(bank)) return at;
        }
        return records.size();
    }

private:
    // Whether a record's bank (its 15 bytes) is surely worth no more than this place.
    bool KeepsOutInFull(const char* bank) const {
        if (!usable_) return false;
        std::size_t start = bank[0] == ' ' ? 1 : 0;
        if (!IsDigit(bank[start])) return false;
        // No letter (nor any byte above them): no exponent.
        if (((Word(bank) | Word(bank + kBankWidth - 8)) & Each(0xC0)) != 0) return false;
        std::uint64_t mine = OrderedWord(bank + start), theirs = first_;
        if (mine == theirs) {
            mine = OrderedWord(bank + start + Length(start) - 8);
            theirs = second_[start];
            // The same bytes: the same value, unless one text has a byte more to look at.
            if (mine == theirs) return start == start_;
        }
        // Bytes order as values only between as many whole digits: a bank with a digit
        // where this place's whole number ends has more of them.
        std::size_t end = start + digits_;
        bool longer = end < kBankWidth && IsDigit(bank[end]);
        return (mine < theirs && !longer) || FewerWholeDigits(bank, start);
    }

    // A bank with fewer whole digits than this place, which has no leading zero, is
    // worth less, whatever its digits ("5000" below "40000").
    bool FewerWholeDigits(const char* bank, std::size_t start) const {
        for (std::size_t at = start; at < start + digits_; ++at) {
            if (at == kBankWidth) return false;
            if (!IsDigit(bank[at])) return true;
        }
        return false;
    }

    // The bytes compared: from the first digit of both to the end of the shorter.
    std::size_t Length(std::size_t start) const { return kBankWidth - std::max(start, start_); }

    std::string text_;
    std::size_t start_ = 0;
    std::size_t digits_ = 0;
    std::uint64_t first_ = 0;
    std::uint64_t second_[2] = {};
    bool usable_ = false;
    bool quick_ = false;
    std::uint64_t head_ = 0;
    std::size_t endAt_ = 0;
};

}  // namespace

void MonthlyHandOver(Door& door) {
    std::string thisMonth = DateText(door.platform.TheClock().Now()).substr(0, 2);
    bool handedOver = false;
    // What failed, when it is not the player file itself; and why the month stayed.
    std::string failedFile, damage;
    // The decision, the champion and the emptying of the file under one lock: a copy of
    // the door on another node either hands over first, and this one then finds the new
    // month's file, or waits until this one is done.
    int failure = door.files().WithRecords(kPlayerFile, true, [&](RecordFile& file) {
        if (RecordCount(file) == 0) {
            door.playerFileEmpty = true;
            return error::kNone;
        }
        PlayerRecord first;
        float best = 0;
        std::string champion;
        bool damaged = false;
        int scanFailure = ScanRecords(file, [&](long number, const PlayerRecord& record) {
            if (number == 1) {
                first = record;
                // Only a real date tells the month: a first record whose date is damaged
                // says nothing about it, and the month's banks must not go for that.
                if (!IsRecordDate(first.date)) {
                    damaged = true;
                    return false;
                }
                if (first.date.substr(0, 2) == thisMonth) return false;
            }
            float value = NumberValue(record.bank);
            if (value > best) {
                best = value;
                champion = record.name;
            }
            return true;
        });
        if (scanFailure) return scanFailure;
        if (damaged) {
            damage = std::string("player file ") + kPlayerFile + ": record 1 has the date \"" +
                     PrintableText(first.date) + "\", which is no date; nothing was changed";
            return error::kBadRecordNumber;
        }
        if (first.date.substr(0, 2) == thisMonth) return error::kNone;
        handedOver = true;
        // The month that ended is kept whole beside the file before it is emptied.
        std::string archive = ArchiveName(first.date);
        std::string bytes;
        if (int readFailure = file.ReadAt(0, static_cast<std::size_t>(file.Size()), bytes)) return readFailure;
        if (int archiveFailure = door.files().Write(archive, bytes)) {
            failedFile = "month's archive " + archive;
            return archiveFailure;
        }
        bool inPlace = false;
        if (int championFailure = door.files().Replace(kChampionFile, PrintableText(champion) + kLineEnd, inPlace)) {
            failedFile = std::string("champion file ") + kChampionFile;
            return championFailure;
        }
        // Emptied, not deleted: a copy of the door waiting for this lock holds the file
        // open and must find the new month's file, not write into a deleted one.
        return file.Truncate(0);
    });
    if (!damage.empty()) NoteInErrorLog(door, damage);
    if (failure) {
        if (failedFile.empty()) failedFile = damage.empty() ? FileNamed(door, "player file", kPlayerFile) : damage;
        HandleError(door, failure, operation::kHandOver, failedFile);
    }
    if (!handedOver) return;
    DeleteIfThere(door, door.session.ansiScoreboardFile, "scoreboard file");
    DeleteIfThere(door, door.session.plainScoreboardFile, "scoreboard file");
}

std::string ScoreColumn(const std::string& score) {
    std::size_t first = score.find_first_not_of(' ');
    std::string digits = first == std::string::npos ? std::string() : score.substr(first, score.find_last_not_of(' ') - first + 1);
    return digits.size() >= kBankWidth ? digits : Blanks(kBankWidth - digits.size()) + digits;
}

TopFive EmptyTopFive() {
    TopFive top;
    top.score.fill("0");
    top.name.fill(kComputer);
    return top;
}

void PlaceInTopFive(TopFive& top, const PlayerRecord& record) {
    float value = NumberValue(record.bank);
    for (std::size_t place = 0; place < top.score.size(); ++place) {
        if (!(NumberValue(top.score[place]) < value)) continue;
        for (std::size_t below = top.score.size() - 1; below > place; --below) {
            top.score[below] = top.score[below - 1];
            top.name[below] = top.name[below - 1];
        }
        top.score[place] = record.bank;
        top.name[place] = record.name;
        return;
    }
}

TopFive ReadTopFive(Door& door) {
    TopFive top = EmptyTopFive();
    LowestPlace lowest(top.score.back());
    int failure = door.files().WithRecords(kPlayerFile, false, [&](RecordFile& file) {
        return ScanRecordBlocks(file, [&](long, std::string_view records) {
            for (std::size_t at = lowest.NextContender(records, 0); at < records.size();
                 at = lowest.NextContender(records, at + kRecordLength)) {
                PlaceInTopFive(top, DecodeRecord(records.substr(at, kRecordLength)));
                lowest = LowestPlace(top.score.back());
            }
            return true;
        });
    });
    if (failure) HandleError(door, failure, operation::kScanPlayers, FileNamed(door, "player file", kPlayerFile));
    return top;
}

std::string AnsiScoreboard(const TopFive& top, const std::string& champion) {
    std::string text;
    auto line = [&text](const std::string& content) { text += content + kLineEnd; };
    line(kClear);
    line(" ");
    line(Blanks(10) + kWhite + Rule(8) + kRed + " VORMISTADE CRAPS SCOREBOARD" + kWhite + " " + Rule(12));
    line(" ");
    line(kGreen + Blanks(13) + "NAME" + Blanks(40) + kRed + "SCORE");
    line(kWhite + Blanks(11) + Rule(60));
    for (std::size_t place = 0; place < 5; ++place)
        line((place == 0 ? kRed : kWhite) + Blanks(13) + Place(place) + kCyan + NameColumn(top.name[place]) +
             Blanks(5) + kYellow + ScoreColumn(top.score[place]));
    line(" ");
    line(kYellow + Blanks(13) + "Last Month's Champ: " + kGreen + champion);
    line(" ");
    return text;
}

std::string PlainScoreboard(const TopFive& top, const std::string& champion) {
    std::string text;
    auto line = [&text](const std::string& content) { text += content + kLineEnd; };
    line(" ");
    line(" ");
    line(Blanks(10) + Rule(7) + " VORMISTADE CRAPS SCOREBOARD " + Rule(11));
    line(" ");
    line(Blanks(15) + "NAME" + Blanks(40) + "SCORE");
    line(Blanks(11) + Rule(58));
    for (std::size_t place = 0; place < 5; ++place)
        line(Blanks(13) + Place(place) + NameColumn(top.name[place]) + Blanks(5) + ScoreColumn(top.score[place]));
    line(" ");
    line(Blanks(13) + "Last Month's Champ: " + champion);
    line(" ");
    return text;
}

std::string ChampionText(Door& door) {
    std::string champion;
    // Looked at and, when missing or empty, filled under one lock, so that it cannot
    // overwrite the champion a hand-over on another node writes at the same moment.
    int failure = door.files().WithRecords(kChampionFile, true, [&](RecordFile& file) {
        std::int64_t size = file.Size();
        if (size == 0) {
            champion = kComputer;
            return file.WriteAt(0, kComputer + kLineEnd);
        }
        std::string bytes;
        int readFailure = file.ReadAt(0, static_cast<std::size_t>(std::min<std::int64_t>(size, 4096)), bytes);
        champion = FirstLine(bytes);
        return readFailure;
    });
    if (failure) HandleError(door, failure, operation::kChampion, FileNamed(door, "champion file", kChampionFile));
    return champion;
}

void WriteScoreboardFiles(Door& door, const TopFive& top) {
    std::string champion = ChampionText(door);
    const DoorSession& session = door.session;
    const struct {
        const std::string& name;
        std::string bytes;
    } files[] = {{session.ansiScoreboardFile, AnsiScoreboard(top, champion)},
                 {session.plainScoreboardFile, PlainScoreboard(top, champion)}};
    for (const auto& file : files) {
        if (file.name.empty()) continue;
        bool inPlace = false;
        if (int failure = door.files().Replace(file.name, file.bytes, inPlace))
            HandleError(door, failure, operation::kWriteScoreboard, FileNamed(door, "scoreboard file", file.name));
        if (inPlace && !door.scoreboardsInPlaceNoted) {
            door.scoreboardsInPlaceNoted = true;
            NoteInErrorLog(door, "the folder of scoreboard file " + file.name +
                                     " is not writable, so the scoreboard files were rewritten in place");
        }
    }
}

void CloseVisit(Door& door) {
    WriteScoreboardFiles(door, ReadTopFive(door));
    ClearScreen(door);
    SendLine(door);
    ShowScoreboard(door);
    ReturnToBbs(door);
}

void ShowScoreboard(Door& door) {
    const DoorSession& session = door.session;
    // Both files are made to exist, so that a caller who looks before anybody ended a
    // visit this month sees an empty scoreboard instead of an error.
    MakeExist(door, session.ansiScoreboardFile);
    MakeExist(door, session.plainScoreboardFile);

    std::string ansiText = ScoreboardText(door, session.ansiScoreboardFile, true);
    bool plainNeeded = door.remote() && !session.useAnsi;
    ShowBoardText(door, ansiText, plainNeeded ? ScoreboardText(door, session.plainScoreboardFile, false) : std::string());

    WriteColoured(door, {{"YOU HAVE $", 10}, {NumberText(door.play.bank), 15}});
    SendLine(door);
    SendLine(door);
    PressEnter(door);
}

void ShowBoardText(Door& door, const std::string& ansiText, const std::string& plainText) {
    AnsiInterpreter(door.screen()).Feed(ansiText);
    if (door.remote()) {
        const std::string& text = door.session.useAnsi ? ansiText : plainText;
        // Straight to the line, each line followed by CR, LF and CR.
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            SendToCaller(door, HomedAfterClears(line) + "\r\n\r");
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
}

}  // namespace craps
