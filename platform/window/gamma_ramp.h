#pragma once
// A gamma ramp: 256 16-bit entries per colour channel; 0 black, 65535 full intensity.

#include <array>
#include <cstdint>

namespace plat {

struct GammaRamp {
    std::array<uint16_t, 256> red{}, green{}, blue{};
    friend bool operator==(const GammaRamp&, const GammaRamp&) = default;
};

// Entry i is i * 257: the ramp that changes nothing.
GammaRamp IdentityGammaRamp();

}  // namespace plat
