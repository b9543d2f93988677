#pragma once
// Points and directions compared coordinate by coordinate within a tolerance.

#include <gtest/gtest.h>

#include "platform/math/vector.h"

namespace velmor::test {

inline void ExpectNear(const plat::math::Vec3& actual, const plat::math::Vec3& expected,
                       float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
// As above; `what` names the point in a failure.
inline void ExpectNear(const plat::math::Vec3& actual, const plat::math::Vec3& expected,
                       const char* what, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace velmor::test
