/*
 * Pins down the conventions of the matrix, vector and viewport functions: row vectors on the left
 * of the matrix, left-handed axes, translation in the fourth row and depth running from 0 to 1.
 * Expected matrices are written out with Rows or built from the elementary rotations, whose signs
 * the first test fixes, and compared element by element through ExpectNear. Composed transforms
 * are mostly checked by where they send a chosen point. The product is held to a stricter
 * standard: it must match, bit for bit, a sum worked out in the test.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/math/matrix.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "tests/support/angles.h"

namespace plat::math {
namespace {

using velmor::test::kPi;

// The tolerance is absolute and applies to each element. A failure names row and column counted
// from one, so m[3][0] is reported as "element 41".
void ExpectNear(const Matrix& actual, const Matrix& expected, float tolerance = 1e-5f) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance)
                << "element " << r + 1 << c + 1;
        }
    }
}

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Fills the matrix row by row, so a call reads like the matrix on paper. It needs sixteen values,
// because the loop takes that many without looking at the list's end.
Matrix Rows(std::initializer_list<float> values) {
    Matrix m;
    auto it = values.begin();
    for (auto& row : m.m) {
        for (float& v : row) {
            v = *it++;
        }
    }
    return m;
}

// With row vectors, row i is the image of axis i, which makes the signs readable: the first row
// for z is (c, s, 0), so +x turns towards +y, and for y it is (c, 0, -s), so +x turns towards -z.
TEST(MatrixTest, ElementaryRotationsAreRowVectorLeftHanded) {
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    // The last two cases lean on the elementary rotations: an axis of length 5 gives
    // MatrixRotationY only if it is normalised first, and the quaternion must turn the same way as
    // the matrix.
    struct Case {
        const char* name;
        Matrix actual;
        Matrix expected;
    } cases[] = {
        {"x", MatrixRotationX(0.3f), Rows({1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1})},
        {"y", MatrixRotationY(0.3f), Rows({c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1})},
        {"z", MatrixRotationZ(0.3f), Rows({c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"axis y, not unit", MatrixRotationAxis({0, 5, 0}, 0.3f), MatrixRotationY(0.3f)},
        {"quaternion", MatrixRotationQuaternion(QuaternionRotationAxis({1, 0, 0}, 0.3f)),
         MatrixRotationX(0.3f)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ExpectNear(k.actual, k.expected);
    }
}

TEST(MatrixTest, ProductAppliesTheLeftTransformFirst) {
    const Matrix m = MatrixMultiply(MatrixTranslation(1, 0, 0), MatrixRotationY(kPi / 2));
    // (1,0,0) moves to (2,0,0), then the quarter turn about y takes +x to -z.
    ExpectNear(TransformCoord({1, 0, 0}, m), {0, 0, -2});
    // A normal is a direction, so the translation is left out and the length stays 1 instead of
    // becoming 2.
    ExpectNear(TransformNormal({1, 0, 0}, m), {0, 0, -1});
}

// The product adds each element's four terms in the order k = 0..3, as written out here, so
// that results stay the same to the bit (recorded frames are compared by their bytes). Values
// of every sign and magnitude, with denormals, infinities and zeros of both signs.
TEST(MatrixTest, ProductIsTheOrderedSumToTheBit) {
    uint32_t seed = 12345;
    // Unsigned arithmetic wraps in a defined way, so the fixed seed gives the same sequence on
    // each run and a reported round can be reproduced.
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    // 1e-40f lies below the smallest normal float, and -3.0e38f is close to the largest, so many
    // products with it overflow to infinity. Infinity times zero gives NaN.
    const float specials[] = {0.0f, -0.0f, 1e-40f, -3.0e38f, INFINITY, 1.0f, -1.0f, 0.1f};
    for (int round = 0; round < 2000; ++round) {
        Matrix a, b;
        for (Matrix* x : {&a, &b}) {
            for (auto& row : x->m) {
                for (float& v : row) {
                    const uint32_t r = next();
                    // About one value in sixteen is a special, picked by the next three bits. The
                    // others take the top 24 bits as a signed integer, which a float holds
                    // exactly, and divide by a power of two: r = 0x80000101 gives 1 / 2 = 0.5.
                    v = r % 16 == 0 ? specials[(r >> 4) % 8]
                                    : static_cast<float>(static_cast<int32_t>(r >> 8) - (1 << 23)) /
                                          static_cast<float>(1 << (r % 24));
                }
            }
        }
        const Matrix product = MatrixMultiply(a, b);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                // Volatile sends each partial sum through a float in memory, so the running sum
                // cannot stay in a wider register and the additions cannot be regrouped. Either
                // would change the rounding.
                volatile float sum = a.m[i][0] * b.m[0][j];
                sum = sum + a.m[i][1] * b.m[1][j];
                sum = sum + a.m[i][2] * b.m[2][j];
                sum = sum + a.m[i][3] * b.m[3][j];
                const float expected = sum;
                // NaNs may differ in sign and payload, so only being NaN is compared.
                if (std::isnan(expected)) {
                    EXPECT_TRUE(std::isnan(product.m[i][j]));
                } else {
                    // Comparing bits tells -0.0 from 0.0, which == would not. The assertion stops
                    // at the first difference instead of reporting up to 32000 of them.
                    ASSERT_EQ(std::bit_cast<uint32_t>(product.m[i][j]),
                              std::bit_cast<uint32_t>(expected))
                        << "round " << round << " element " << i << j;
                }
            }
        }
    }
}

TEST(MatrixTest, InverseUndoesAndSingularGivesNone) {
    const Matrix m = MatrixMultiply(
        MatrixMultiply(MatrixScaling(2, 3, 4), MatrixRotationYawPitchRoll(0.4f, -0.2f, 1.1f)),
        MatrixTranslation(5, -6, 7));
    float det = 0;
    const auto inv = MatrixInverse(m, &det);
    ASSERT_TRUE(inv.has_value());
    // Rotation and translation each have determinant 1, so the scaling alone decides: 2 * 3 * 4 =
    // 24.
    EXPECT_NEAR(det, 24.0f, 1e-3f);
    ExpectNear(MatrixMultiply(m, *inv), MatrixIdentity());

    // Starts at 1 so that the zero below proves the determinant is written even when no inverse is
    // returned.
    float singularDet = 1;
    EXPECT_FALSE(MatrixInverse(MatrixScaling(1, 0, 1), &singularDet).has_value());
    EXPECT_EQ(singularDet, 0.0f);
}

TEST(MatrixTest, TransposeSwapsRowsAndColumns) {
    const Matrix m = MatrixTranslation(1, 2, 3);
    const Matrix t = MatrixTranspose(m);
    EXPECT_EQ(t.m[0][3], 1);
    EXPECT_EQ(t.m[1][3], 2);
    EXPECT_EQ(t.m[2][3], 3);
    EXPECT_EQ(t.m[3][0], 0);
}

TEST(MatrixTest, YawPitchRollRollsThenPitchesThenYaws) {
    // The left factor acts first, so roll about z stands leftmost, although the function takes its
    // arguments as yaw, pitch, roll.
    const Matrix expected = MatrixMultiply(
        MatrixMultiply(MatrixRotationZ(0.7f), MatrixRotationX(-0.3f)), MatrixRotationY(1.2f));
    ExpectNear(MatrixRotationYawPitchRoll(1.2f, -0.3f, 0.7f), expected);
    ExpectNear(MatrixRotationQuaternion(QuaternionRotationYawPitchRoll(1.2f, -0.3f, 0.7f)),
               expected);
}

TEST(MatrixTest, LookAtPutsTheTargetOnThePositiveZAxis) {
    const Matrix view = MatrixLookAtLH({0, 1.5f, -3.0f}, {0, 0.7f, 0}, {0, 1, 0});
    const Vec3 target = TransformCoord({0, 0.7f, 0}, view);
    EXPECT_NEAR(target.x, 0, 1e-6f);
    EXPECT_NEAR(target.y, 0, 1e-6f);
    // The target is 0.8 below and 3 in front of the eye, so its depth is the distance between
    // them, about 3.105.
    EXPECT_NEAR(target.z, std::sqrt(0.8f * 0.8f + 9.0f), 1e-5f);
    // Camera right stays world right for a camera looking along +z.
    ExpectNear(TransformNormal({1, 0, 0}, view), {1, 0, 0});
}

TEST(MatrixTest, PerspectiveFovMapsNearAndFarToZeroAndOne) {
    const Matrix p = MatrixPerspectiveFovLH(kPi / 4, 1.25f, 0.1f, 400.0f);
    // The angle is the full vertical field of view, so its half sets the y scale, and x is divided
    // by the aspect ratio. The 1 in the third row copies view depth into w for the later division.
    const float yScale = 1.0f / std::tan(kPi / 8);
    ExpectNear(p, Rows({yScale / 1.25f, 0, 0, 0,   //
                        0, yScale, 0, 0,           //
                        0, 0, 400.0f / 399.9f, 1,  //
                        0, 0, -0.1f * 400.0f / 399.9f, 0}));
    EXPECT_NEAR(TransformCoord({0, 0, 0.1f}, p).z, 0.0f, 1e-5f);
    EXPECT_NEAR(TransformCoord({0, 0, 400.0f}, p).z, 1.0f, 1e-5f);
}

TEST(MatrixTest, OrthographicAndReflection) {
    const Matrix o = MatrixOrthoOffCenterLH(0, 1280, 0, 1024, 0.1f, 100.0f);
    ExpectNear(TransformCoord({0, 0, 0.1f}, o), {-1, -1, 0});
    ExpectNear(TransformCoord({1280, 1024, 100.0f}, o), {1, 1, 1});
    // This form takes a width and height centred on the origin, so the corner is at half of each.
    ExpectNear(TransformCoord({640, 512, 0.1f}, MatrixOrthoLH(1280, 1024, 0.1f, 100)), {1, 1, 0});

    const Matrix mirror = MatrixReflect({0, 2, 0, -2});  // the plane y = 1, not normalised
    // The plane has to be normalised first: 3 reflects about 1 to -1, whereas using (0, 2, 0, -2)
    // directly would give 3 - 2 * 4 * 2 = -13.
    ExpectNear(TransformCoord({1, 3, 3}, mirror), {1, -1, 3});
}

TEST(VectorTest, ProjectAndUnprojectThroughTheViewport) {
    const Viewport vp{0, 0, 1280, 1024, 0.0f, 1.0f};
    const Matrix proj = MatrixPerspectiveFovLH(kPi / 4, 1.25f, 0.1f, 400.0f);
    const Matrix view = MatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    const Matrix world = MatrixIdentity();

    // The look-at point lands in the middle of the screen.
    const Vec3 centre = Project({0, 0, 0}, vp, proj, view, world);
    EXPECT_NEAR(centre.x, 640.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 512.0f, 1e-3f);

    // A point at the top edge of the field of view reaches pixel row 0.
    const float top = 10.0f * std::tan(kPi / 8);
    const Vec3 edge = Project({0, top, 0}, vp, proj, view, world);
    EXPECT_NEAR(edge.y, 0.0f, 1e-2f);

    // Unproject needs the projected depth as well as x and y. This point is 15 units from the
    // camera, where depth is already about 0.994, so rounding costs more and the tolerance is
    // wider.
    const Vec3 back = Unproject(Project({3, -2, 5}, vp, proj, view, world), vp, proj, view, world);
    ExpectNear(back, {3, -2, 5}, 1e-3f);
}

TEST(VectorTest, NormalizeKeepsZeroAndTransformCoordSurvivesZeroW) {
    // A zero vector has no direction. It must come back as exactly zero, not as the NaN of 0 / 0.
    EXPECT_EQ(Normalize(Vec3{}), Vec3{});
    ExpectNear(Normalize(Vec3{3, 0, 4}), {0.6f, 0, 0.8f});
    Matrix noW;
    // For the origin, w is just this element, so a plain division by w would yield NaN or
    // infinity.
    noW.m[3][3] = 0;
    const Vec3 r = TransformCoord({0, 0, 0}, noW);
    EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z));
}

}  // namespace
}  // namespace plat::math
