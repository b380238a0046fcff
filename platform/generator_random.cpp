#include "platform/generator_random.h"

#include <cmath>

namespace craps {

void GeneratorRandom::Seed(double seed) {
    // Seconds since midnight with their fraction: keep the fraction's digits too.
    engine_.seed(static_cast<std::mt19937::result_type>(std::fmod(seed * 1000.0, 4294967296.0)));
}

float GeneratorRandom::Draw() {
    // 24 random bits make a float in [0, 1) exactly; generate_canonical<float> may give 1.
    return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace craps
