#include "game/top_five.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>

#include "common/numbers.h"
#include "game/player_record.h"
#include "terminal/exits.h"

namespace craps {

namespace {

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
            // Bitwise on purpose: no branch per record on this path.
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
        // A record an older copy of the door wrote may hold a name as raw as its drop
        // file gave it; the scoreboards show it printable, cut to the name's width.
        top.name[place] = FitField(PrintableText(record.name), kNameWidth);
        return;
    }
}

int ScanBestRecords(RecordFile& file, std::size_t keep, BestRecords& best) {
    best = BestRecords();
    std::vector<float> values;  // of the kept records, read once
    return ScanRecordBlocks(file, [&](long, std::string_view records) {
        for (std::size_t at = 0; at + kRecordLength <= records.size(); at += kRecordLength) {
            float value = BankValue(records.substr(at + kBankOffset, kBankWidth));
            // As on the top five, where "Computer" holds 0: nobody places with 0 or less.
            if (!(value > 0) || keep == 0) continue;
            if (values.size() == keep && value <= values.back()) {
                if (value == values.back()) ++best.tiedPast;
                continue;
            }
            // After every kept one of the same bank or more: the one filed first stays above.
            std::size_t place = static_cast<std::size_t>(
                std::upper_bound(values.begin(), values.end(), value, std::greater<float>()) - values.begin());
            PlayerRecord record = DecodeRecord(records.substr(at, kRecordLength));
            record.name = WithoutTrailingBlanks(FitField(PrintableText(record.name), kNameWidth));
            values.insert(values.begin() + static_cast<std::ptrdiff_t>(place), value);
            best.records.insert(best.records.begin() + static_cast<std::ptrdiff_t>(place), std::move(record));
            if (values.size() > keep) {
                float leaving = values.back();
                values.pop_back();
                best.records.pop_back();
                // Those left out before had no more than the one leaving now.
                best.tiedPast = leaving == values.back() ? best.tiedPast + 1 : 0;
            }
        }
        return true;
    });
}

TopFive ReadTopFive(Door& door) {
    TopFive top = EmptyTopFive();
    LowestPlace lowest(top.score.back());
    int failure = door.keptFiles().WithRecords(kPlayerFile, false, [&](RecordFile& file) {
        return ScanRecordBlocks(file, [&](long, std::string_view records) {
            for (std::size_t at = lowest.NextContender(records, 0); at < records.size();
                 at = lowest.NextContender(records, at + kRecordLength)) {
                PlaceInTopFive(top, DecodeRecord(records.substr(at, kRecordLength)));
                lowest = LowestPlace(top.score.back());
            }
            return true;
        });
    });
    if (failure) HandleFileError(door, failure, operation::kScanPlayers, PlayerFile());
    return top;
}

}  // namespace craps
