#pragma once
// Angles in the float radians the math library and the world take.

#include <numbers>

namespace velmor::test {

inline constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace velmor::test
