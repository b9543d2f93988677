#pragma once
// Helpers of the asset tests: write an archive into a temporary folder and open it.

#include <memory>
#include <string>
#include <vector>

#include "asset/archive_writer.h"
#include "asset/data_container.h"
#include "asset/index_reader.h"
#include "tests/support/temp_dir.h"

namespace velmor::test {

// Writes <dir>/data.sah + data.saf and opens them with the hash map built.
inline std::unique_ptr<VelmorAsset::DataContainer> OpenWritten(
    const TempDir& dir, const VelmorAsset::ArchiveWriter& writer) {
    writer.WriteFiles(dir / "data");
    auto container = VelmorAsset::IndexReader().Open(dir / "data.sah", false, false);
    container->BuildHashMap();
    return container;
}

inline std::string AsText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace velmor::test
