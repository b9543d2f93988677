#pragma once
// The plain opaque colours (0xAARRGGBB, as the devices take and read back texels) that drawing
// tests clear to, fill textures with and look for in pictures.

#include <cstdint>

namespace velmor::test {

inline constexpr uint32_t kBlack = 0xFF000000;
inline constexpr uint32_t kWhite = 0xFFFFFFFF;
inline constexpr uint32_t kRed = 0xFFFF0000;
inline constexpr uint32_t kGreen = 0xFF00FF00;
inline constexpr uint32_t kBlue = 0xFF0000FF;
inline constexpr uint32_t kYellow = 0xFFFFFF00;
inline constexpr uint32_t kGrey = 0xFF808080;
inline constexpr uint32_t kDarkGrey = 0xFF404040;

}  // namespace velmor::test
