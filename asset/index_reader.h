#pragma once
// Opens an archive: reads the index file (<base>.sah) into a container whose records point into
// the data file (<base>.saf). Every fault of the index is a DataException; nothing is read past
// the index's end or past a 256-byte name.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "asset/data_container.h"
#include "asset/index_records.h"

namespace VelmorAsset {

class IndexReader {
public:
    // Folders nested deeper than this are refused.
    static constexpr int kMaxFolderDepth = 128;
    // A stored name counts its terminating NUL and may not be longer.
    static constexpr uint32_t kMaxNameLength = kMaxIndexNameLength;

    explicit IndexReader(bool refuseOlderLayout = false) : m_refuseOlderLayout(refuseOlderLayout) {}

    // `path` names the index or the data file ("data.sah" or "data.saf"). The extra list and the
    // tail value after the root folder are read only when asked for.
    std::unique_ptr<DataContainer> Open(const std::string& path, bool readExtraList,
                                        bool readTailValue);

    // The same over index bytes already in memory; `path` gives the container's base path.
    std::unique_ptr<DataContainer> Parse(std::span<const uint8_t> index, const std::string& path,
                                         bool readExtraList, bool readTailValue);

private:
    // `bytes` holds `size` bytes, still to be read from `descriptor` unless that is -1.
    std::unique_ptr<DataContainer> ParseOwned(std::unique_ptr<uint8_t[]> bytes, size_t size,
                                              int descriptor, const std::string& path,
                                              bool readExtraList, bool readTailValue);

    bool m_refuseOlderLayout;
};

}  // namespace VelmorAsset
