#include "asset/framework_choice.h"

namespace VelmorAsset {

std::optional<bool> FrameworkArchiveChoice() {
    // The framework's configuration is not read yet: the archive is used.
    return std::nullopt;
}

}  // namespace VelmorAsset
