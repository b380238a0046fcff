// The figure of the game's odds, not a test: run it by hand with
//   craps_tests --gtest_also_run_disabled_tests --gtest_filter='*WinRate*'
// A million bets settled with the door's own generator and rules, no side bets; the
// instructions' game wins 244 of 495 bets (49.29 %).

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

#include "game/craps.h"
#include "platform/generator_random.h"

namespace craps {
namespace {

TEST(WinRate, DISABLED_OfAMillionBets) {
    GeneratorRandom random;
    random.Seed(static_cast<double>(std::time(nullptr) % 86400));
    constexpr long kBets = 1000000;
    long won = 0;
    for (long bet = 0; bet < kBets; ++bet) {
        int total = DrawDie(random) + DrawDie(random);
        BetResult result = ComeOut(total);
        while (result == BetResult::kOpen) result = ForThePoint(DrawDie(random) + DrawDie(random), total);
        if (result == BetResult::kWon) ++won;
    }
    double rate = 100.0 * static_cast<double>(won) / kBets;
    double odds = 100.0 * 244.0 / 495.0;
    std::printf("won %ld of %ld bets: %.3f %% (the game's odds %.3f %%)\n", won, kBets, rate, odds);
    EXPECT_NEAR(rate, odds, 0.2);
}

}  // namespace
}  // namespace craps
