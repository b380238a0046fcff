#include "game/best_players.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/numbers.h"
#include "game/months.h"
#include "game/player_record.h"
#include "platform/ascii_text.h"

namespace craps {

namespace {

// A byte a plain name holds: none below a blank, no DEL, no 255.
bool IsPlainByte(unsigned char byte) { return byte >= 32 && byte != 127 && byte != 255; }

// Whether a bank field plainly stands for less than the bank: anything in doubt (a sign,
// an exponent, a long number) says no.
bool PlainlyBelow(std::string_view field, float bank) {
    std::size_t at = field.find_first_not_of(' ');
    if (at == std::string_view::npos) return false;
    std::uint32_t whole = 0;
    std::size_t start = at;
    for (; at < field.size() && IsDigit(field[at]); ++at) {
        if (at - start == 8) return false;
        whole = whole * 10 + static_cast<std::uint32_t>(field[at] - '0');
    }
    if (at == start) return false;
    // The number ends at the first byte that cannot go on it (as NumberValue reads it).
    if (at < field.size() && field[at] == '.') {
        for (++at; at < field.size() && IsDigit(field[at]);) ++at;
        if (at < field.size() && std::strchr("EeDd", field[at])) return false;
        // Below whole + 1, which a float holds exactly at these sizes.
        return static_cast<double>(whole) + 1 < static_cast<double>(bank);
    }
    if (at < field.size() && std::strchr("EeDd", field[at])) return false;
    return static_cast<double>(whole) < static_cast<double>(bank);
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

// The same answer for the bank as the door writes it, a blank and digits (perhaps a
// point and more): first a glance at eight bytes without a branch, which most records of
// a large file get no further than; then the digits compared as text with a bar of as
// many digits. Anything else is asked of PlainlyBelow.
class BankBar {
public:
    explicit BankBar(float bank) : bank_(bank) {
        // The glance's bar: the bank's whole number after a blank, padded with blanks.
        if (bank >= 1 && bank < 10000000.0f && std::endian::native == std::endian::little) {
            std::string text = " " + std::to_string(static_cast<std::uint32_t>(std::floor(bank)));
            endAt_ = text.size();
            text.resize(8, ' ');
            span_ = OrderedWord(text.data()) - kBlankDigit;
        }
        // Below 2^24 a float holds every whole number, so the bars are exact.
        if (!(bank > 1 && bank < 16777216.0f)) return;
        auto ceiling = static_cast<std::uint32_t>(std::ceil(bank));
        whole_ = Bar(std::to_string(ceiling));          // a whole number below it is below the bank
        fraction_ = Bar(std::to_string(ceiling - 1));  // and one with a fraction, below it too
        usable_ = std::endian::native == std::endian::little;
    }
    float Bank() const { return bank_; }

    // Whether the 15 bytes of a bank plainly stand for less, told at a glance: from a
    // blank and a digit, below the bar byte for byte, with no more whole digits and no
    // letter (no exponent) nor any byte above them. At the first byte that differs, a
    // smaller digit means a smaller number, and a blank or any other byte that cannot go
    // on a number sorts below both a point and a digit: the bank's number ended first.
    bool AtAGlance(const char* bank) const {
        bool below = (OrderedWord(bank) - kBlankDigit) < span_;
        bool plain = ((Word(bank) | Word(bank + kBankWidth - 8)) & Each(0xC0)) == 0;
        // Bitwise on purpose: no branch per record on this path.
        return below & plain & !IsDigit(bank[endAt_]);
    }

    bool Below(std::string_view field) const {
        if (!usable_ || field[0] != ' ') return PlainlyBelow(field, bank_);
        std::uint64_t word = 0;
        std::memcpy(&word, field.data() + 1, sizeof word);
        std::size_t digits = LeadingDigits(word);
        if (digits == 0 || digits == 8) return PlainlyBelow(field, bank_);
        char after = field[1 + digits];
        if (after == ' ') return Less(word, digits, whole_);
        if (after != '.') return PlainlyBelow(field, bank_);
        std::size_t at = 2 + digits;
        while (at < field.size() && IsDigit(field[at])) ++at;
        if (at < field.size() && field[at] != ' ') return PlainlyBelow(field, bank_);
        return Less(word, digits, fraction_);
    }

private:
    // Of the eight bytes, first byte first, how many at the start are digits.
    static std::size_t LeadingDigits(std::uint64_t word) {
        constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull, kLow = 0x0F0F0F0F0F0F0F0Full;
        constexpr std::uint64_t kThrees = 0x3030303030303030ull, kSixes = 0x0606060606060606ull;
        constexpr std::uint64_t kTop = 0x8080808080808080ull, kRest = 0x7F7F7F7F7F7F7F7Full;
        // Zero in each byte that is a digit: high half 3, low half not above 9.
        std::uint64_t wrong = ((word & kHigh) ^ kThrees) | (((word & kLow) + kSixes) & kHigh);
        std::uint64_t nonDigit = (((wrong & kRest) + kRest) | wrong) & kTop;
        if (std::endian::native != std::endian::little) return 0;
        return nonDigit == 0 ? 8 : static_cast<std::size_t>(__builtin_ctzll(nonDigit) / 8);
    }
    // Digits as a number that orders as their text does, first byte first.
    struct Digits {
        std::size_t count = 0;
        std::uint64_t ordered = 0;
    };
    static std::uint64_t Ordered(std::uint64_t word, std::size_t count) {
        return __builtin_bswap64(word) >> (8 * (8 - count));
    }
    static Digits Bar(const std::string& text) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data(), std::min<std::size_t>(text.size(), 8));
        return {text.size(), text.size() <= 8 ? Ordered(word, text.size()) : 0};
    }
    // The first count bytes of the word, all digits, against a bar: fewer digits, or as
    // many and smaller.
    static bool Less(std::uint64_t word, std::size_t count, const Digits& bar) {
        if (count != bar.count) return count < bar.count;
        return Ordered(word, count) < bar.ordered;
    }

