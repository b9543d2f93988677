#include "app/sound/sound_file.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "asset/asset_access.h"
#include "asset/file_record.h"
#include "asset/readers.h"

namespace {

// A file of the mounted assets. CAssetFile seeks with 32-bit offsets; the position is kept here
// in 64 bits so that a huge chunk size moves past the end instead of wrapping round.
class AssetSoundFile final : public ISoundFile {
public:
    bool Open(const std::string& path) {
        VelmorAsset::DataContainer* container = GetMountedContainer();
        const VelmorAsset::File* record = container ? container->FindFile(path) : nullptr;
        if (!record || !m_file.Open(path)) {
            return false;
        }
        m_size = record->GetLength();
        return true;
    }

    uint32_t Read(void* buffer, uint32_t n) override {
        const uint64_t left = m_position < m_size ? m_size - m_position : 0;
        if (left == 0 || n == 0) {
            return 0;
        }
        const auto count = static_cast<uint32_t>(std::min<uint64_t>(n, left));
        const bool complete = m_file.Read(buffer, n);
        m_position += count;
        // A read that should have been whole but was not failed on the disk: how much came is
        // not known, so none of it counts.
        return complete || count < n ? count : 0;
    }

    int64_t Seek(uint64_t offset) override {
        const uint64_t limit = std::numeric_limits<int32_t>::max();
        if (m_file.Seek(static_cast<int32_t>(std::min({offset, m_size, limit}))) < 0) {
            return -1;
        }
        m_position = offset;
        return static_cast<int64_t>(m_position);
    }

    int64_t SeekRelative(int64_t offset) override {
        if (offset < 0 && static_cast<uint64_t>(-offset) > m_position) {
            return -1;
        }
        return Seek(m_position + static_cast<uint64_t>(offset));
    }

    uint64_t Size() const override { return m_size; }

private:
    CAssetFile m_file;
    uint64_t m_size = 0;
    uint64_t m_position = 0;
};

SoundFileOpener& InstalledOpener() {
    static SoundFileOpener opener;
    return opener;
}

}  // namespace

std::unique_ptr<ISoundFile> OpenSoundFile(const std::string& path) {
    if (const SoundFileOpener& opener = InstalledOpener()) {
        return opener(path);
    }
    return OpenAssetSoundFile(path);
}

std::unique_ptr<ISoundFile> OpenAssetSoundFile(const std::string& path) {
    auto file = std::make_unique<AssetSoundFile>();
    if (!file->Open(path)) {
        return nullptr;
    }
    return file;
}

void SetSoundFileOpener(SoundFileOpener opener) {
    InstalledOpener() = std::move(opener);
}
