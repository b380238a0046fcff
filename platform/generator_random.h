#pragma once

#include <random>

#include "platform/platform.h"

namespace craps {

// The door's one random generator.
class GeneratorRandom : public Random {
public:
    void Seed(double seed) override;
    float Draw() override;

private:
    std::mt19937 engine_;
};

}  // namespace craps
