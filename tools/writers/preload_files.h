#pragma once
// The smallest files with which the client's two preloads succeed, beyond the data tables and
// workbooks: the light, shadow and sphere-map textures, the projected shadows' meshes, the
// monster, wing, NPC and vehicle model lists (empty), the item model lists (empty), the cloak
// texture and emblem lists (one name each), the arrow and drop-item models, the kill-status
// table, the NPC and quest table with its text file in the given country's language, and the
// race action lists with their one pose. Paths are below the data folder. Effect files may be
// missing: an absent one counts as read.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/writers/sdata_writer.h"

namespace velmor::test {

using PreloadFile = std::pair<std::string, std::vector<uint8_t>>;

// The enciphered tables take the given data key and signature.
std::vector<PreloadFile> PreloadModelFiles(const std::string& countryCode = "USA",
                                           const SDataKey& key = kTestDataKey,
                                           std::string_view signature = kTestDataSignature);

}  // namespace velmor::test
