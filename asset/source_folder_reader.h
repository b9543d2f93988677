#pragma once
// Builds a container from a plain data folder: every file below it becomes a record that reads
// from its own path. Files named Thumbs.db are left out; folders whose names differ only in case
// are merged into one.

#include <memory>
#include <string>

#include "asset/data_container.h"

namespace VelmorAsset {

class SourceFolderReader {
public:
    // Folders nested deeper than this are refused (a link loop would otherwise never end).
    static constexpr int kMaxFolderDepth = 128;

    explicit SourceFolderReader(std::string basePath, std::string pattern = "*.*")
        : m_basePath(std::move(basePath)), m_pattern(std::move(pattern)) {}

    // Throws DataException 1008 for an empty base path, 1305 when a folder cannot be searched.
    std::unique_ptr<DataContainer> Open();

private:
    std::string m_basePath;
    std::string m_pattern;  // every entry matches "*.*", as on the system the data comes from
};

// Seconds since 1970 of a file's creation (its last change where the file system keeps no
// creation time), low 32 bits.
uint32_t FileTimeStamp(const std::string& path);

}  // namespace VelmorAsset
