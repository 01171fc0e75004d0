// Random ranges: first bound inclusive, second exclusive (ints); both inclusive (floats); either order.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/random.h"

using wh::Random;

TEST(Random, IntegerRangeKeepsFirstBoundInAndSecondOutInEitherOrder) {
    struct Case {
        int first, second, lo, hi;
    } cases[] = {{0, 5, 0, 4}, {-150, 0, -150, -1}, {150, 0, 1, 150}, {5, 1, 2, 5}, {3, 3, 3, 3}};
    // lo and hi are the smallest and largest results each pair may give: for {150, 0} the first
    // bound 150 can come up and 0 cannot, so 1 to 150. Equal bounds leave an empty range, and {3,
    // 3} must still give 3.
    for (const auto& c : cases) {
        Random r(7);
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            const int v = r.range(c.first, c.second);
            ASSERT_GE(v, c.lo) << c.first << "," << c.second;
            ASSERT_LE(v, c.hi) << c.first << "," << c.second;
            seen.insert(v);
        }
        // The asserts above kept v within lo..hi, so hi - lo + 1 distinct values mean that none
        // was skipped: {5, 1} needs four, 2 to 5.
        EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo + 1) << c.first << "," << c.second;
    }
}

TEST(Random, FloatRangeIncludesBothBoundsInEitherOrder) {
    Random r(3);
    // Each starts at the far bound, so only real draws can bring lo down and hi up.
    float lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        const float v = r.range(1.0f, 0.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        // |= evaluates its right side on each pass, so c draws as often as a and b.
        differs |= x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
}
