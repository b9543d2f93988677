#pragma once
// What the framework's configuration says about the assets: [framework] SAH, when the file was
// loaded and the key is there (true: the archive, false: the data folder).

#include <optional>

class qzCommand;

namespace VelmorAsset {

std::optional<bool> ArchiveChoice(qzCommand* configuration);

// The framework's configuration (qzConfig.cfg as the framework's start-up read it).
qzCommand* FrameworkConfiguration();

}  // namespace VelmorAsset