    static constexpr std::uint64_t kBlankDigit = 0x2030ull << 48;

    float bank_;
    std::uint64_t span_ = 0;  // none is below it: no glance
    std::size_t endAt_ = 0;   // where a bank with more whole digits has one more
    Digits whole_, fraction_;
    bool usable_ = false;
};

std::string_view WithoutBlanks(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A full board's last player, to tell at a glance a record tied with it: the same bank
// text, and (of a board whose ties go by name) a raw name field that ranks at or after
// the last's, told by one comparison of the field: a plain name padded with blanks sorts
// among plain names as the name does, the blank being below every byte a plain name holds.
class TiedWithLast {
public:
    explicit TiedWithLast(bool byName) : byName_(byName) {}

    // The board's last player, taken up anew when the board has changed since.
    void Follow(const BoardPlayer& last, std::size_t change) {
        if (change != change_) Take(last), change_ = change;
    }
    // Whether the record (its 59 bytes) ranks no higher than the last and has its bank:
    // counted in the tie past the board without being read.
    bool Counted(const char* record) const {
        if (!SameBank(std::string_view(record + kBankOffset, kBankWidth))) return false;
        if (!byName_) return true;  // filed after the last: below it
        std::string_view field(record, kNameWidth);
        if (!usable_ || !IsPlainField(field)) return false;
        return std::memcmp(field.data(), padded_, kNameWidth) >= 0;
    }

private:
    static_assert(kNameWidth >= 8, "a name field is read eight bytes at a time");
    void Take(const BoardPlayer& last) {
        name_ = last.record.name, rawBank_ = last.record.bank;
        bank_ = std::string(WithoutBlanks(rawBank_));
        exact_ = rawBank_.size() == kBankWidth;
        if (exact_) head_ = Word(rawBank_.data()), tail_ = Word(rawBank_.data() + kBankWidth - 8);
        usable_ = name_.size() <= kNameWidth && IsPlainName(name_, kNameWidth);
        std::memset(padded_, ' ', kNameWidth);
        if (usable_) std::memcpy(padded_, name_.data(), name_.size());
    }
    // Whether the bank field stands, blanks aside, for the last's bank text.
    bool SameBank(std::string_view field) const {
        if (exact_ && (Word(field.data()) == head_) & (Word(field.data() + kBankWidth - 8) == tail_)) return true;
        return !bank_.empty() && WithoutBlanks(field) == bank_;
    }
    // A field whose name, its trailing blanks taken off, is a plain name: its bytes plain,
    // no blank first. Eight bytes at a time, each byte as IsPlainByte tells it.
    static bool IsPlainField(std::string_view field) {
        if (field.size() != kNameWidth || field[0] == ' ') return false;
        constexpr std::uint64_t kOnes = 0x0101010101010101ull, kTops = 0x8080808080808080ull;
        std::uint64_t bad = 0;
        for (std::size_t at = 0; at < kNameWidth; at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, field.data() + std::min(at, kNameWidth - 8), 8);
            bad |= (word - kOnes * 32) & ~word;               // a byte below 32
            std::uint64_t del = word ^ (kOnes * 127);
            bad |= (del - kOnes) & ~del;                      // a byte of 127
            std::uint64_t full = ~word;
            bad |= (full - kOnes) & ~full;                    // a byte of 255
        }
        return (bad & kTops) == 0;
    }

    bool byName_;
    std::size_t change_ = 0;  // of the board whose last was taken up; 0 for none yet
    std::string name_, rawBank_, bank_;
    std::uint64_t head_ = 0, tail_ = 0;  // the last's 15 bank bytes, as two words
    bool exact_ = false;
    char padded_[kNameWidth] = {};
    bool usable_ = false;
};

// The board being filled, best first.
class Board {
public:
    Board(const BoardRule& rule, BestOfFile& best) : rule_(rule), best_(best) {}

