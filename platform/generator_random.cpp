#include "platform/generator_random.h"

#include <cstdint>

namespace craps {

void GeneratorRandom::Seed(double seed) {
    // Seconds since midnight with their fraction: keep the fraction's digits too. The
    // thousandths of a day's seconds fit 32 bits; anything else is taken modulo 2^32 as
    // whole numbers, without a call into the maths library for it.
    double thousandths = seed * 1000.0;
    bool fits = thousandths > -9.2e18 && thousandths < 9.2e18;  // NaN too is no number to take
    auto whole = fits ? static_cast<std::int64_t>(thousandths) : 0;
    engine_.seed(static_cast<std::mt19937::result_type>(static_cast<std::uint64_t>(whole) & 0xFFFFFFFFu));
}

float GeneratorRandom::Draw() {
    // 24 random bits make a float in [0, 1) exactly; generate_canonical<float> may give 1.
    return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace craps
