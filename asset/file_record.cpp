/*
 * Reads a record's bytes and works out its path by climbing the parent folders. The record stores
 * only its folder; the container that supplies readers is found through the root above.
 */
#include "asset/file_record.h"

#include "asset/data_container.h"
#include "asset/file_list.h"
#include "asset/readers.h"

namespace VelmorAsset {

File::File() = default;

File::File(std::string name, uint64_t offset, uint32_t length, uint32_t time)
    : m_name(std::move(name)), m_offset(offset), m_length(length), m_time(time) {}

File::~File() = default;

std::vector<uint8_t> File::Read(uint32_t n) {
    DataContainer* container = GetContainer();
    if (container == nullptr) {
        return {};
    }
    if (n == 0) {
        return container->CreateReader(this)->Read(0);
    }
    if (!m_keptReader) {
        m_keptReader = container->CreateReader(this);
    }
    std::vector<uint8_t> bytes = m_keptReader->Read(n);
    // Only an empty answer drops the reader; after a short one the next call still goes to the
    // same reader.
    if (bytes.empty()) {
        m_keptReader.reset();
    }
    return bytes;
}

std::string File::GetPath(bool includeRoot) const {
    if (m_dir == nullptr) {
        return m_name;
    }
    return m_dir->GetPath(includeRoot) + m_name;
}

DataContainer* File::GetContainer() const {
    for (const Dir* dir = m_dir; dir != nullptr; dir = dir->GetParent()) {
        if (dir->IsRoot()) {
            // The cast relies on IsRoot being true just for DirRoot.
            return static_cast<const DirRoot*>(dir)->GetContainer();
        }
    }
    return nullptr;
}

// A loose file is located by its source path, so its offset is 0.
SourceAssetFile::SourceAssetFile(std::string name, std::string sourcePath, uint32_t length,
                                 uint32_t time)
    : File(std::move(name), 0, length, time), m_sourcePath(std::move(sourcePath)) {}

}  // namespace VelmorAsset