    bool Full() const { return rule_.keep > 0 && best_.players.size() == rule_.keep; }
    const BoardPlayer& Last() const { return best_.players.back(); }
    // Counts the board's changes from 1: a new count may be a new last player.
    std::size_t Change() const { return change_; }

    // Whether a player of the bank could still be kept: when not, nothing else of it is read.
    bool MayKeep(float bank) const {
        if (rule_.keep == 0 || !(rule_.league || bank > 0)) return false;
        return !Full() || bank >= Last().bank;
    }
    // Players of a full board tied with the last one and ranked after it.
    void CountTied(std::size_t count) { best_.tiedPast += count; }

    void Offer(BoardPlayer player) {
        if (Full() && !RanksBefore(player, Last())) {
            if (player.bank == Last().bank) ++best_.tiedPast;
            return;
        }
        auto at = std::upper_bound(best_.players.begin(), best_.players.end(), player,
                                   [this](const BoardPlayer& a, const BoardPlayer& b) { return RanksBefore(a, b); });
        best_.players.insert(at, std::move(player));
        ++change_;
        if (best_.players.size() <= rule_.keep) return;
        float leaving = best_.players.back().bank;
        best_.players.pop_back();
        // Those left out before had no more than the one leaving now.
        best_.tiedPast = leaving == Last().bank ? best_.tiedPast + 1 : 0;
    }

private:
    bool RanksBefore(const BoardPlayer& a, const BoardPlayer& b) const {
        if (a.bank != b.bank) return a.bank > b.bank;
        return rule_.tiesByName && a.record.name < b.record.name;
    }

    const BoardRule& rule_;
    BestOfFile& best_;
    std::size_t change_ = 1;
};

}  // namespace

bool IsPlainName(std::string_view text, std::size_t width) {
    if (text.empty() || text.size() > width || text.front() == ' ' || text.back() == ' ') return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return IsPlainByte(static_cast<unsigned char>(c)); });
}

