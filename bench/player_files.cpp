/*
 * Makes the player files the benchmarks read, and the dates that go in them. Names and banks are
 * worked out from the record number alone, so the same arguments give the same file, and a caller
 * can name any record's player without opening it.
 */
#include "bench/player_files.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "bench/measure.h"
#include "common/door.h"
#include "common/numbers.h"
#include "game/player_record.h"

namespace craps::bench {

namespace {

// Scatters the banks without a random generator: the product is cut to 32 bits, then to 0 to
// 999999, then halved. Record 1 gives 2654435761, then 435761, then 217880.5.
std::string BankOf(long number) {
    auto mixed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(number) * 2654435761u);
    return NumberText(static_cast<float>(mixed % 1000000u) / 2.0f);
}

std::tm LocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return local;
}

}  // namespace

std::string PlayerName(long number) {
    char name[32];
    std::snprintf(name, sizeof name, "Player %08ld", number);
    return name;
}

void WritePlayerFile(const std::string& path, long records, const std::string& date, float plays,
                     const std::string& firstDate) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    std::string block;
    for (long number = 1; number <= records; ++number) {
        const std::string& dated = number == 1 && !firstDate.empty() ? firstDate : date;
        block += EncodeRecord(PlayerRecord{PlayerName(number), dated, plays, BankOf(number)});
        // Written out about a mebibyte at a time, so memory stays small however many records there
        // are; the write after the loop takes the remainder.
        if (block.size() >= (1u << 20)) {
            file << block;
            block.clear();
        }
    }
    file << block;
}

std::string TodayText() {
    std::tm local = LocalNow();
    char text[16];
    std::strftime(text, sizeof text, "%m-%d-%Y", &local);
    return text;
}

std::string LastMonthText() {
    std::tm local = LocalNow();
    // Counted from 0, this month's number is last month's counted from 1: March has 2, which is
    // February. January alone has to go to 12 and the year before.
    int month = local.tm_mon == 0 ? 12 : local.tm_mon;  // tm_mon counts from 0
    int year = local.tm_year + 1900 - (local.tm_mon == 0 ? 1 : 0);
    char text[32];
    std::snprintf(text, sizeof text, "%02d-01-%04d", month, year);
    return text;
}

long LargeRecordCount() { return EnvironmentNumber("CRAPS_BENCH_RECORDS", 1000000); }

}  // namespace craps::bench
