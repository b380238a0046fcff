#include "game/player_record.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "common/numbers.h"

namespace craps {

bool IsRecordDate(std::string_view date) {
    if (date.size() != kDateWidth || date[2] != '-' || date[5] != '-') return false;
    for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (date[i] < '0' || date[i] > '9') return false;
    auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (date[i] - '0');
        return value;
    };
    int month = number(0, 2), day = number(3, 2), year = number(6, 4);
    if (month < 1 || month > 12 || day < 1) return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= days;
}

float BankValue(std::string_view bank) {
    // Blanks, a sign, digits with perhaps a point: at most fifteen digits, so that the
    // digits as a whole number and the power of ten are both exact as doubles, and their
    // quotient is the correctly rounded value, as the library's reading gives it.
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t at = 0;
    while (at < bank.size() && bank[at] == ' ') ++at;
    bool negative = at < bank.size() && bank[at] == '-';
    if (at < bank.size() && (bank[at] == '-' || bank[at] == '+')) ++at;
    std::uint64_t digits = 0;
    int count = 0, fraction = 0;
    bool point = false;
    for (; at < bank.size(); ++at) {
        char c = bank[at];
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            ++count;
            if (point) ++fraction;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // An exponent, or more digits than are exact: the full reading.
    bool exponent = at < bank.size() && (bank[at] == 'E' || bank[at] == 'e' || bank[at] == 'D' || bank[at] == 'd');
    if (exponent || count > 15) return NumberValue(bank);
    if (count == 0) return 0;
    double value = static_cast<double>(digits) / kTens[fraction];
    return static_cast<float>(negative ? -value : value);
}

namespace {

constexpr std::size_t kPlaysOffset = kNameWidth + kDateWidth;
static_assert(kPlaysOffset + 4 == kBankOffset);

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

}  // namespace craps
