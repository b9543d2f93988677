#pragma once
// Screenshots: the back buffer with the title logo in its bottom-right corner, written as a
// baseline JPEG (quality 90, YCbCr) to SCREENSHOT/VelmorNNNN.JPG below the working folder.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace plat::gfx {
class IDevice;
}

inline constexpr int kScreenshotQuality = 90;
inline constexpr char kScreenshotFolder[] = "SCREENSHOT";

// The name the next screenshot in a folder takes: "Velmor" and the first number i (at least
// four digits) for which neither "Velmor<i>.jpg" nor "Velmor<i>.JPG" exists, upper-case. Empty
// when every number is taken.
std::string ChooseScreenshotName(const std::filesystem::path& folder);

// Writes the whole file or nothing: the bytes go to a side file that takes the name only once
// they are all on disk.
bool WriteWhole(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// The device's back buffer as 24-bit RGB rows, top down; false when it cannot be read.
bool ReadBackBufferRgb(plat::gfx::IDevice& device, std::vector<uint8_t>& rgb, uint32_t& width,
                       uint32_t& height);
