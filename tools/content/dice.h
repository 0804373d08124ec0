// The one source of randomness of the demo content: a fixed-seed Mersenne Twister mapped to
// ranges by plain arithmetic, so that the same seed draws the same pictures with any
// standard library (the library's distributions may differ between implementations).
#pragma once

#include <cstdint>
#include <random>

namespace content {

class Dice {
public:
    explicit Dice(std::uint32_t seed) : engine(seed) {}

    // A whole number from `low` to `high`, both included.
    int Int(int low, int high)
    {
        const auto span = static_cast<std::uint32_t>(high - low) + 1u;
        return low + static_cast<int>(engine() % span);
    }
    // A number from 0 up to (but not including) 1.
    double Unit() { return static_cast<double>(engine()) / 4294967296.0; }
    bool Chance(double probability) { return Unit() < probability; }

private:
    std::mt19937 engine;
};

}  // namespace content