bool IsBankText(std::string_view text) {
    if (text.empty() || text.size() > kBankWidth) return false;
    auto digits = [&](std::size_t from, std::size_t to) { return from < to && AllDigits(text.substr(from, to - from)); };
    std::size_t exponent = text.find('E');
    std::size_t end = exponent == std::string_view::npos ? text.size() : exponent;
    std::size_t point = text.find('.');
    if (point != std::string_view::npos && point > end) return false;
    bool whole = point == std::string_view::npos ? digits(0, end)
                                                 : (point == 0 || digits(0, point)) && digits(point + 1, end);
    if (!whole) return false;
    if (exponent == std::string_view::npos) return true;
    return exponent + 1 < text.size() && (text[exponent + 1] == '+' || text[exponent + 1] == '-') &&
           digits(exponent + 2, text.size());
}

int ScanBestPlayers(RecordFile& file, const BoardRule& rule, BestOfFile& best) {
    best = BestOfFile();
    Board board(rule, best);
    BankBar bar(0);
    TiedWithLast tied(rule.tiesByName);
    return ScanRecordBlocks(file, [&](long first, std::string_view records) {
        if (first == 1 && records.size() >= kRecordLength) {
            best.firstDate = DecodeRecord(records.substr(0, kRecordLength)).date;
            if (!rule.month.empty() && (!IsRecordDate(best.firstDate) || MonthOfDate(best.firstDate) != rule.month))
                return false;
        }
        const std::size_t whole = records.size() - records.size() % kRecordLength;
        for (std::size_t at = 0; at < whole; at += kRecordLength) {
            if (board.Full()) {
                // Who plainly has less than a full board's last cannot place, and who has
                // the same and ranks after it only counts in its tie (a month where most
                // players never left the bank they started with): the many records of a
                // large file go by in a loop of their own, at a glance each.
                if (bar.Bank() != board.Last().bank) bar = BankBar(board.Last().bank);
                tied.Follow(board.Last(), board.Change());
                std::size_t tiedHere = 0;
                for (; at < whole; at += kRecordLength) {
                    const char* record = records.data() + at;
                    if (bar.AtAGlance(record + kBankOffset)) continue;
                    if (!tied.Counted(record)) break;
                    ++tiedHere;
                }
                board.CountTied(tiedHere);
                if (at == whole) break;
                if (bar.Below(records.substr(at + kBankOffset, kBankWidth))) continue;
            }
            std::string_view bytes = records.substr(at, kRecordLength);
            std::string_view field = bytes.substr(kBankOffset, kBankWidth);
            BoardPlayer player;
            player.bank = BankValue(field);
            if (rule.league && !IsBankText(Trimmed(field))) continue;
            if (!board.MayKeep(player.bank)) continue;
            player.record = DecodeRecord(bytes);
            if (rule.league) {
                player.record.name = Trimmed(PrintableText(player.record.name));
                if (!IsPlainName(player.record.name, kNameWidth)) continue;
            } else {
                // A record an older copy of the door wrote may hold a name as raw as its
                // drop file gave it; a board shows it printable, cut to the name's width.
                player.record.name = WithoutTrailingBlanks(FitField(PrintableText(player.record.name), kNameWidth));
            }
            board.Offer(std::move(player));
        }
        return true;
    });
}

int ScanPlayerFileBest(Files& files, const BoardRule& rule, BestOfFile& best) {
    best = BestOfFile();
    // The scan's open would make a player file.
    std::string start;
    int present = files.Kept().ReadAtMost(kPlayerFile, 0, start);
    if (present == error::kFileNotFound) return error::kNone;
    if (present) return present;
    // Read-only: a user who may only read the player file (binkd's, the web server's) scans it.
    return files.Kept().ReadRecords(kPlayerFile, [&](RecordFile& file) { return ScanBestPlayers(file, rule, best); });
}

}  // namespace craps
