/*
 * Compares the look-at view matrix, the look-at frame and the axis-angle quaternion with results
 * worked out by hand. The tables also hold degenerate input: an up vector that is zero or lies
 * along the view, and a target equal to the position. Matrices follow the row-vector convention,
 * with translation in the fourth row. Results go through Near, and each table row carries a text
 * that names the case when a check fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/math/matrix.h"
#include "scene/render/frame_helpers.h"

namespace {

using plat::math::Matrix;
using plat::math::Quat;
using plat::math::Vec3;

// The test is a negated <= and not a plain >, because a comparison with NaN is false: this way a
// NaN element counts as a mismatch.
bool Near(const Matrix& a, const Matrix& b, float tolerance = 1e-6f) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (!(std::fabs(a.m[r][c] - b.m[r][c]) <= tolerance)) {
                return false;
            }
        }
    }
    return true;
}

bool Finite(const Matrix& m) {
    for (const auto& row : m.m) {
        for (float v : row) {
            if (!std::isfinite(v)) {
                return false;
            }
        }
    }
    return true;
}

// Fills row by row without a bounds check, so a list may hold at most four rows of four. Elements
// left out keep the value a default Matrix has.
Matrix Rows(std::initializer_list<std::initializer_list<float>> rows) {
    Matrix m;
    int r = 0;
    for (const auto& row : rows) {
        int c = 0;
        for (float v : row) {
            m.m[r][c++] = v;
        }
        ++r;
    }
    return m;
}

TEST(FrameHelpersTest, LookAtMatrixCases) {
    const struct {
        const char* what;
        Vec3 eye, lookAt, up;
        bool built;
        Matrix expected;
    } cases[] = {
        {"straight ahead", {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, true, Matrix{}},
        {"up along the view falls back to (0,1,0)",
         {0, 0, 0},
         {0, 0, 5},
         {0, 0, 1},
         true,
         Matrix{}},
        {"zero up falls back too", {0, 0, 0}, {0, 0, 2}, {0, 0, 0}, true, Matrix{}},
        {"looking straight down falls back to (0,0,1)",
         {0, 0, 0},
         {0, -3, 0},
         {0, 1, 0},
         true,
         Rows({{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}})},
        {"look-at on the eye leaves the identity",
         {4, 5, 6},
         {4, 5, 6},
         {0, 1, 0},
         false,
         Matrix{}},
        {"eye moved back",
         {0, 0, -10},
         {0, 0, 0},
         {0, 1, 0},
         true,
         Rows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 10, 1}})},
    };
    for (const auto& c : cases) {
        Matrix m;
        // The call takes target, output, eye, up, which is not the order of the table's fields.
        // For the straight-down case the forward axis is (0,-1,0) and the substitute up is
        // (0,0,1), so right is (1,0,0); the axes stand in the columns.
        EXPECT_EQ(BuildLookAtMatrix(c.lookAt, m, c.eye, c.up), c.built) << c.what;
        EXPECT_TRUE(Near(m, c.expected)) << c.what;
    }
}

TEST(FrameHelpersTest, LookAtMatrixAgreesWithTheGeneralViewMatrix) {
    const Vec3 eye{3, 4, -7}, at{-2, 1, 5}, up{0, 1, 0};
    Matrix m;
    ASSERT_TRUE(BuildLookAtMatrix(at, m, eye, up));
    EXPECT_TRUE(Near(m, plat::math::MatrixLookAtLH(eye, at, up), 1e-5f));
}

TEST(FrameHelpersTest, LookAtFrameCases) {
    // A frame places an object in the world, so its axes are rows and the position is stored
    // unnegated. Facing +x, right is up cross forward = (0,1,0) x (1,0,0) = (0,0,-1), the first
    // expected row.
    const struct {
        const char* what;
        Vec3 position, target, up;
        Matrix expected;
    } cases[] = {
        {"facing +z",
         {1, 2, 3},
         {1, 2, 4},
         {0, 1, 0},
         Rows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}})},
        {"facing +x",
         {0, 0, 0},
         {5, 0, 0},
         {0, 1, 0},
         Rows({{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}})},
        // Degenerate input: no NaN, a usable frame.
        {"target on the position: identity rotation",
         {7, 8, 9},
         {7, 8, 9},
         {0, 1, 0},
         Rows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {7, 8, 9, 1}})},
        {"facing straight up: (0,0,1) stands in for up",
         {0, 0, 0},
         {0, 2, 0},
         {0, 1, 0},
         Rows({{-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}})},
    };
    for (const auto& c : cases) {
        // The nines make an element that the call fails to write show up as a mismatch, the last
        // column included.
        Matrix m = Rows({{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}});
        BuildLookAtFrame(c.target, m, c.position, c.up);
        EXPECT_TRUE(Finite(m)) << c.what;
        EXPECT_TRUE(Near(m, c.expected)) << c.what;
    }
}

TEST(FrameHelpersTest, QuaternionKeepsTheAxisLength) {
    Quat q;
    // The half angle is pi/2 with sine 1, so y is 2 * 1 = 2: the axis is not normalised first. The
    // cosine of a float pi/2 is not exactly zero, hence the tolerance on w.
    QuaternionFromAxisAngle(q, {0, 2, 0}, std::numbers::pi_v<float>);
    EXPECT_FLOAT_EQ(q.x, 0.0f);
    EXPECT_FLOAT_EQ(q.y, 2.0f);
    EXPECT_FLOAT_EQ(q.z, 0.0f);
    EXPECT_NEAR(q.w, 0.0f, 1e-7f);

    QuaternionFromAxisAngle(q, {1, 0, 0}, std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(q.x, std::sqrt(0.5f), 1e-7f);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-7f);
}

}  // namespace
