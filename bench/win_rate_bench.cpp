// The game's odds as the door plays them: a million bets settled with the door's own
// generator and rules, no side bets, beside the 244 in 495 that the rules of craps give
// (49.29 %). A rate far from it would mean a fault in the dice or the rules.
#include <cmath>
#include <cstdio>
#include <ctime>

#include "bench/benches.h"
#include "game/craps.h"
#include "platform/generator_random.h"

namespace craps::bench {

int RunWinRateBench() {
    std::printf("win rate: a million bets of the door's own dice and rules\n");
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
    const double rate = static_cast<double>(won) / kBets;
    const double odds = 244.0 / 495.0;
    // One standard deviation of the rate of a million fair bets.
    const double spread = std::sqrt(odds * (1 - odds) / kBets);
    std::printf("  won %ld of %ld bets: %.3f %%, the rules' odds %.3f %%: %+.3f points, %.1f standard deviations\n\n",
                won, kBets, 100 * rate, 100 * odds, 100 * (rate - odds), (rate - odds) / spread);
    return 0;
}

}  // namespace craps::bench
