// The natural cubic spline solver: the straight line of two samples, three samples solved by
// hand, and curves through every sample with matching slopes and bends at the joins.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "effect/sword_effect.h"

namespace {

// Feeds short sample lists to SolveNaturalCubicSpline and checks the four coefficients it gives
// for each segment, constant term first. Solve packs the samples as 3-float points and hands the
// solver a buffer with one spare segment, filled with kUnwritten so that a write past the end
// shows. At evaluates one segment for t from 0 to 1, so the curve test needs only the samples and
// no solved numbers. The last test calls the solver directly with counts at and beyond its limits.
constexpr float kUnwritten = -777.0f;

// n + 1 values as the x components of 3-float points, with other values in y and z that the
// solver must not read.
std::vector<float> AsPoints(const std::vector<float>& xs) {
    std::vector<float> points;
    for (float x : xs) {
        points.insert(points.end(), {x, 1000.0f, -1000.0f});
    }
    return points;
}

std::vector<float> Solve(const std::vector<float>& xs) {
    const std::vector<float> points = AsPoints(xs);
    const int32_t n = static_cast<int32_t>(xs.size()) - 1;
    // Two samples give n = 1 and a buffer of 8 floats, of which the solver may fill only the first
    // 4.
    std::vector<float> coefficients(static_cast<size_t>(n) * 4 + 4, kUnwritten);
    SolveNaturalCubicSpline(n, coefficients.data(), points.data());
    return coefficients;
}

TEST(NaturalCubicSplineTest, TwoSamplesGiveTheStraightLine) {
    const std::vector<float> c = Solve({2.0f, -3.0f});
    EXPECT_FLOAT_EQ(c[0], 2.0f);
    EXPECT_FLOAT_EQ(c[1], -5.0f);
    EXPECT_NEAR(c[2], 0.0f, 1e-6f);
    EXPECT_NEAR(c[3], 0.0f, 1e-6f);
    EXPECT_EQ(c[4], kUnwritten) << "one segment only";
}

TEST(NaturalCubicSplineTest, ThreeSamplesMatchTheHandSolvedRecurrences) {
    // x = 0, 3, 1: gamma 1/2, 2/7, 7/12; delta 4.5, -3/7, -3.25; D = 4.25, 0.5, -3.25.
    const std::vector<float> c = Solve({0.0f, 3.0f, 1.0f});
    // The first segment ends at 0 + 4.25 + 0 - 1.25 = 3 with slope 4.25 - 3 x 1.25 = 0.5, the
    // second one's first two terms.
    const std::array<float, 8> expected = {0.0f, 4.25f, 0.0f, -1.25f, 3.0f, 0.5f, -3.75f, 1.25f};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(c[i], expected[i], 1e-5f) << "coefficient " << i;
    }
    EXPECT_EQ(c[8], kUnwritten);
}

float At(const std::vector<float>& c, size_t segment, float t) {
    const float* s = &c[segment * 4];
    return s[0] + s[1] * t + s[2] * t * t + s[3] * t * t * t;
}

TEST(NaturalCubicSplineTest, CurvesPassThroughEverySampleSmoothlyWithFlatEnds) {
    const std::vector<std::vector<float>> cases = {
        {1.0f, 4.0f, -2.0f, 0.5f, 0.5f, 7.0f, -3.0f},
        {0.0f, 0.0f, 0.0f},
        {-1.0f, 10.0f, -100.0f, 1000.0f},
    };
    for (const std::vector<float>& xs : cases) {
        const std::vector<float> c = Solve(xs);
        const size_t n = xs.size() - 1;
        for (size_t i = 0; i < n; ++i) {
            EXPECT_NEAR(At(c, i, 0.0f), xs[i], 1e-3f) << "segment " << i << " start";
            EXPECT_NEAR(At(c, i, 1.0f), xs[i + 1], 1e-3f) << "segment " << i << " end";
            if (i + 1 < n) {
                const float* s = &c[i * 4];
                const float* next = &c[(i + 1) * 4];
                // Slope and bend at t = 1 here must equal those at t = 0 of the next segment.
                EXPECT_NEAR(s[1] + 2 * s[2] + 3 * s[3], next[1], 1e-2f) << "slope at " << i + 1;
                EXPECT_NEAR(2 * s[2] + 6 * s[3], 2 * next[2], 1e-2f) << "bend at " << i + 1;
            }
        }
        EXPECT_NEAR(c[2], 0.0f, 1e-2f) << "no bend at the first sample";
        const float* last = &c[(n - 1) * 4];
        EXPECT_NEAR(2 * last[2] + 6 * last[3], 0.0f, 1e-2f) << "no bend at the last sample";
    }
}

TEST(NaturalCubicSplineTest, CountsOutsideOneTo999WriteNothing) {
    // There is room for n = 1000 as well, so accepting that count would write inside the buffer
    // and fail the check, not run off the end.
    std::vector<float> xs(1001, 1.0f);
    const std::vector<float> points = AsPoints(xs);
    std::vector<float> coefficients(4004, kUnwritten);
    for (int32_t n : {0, -1, 1000}) {
        SolveNaturalCubicSpline(n, coefficients.data(), points.data());
        EXPECT_EQ(coefficients[0], kUnwritten) << n;
    }
    // Segment 998 is the last, at floats 3992 to 3995; float 3996 must stay unwritten.
    SolveNaturalCubicSpline(999, coefficients.data(), points.data());
    EXPECT_FLOAT_EQ(coefficients[998 * 4], 1.0f);
    EXPECT_EQ(coefficients[999 * 4], kUnwritten);
}

}  // namespace
