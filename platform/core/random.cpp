/*
 * Expands one 64-bit seed into 128 bits of state and draws 32-bit words from it. The int and float
 * mappings take their randomness from next(), so they share one sequence, and each draw shifts
 * what later calls return. The int range may draw more than once when it rejects a word, and draws
 * nothing when its bounds are equal.
 */
#include "platform/core/random.h"

namespace wh {
namespace {
// Advances x through the reference, so two calls in a row on the same variable give different
// words.
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// k must stay within 1 to 31: a k of 0 would shift right by 32, which is undefined for a 32-bit
// value.
std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::reseed(std::uint64_t seed) {
    std::uint64_t x = seed;
    std::uint64_t a = splitmix(x), b = splitmix(x);
    s_[0] = static_cast<std::uint32_t>(a);
    s_[1] = static_cast<std::uint32_t>(a >> 32);
    s_[2] = static_cast<std::uint32_t>(b);
    s_[3] = static_cast<std::uint32_t>(b >> 32);
    // All-zero state maps to itself under next(), which would then return 0 for ever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Random::next() {
    const std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

int Random::range(int first, int second) {
    if (first == second) return first;
    // Span of the half-open interval; first is always reachable, second never.
    const std::int64_t lo = first, hi = second;
    // Taken in 64 bits because the distance between two ints can exceed int: INT_MIN to INT_MAX
    // gives 4294967295.
    const std::uint64_t span = static_cast<std::uint64_t>(lo < hi ? hi - lo : lo - hi);
    // Lemire's multiply-shift with rejection: unbiased.
    std::uint64_t m = static_cast<std::uint64_t>(next()) * span;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span. For span 6 it is 4, so words whose low half is 0 to 3 are drawn
        // again. It is below span, so the outer test skips the division for most small spans.
        const std::uint32_t threshold = static_cast<std::uint32_t>((0x100000000ull - span) % span);
        while (low < threshold) {
            m = static_cast<std::uint64_t>(next()) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    const std::int64_t k = static_cast<std::int64_t>(m >> 32);  // 0 .. span-1
    // With the bounds reversed it counts down from first: range(5, 2) has span 3 and yields 5, 4
    // or 3.
    return static_cast<int>(lo < hi ? lo + k : lo - k);
}

float Random::value() {
    // 24 bits over 2^24 - 1 so both 0 and 1 are reachable.
    return static_cast<float>(next() >> 8) / 16777215.0f;
}

float Random::range(float a, float b) {
    const float lo = a < b ? a : b, hi = a < b ? b : a;
    const float v = lo + (hi - lo) * value();
    // Rounding in the line above can land just past hi, so the result is capped to keep the upper
    // bound.
    return v > hi ? hi : v;
}

}  // namespace wh
