#pragma once
// The game's mounted assets and the ways loaders read them: a reader from
// GetMountedContainer()->OpenReader, the stdio-like AssetFOpen / AssetFRead / AssetFClose, and
// CAssetFile. These are the loaders' boundary: a damaged or short data file is reported through
// the one file report (corelibs/qzcommon/file_problem.h) and becomes the loader's normal
// failure (false, null, no bytes), never a crash.
//
// The newly mounted container is handed to the scene engine through AssetHooks
// (asset/asset_hooks.h).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "asset/data_container.h"

// Mounts the assets: the archive "data.sah" + "data.saf" in the working folder, or the folder
// "data" when [framework] SAH of the framework's configuration is false. On success the new
// container replaces the mounted one together with the AssetFOpen handles. On failure nothing
// changes and GetMountError tells why, for the message box that ends start-up.
bool MountDataArchive();
// What the framework's configuration says about the assets: [framework] SAH when qzConfig.cfg was
// loaded and holds the key (true: the archive, false: the data folder), else nothing.
std::optional<bool> ArchiveChoice();
// The same with the choice made by the caller (true: the archive, false: the data folder).
bool MountDataArchive(bool useArchive);
const std::string& GetMountError();
// Drops the mounted container and every handle (the state before the first mount).
void UnmountDataArchive();

// The mounted container, or null.
VelmorAsset::DataContainer* GetMountedContainer();

// Destroys the held reader, if any.
void ReleaseAssetReader(VelmorAsset::ReaderHolder& holder);

// Mode "rb" or "rt" opens a file of the mounted assets and returns a handle number of the calling
// thread (1, 2, 3, ...) in the type of a stream; no line ends are converted. Any other mode opens
// the path on disk. Null when the file is absent or cannot be opened.
std::FILE* AssetFOpen(const char* path, const char* mode);
// For a handle, the number of bytes copied; for a stream, fread's count of whole items.
size_t AssetFRead(void* buffer, size_t size, size_t count, std::FILE* stream);
// 0 on success; -1 for a handle the calling thread does not hold; fclose's result for a stream.
int AssetFClose(std::FILE* stream);

// A read handle on one file of the mounted assets.
class CAssetFile {
public:
    CAssetFile() = default;
    ~CAssetFile();
    CAssetFile(const CAssetFile&) = delete;
    CAssetFile& operator=(const CAssetFile&) = delete;

    // False when nothing is mounted or the file is absent or cannot be read.
    bool Open(const std::string& path);
    // True only when all n bytes were read; the bytes that were there are copied either way.
    bool Read(void* buffer, uint32_t n);
    // The new position (low 32 bits); -1 without an open file.
    int32_t Seek(int32_t offset);
    int32_t SeekRelative(int32_t offset);
    void Close();

    bool IsOpen() const { return m_reader != nullptr; }
    // The bytes from the position to the end of the file (0 without an open file), so that
    // readers can check a count before they trust it.
    uint64_t BytesLeft() const;

private:
    std::unique_ptr<VelmorAsset::Reader::Base> m_reader;
};

// The whole file as text. False when it is absent, longer than maxBytes (nothing is allocated
// for it) or cannot be read whole; `out` is then empty.
bool ReadAssetText(const std::string& path, std::string& out, uint64_t maxBytes);
