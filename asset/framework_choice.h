#pragma once
// What the framework's configuration says about the assets: [framework] SAH, when the key is
// there (true: the archive, false: the data folder).

#include <optional>

namespace VelmorAsset {

std::optional<bool> FrameworkArchiveChoice();

}  // namespace VelmorAsset
