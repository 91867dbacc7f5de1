// The progress gauge's percentage rules.
#include <gtest/gtest.h>

#include <string>

#include "app/prompts.h"

namespace {

// ---- gauge ----

struct PercentCase {
    uint32_t count;
    uint32_t total;
    int percent;
};

class GaugePercentTest : public ::testing::TestWithParam<PercentCase> {};

TEST_P(GaugePercentTest, FollowsTheRuleOfItsSize)
{
    const PercentCase& c = GetParam();
    EXPECT_EQ(gaugePercentage(c.count, c.total), c.percent) << c.count << " of " << c.total;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, GaugePercentTest,
    ::testing::Values(
        // 100 steps or fewer: the step's share first, so every step adds the same whole percent.
        PercentCase{1, 3, 33}, PercentCase{2, 3, 66}, PercentCase{3, 3, 99}, PercentCase{1, 40, 2},
        PercentCase{39, 40, 78}, PercentCase{40, 40, 80}, PercentCase{1, 1, 100}, PercentCase{100, 100, 100},
        PercentCase{7, 60, 7},
        // More than 100 steps: the share of the count.
        PercentCase{1, 150, 0}, PercentCase{2, 150, 1}, PercentCase{149, 150, 99}, PercentCase{150, 150, 100},
        PercentCase{1, 101, 0}, PercentCase{101, 101, 100},
        // A large transfer does not overflow on the way.
        PercentCase{3000000000u, 4000000000u, 75}, PercentCase{4000000000u, 4000000000u, 100},
        // No steps at all shows nothing.
        PercentCase{0, 0, 0}));

}  // namespace
