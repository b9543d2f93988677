/*
 * Reads the archive-or-folder choice from the framework's configuration, keeping "not set" apart
 * from false.
 */
#include "asset/framework_choice.h"

#include "corelibs/qzcommon/command.h"
#include "corelibs/qzcommon/common.h"

namespace VelmorAsset {

std::optional<bool> ArchiveChoice(qzCommand* configuration) {
    // The null test must come first, since the later ones dereference the pointer.
    if (configuration == nullptr || !configuration->IsLoaded() ||
        !configuration->HasKey("SAH", "framework")) {
        return std::nullopt;
    }
    qzCommand::qzSection section(*configuration, "framework");
    return qzCommand::qzSection::qzProxy(section, "SAH").GetBool();
}

qzCommand* FrameworkConfiguration() {
    return &qzGetConfig();
}

}  // namespace VelmorAsset
