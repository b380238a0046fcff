// The one scan of every board (the top five, the web page's board and champions, the
// league's standings): what it keeps and counts is what ranking the whole file at once
// gives, whatever the banks' and the names' bytes, for every rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "game/best_players.h"
#include "game/player_record.h"
#include "platform/ascii_text.h"
#include "platform/linux/linux_files.h"
#include "tests/support/door_fixture.h"

namespace craps {
namespace {

using testing::TempDir;

struct Row {
    std::string name;
    std::string bank;
};

// Every record read in full as the rule reads it, all ranked at once.
BestOfFile RankedAtOnce(const std::vector<std::string>& records, const BoardRule& rule) {
    struct Taken {
        PlayerRecord record;
        float bank;
    };
    std::vector<Taken> taken;
    BestOfFile best;
    for (std::size_t at = 0; at < records.size(); ++at) {
        PlayerRecord record = DecodeRecord(records[at]);
        if (at == 0) best.firstDate = record.date;
        if (at == 0 && !rule.month.empty() && record.date.substr(6, 4) + "-" + record.date.substr(0, 2) != rule.month)
            return best;
        float bank = NumberValue(record.bank);
        if (rule.league) {
            record.name = Trimmed(PrintableText(record.name));
            if (!IsBankText(Trimmed(record.bank)) || !IsPlainName(record.name, kNameWidth)) continue;
        } else {
            record.name = WithoutTrailingBlanks(FitField(PrintableText(record.name), kNameWidth));
            if (!(bank > 0)) continue;
        }
        taken.push_back({record, bank});
    }
    std::stable_sort(taken.begin(), taken.end(), [&](const Taken& a, const Taken& b) {
        if (a.bank != b.bank) return a.bank > b.bank;
        return rule.tiesByName && a.record.name < b.record.name;
    });
    for (std::size_t at = 0; at < taken.size(); ++at) {
        if (at < rule.keep)
            best.players.push_back({taken[at].record, taken[at].bank});
        else if (!best.players.empty() && taken[at].bank == best.players.back().bank)
            ++best.tiedPast;
    }
    return best;
}

void ExpectSameBest(const std::vector<std::string>& records, const BoardRule& rule, const std::string& what) {
    TempDir dir;
    std::string bytes;
    for (const std::string& record : records) bytes += record;
    dir.Write(kPlayerFile, bytes);
    LinuxFiles files(dir.Path());
    BestOfFile best, expected = RankedAtOnce(records, rule);
    ASSERT_EQ(ScanPlayerFileBest(files, rule, best), error::kNone) << what;
    auto shown = [](const BestOfFile& of) {
        std::vector<std::pair<std::string, std::string>> rows;
        for (const BoardPlayer& player : of.players) rows.push_back({player.record.name, player.record.bank});
        return rows;
    };
    ASSERT_EQ(shown(best), shown(expected)) << what;
    ASSERT_EQ(best.tiedPast, expected.tiedPast) << what;
    ASSERT_EQ(best.firstDate, expected.firstDate) << what;
}

TEST(BestPlayers, EveryRuleKeepsAndCountsWhatTheWholeFileRankedAtOnceGives) {
    // A month of many ties: most players at the bank they started with, written in every
    // way a bank's text can stand for it, names apart only in the bytes a glance could
    // misjudge (controls, DEL, 255, code page 437, blanks, a caret).
    const std::vector<std::string> banks = {" 250", " 250", " 250", "250", " 250.0", "2.5E+02", "  250  ", "250\t",
                                            " 900", " 0", "-40", " 249.5", " 251", " 1e3", "x", " 250.5", " 99",
                                            // apart only past their first eight bytes
                                            " 12345678901234", " 12345678999999", " 1234567.5"};
    const std::string bytes = std::string("AZaz _^") + '\x01' + '\x7f' + '\xff' + '\x82' + '\t' + '\x1f';
    std::mt19937 random(36);
    auto name = [&] {
        std::string text = random() % 4 == 0 ? "Lee" : "";
        for (std::size_t length = 1 + random() % (random() % 5 == 0 ? 30 : 4); length > 0; --length)
            text += bytes[random() % bytes.size()];
        return text;
    };
    std::vector<BoardRule> rules;
    for (std::size_t keep : {0, 1, 5, 15}) {
        rules.push_back({keep, false, false, {}});
        rules.push_back({keep, true, true, {}});
    }
    rules.push_back({15, true, true, "2026-12"});
    rules.push_back({15, true, true, "2026-11"});
    for (int file = 0; file < 42; ++file) {
        std::vector<std::string> records;
        std::size_t count = file < 40 ? random() % 200 : 12000;
        for (std::size_t i = 0; i < count; ++i)
            records.push_back(EncodeRecord({name(), "12-01-2026", 1, banks[random() % banks.size()]}));
        for (const BoardRule& rule : rules)
            ExpectSameBest(records, rule,
                           "file " + std::to_string(file) + ", keep " + std::to_string(rule.keep) +
                               (rule.league ? ", the league's" : "") + (rule.month.empty() ? "" : " of " + rule.month));
    }
}

TEST(BestPlayers, APlainNameIsOneRuleForEveryNameTheLeagueCarries) {
    const struct {
        std::string text;
        std::size_t width;
        bool plain;
    } cases[] = {
        {"Ann", 30, true},          {"Ann Lee", 30, true},    {"^A", 30, true},
        {"", 30, false},            {" Ann", 30, false},      {"Ann ", 30, false},
        {"Ann\tLee", 30, false},    {"Ann\x1f", 30, false},   {"Ann\x7f", 30, false},
        {"Ann\xff", 30, false},     {"Jos\x82", 30, true},    {std::string(30, 'W'), 30, true},
        {std::string(31, 'W'), 30, false},                    {std::string(40, 'W'), 40, true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPlainName(c.text, c.width), c.plain) << c.text;
}

}  // namespace
}  // namespace craps
