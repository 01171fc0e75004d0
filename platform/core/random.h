// The run's random numbers: one seedable generator, the same sequence for the same seed everywhere.
#pragma once
#include <cstdint>

namespace wh {

/// A small, fast generator (xoshiro128**) with its own range mapping, so a seed gives the same run on
/// every standard library.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    /// A whole number from `first` (inclusive) to `second` (exclusive), in either order; first when equal.
    int range(int first, int second);
    /// A number between the two bounds, both included, in either order.
    float range(float a, float b);
    /// Uniform in [0, 1].
    float value();
    std::uint32_t next();

private:
    std::uint32_t s_[4]{};
};

}  // namespace wh
