/*
 * Keeps one mounted container and its table of read handles in file-level variables and serves
 * loaders from them. Mounting opens an archive or a folder, builds its path map and hands the
 * container to the scene hook; the open calls then find a file in it and ask it for a reader. That
 * reader goes into the handle table, whose number is returned in the type of a stream, or straight
 * into a CAssetFile. A DataException thrown while mounting or creating a reader is caught here and
 * becomes a report and a plain failure value.
 */
#include "asset/asset_access.h"

#include <climits>

#include "asset/asset_handle_table.h"
#include "asset/asset_hooks.h"
#include "asset/data_exception.h"
#include "asset/index_reader.h"
#include "asset/read_asset.h"
#include "asset/readers.h"
#include "asset/source_folder_reader.h"
#include "corelibs/qzcommon/command.h"
#include "corelibs/qzcommon/common.h"
#include "corelibs/qzcommon/file_problem.h"
#include "platform/core/hook_check.h"
#include "platform/core/path.h"

namespace {

std::unique_ptr<VelmorAsset::DataContainer> g_container;
std::unique_ptr<CAssetHandleTable> g_handles;
std::string g_mountError;

// Handle numbers travel in a FILE* and no stream lives in the first 64 KiB of the address space,
// so a small value that is not a held handle is never handed to the C library.
constexpr uintptr_t kNoStreamBelow = 0x10000;

std::FILE* HandleToStream(int handle) {
    return reinterpret_cast<std::FILE*>(static_cast<uintptr_t>(handle));
}

// The handle number a value carries, or 0.
int StreamToHandle(std::FILE* stream) {
    const auto value = reinterpret_cast<uintptr_t>(stream);
    // Larger values are refused before the cast, which would otherwise cut a 64-bit address down
    // to an unrelated handle number.
    return value > 0 && value <= INT_MAX ? static_cast<int>(value) : 0;
}

// A path that matches nothing on disk comes back unchanged, so a later open or message uses the
// name the caller gave.
std::string OnDisk(const std::string& path) {
    return plat::ResolveExistingPath(path).value_or(path);
}

}  // namespace

// An unset key gives nullopt rather than false, which leaves the default to the caller;
// MountDataArchive() takes the archive then.
std::optional<bool> ArchiveChoice() {
    const qzCommand& configuration = qzGetConfig();
    if (!configuration.IsLoaded() || !configuration.HasKey("SAH", "framework")) {
        return std::nullopt;
    }
    return qzGetConfigBool("framework", "SAH");
}

bool MountDataArchive() {
    return MountDataArchive(ArchiveChoice().value_or(true));
}

// The new container is built in a local variable and replaces the mounted one only after opening
// has succeeded, which is what keeps the current assets and handles in place when it fails.
bool MountDataArchive(bool useArchive) {
    const std::string path = useArchive ? std::string("data.sah") : OnDisk("data") + "/";
    std::unique_ptr<VelmorAsset::DataContainer> container;
    try {
        if (useArchive) {
            container = VelmorAsset::IndexReader().Open(path, false, false);
        } else {
            container = VelmorAsset::SourceFolderReader(path).Open();
        }
    } catch (const VelmorAsset::DataException& failure) {
        // The text stays until the next successful mount or an unmount clears it, or another
        // failure replaces it.
        g_mountError = path + ": " + failure.what();
        // Through the one file report, so that start-up can tell a missing archive from a
        // damaged one and name it.
        const bool absent = !plat::ResolveExistingPath(useArchive ? path : OnDisk("data"));
        if (absent) {
            qzReportMissingFile(useArchive ? path : std::string("data/"));
        } else {
            qzReportFileProblem(path, failure.what());
        }
        return false;
    }
    // The old handles read the old container: they go first.
    g_handles = std::make_unique<CAssetHandleTable>();
    g_container = std::move(container);
    // FindFile works without the map too, by walking the tree; building it here means the hook
    // receives a container that already has it.
    g_container->BuildHashMap();
    g_mountError.clear();
    if (GetAssetHooks().sceneAssetContainer) {
        GetAssetHooks().sceneAssetContainer(g_container.get());
    }
    return true;
}

const std::string& GetMountError() {
    return g_mountError;
}

void UnmountDataArchive() {
    // The scene engine lets go of the container before it goes.
    if (GetAssetHooks().sceneAssetContainer && g_container) {
        GetAssetHooks().sceneAssetContainer(nullptr);
    }
    g_handles.reset();
    g_container.reset();
    g_mountError.clear();
}

VelmorAsset::DataContainer* GetMountedContainer() {
    return g_container.get();
}

AssetHooks& GetAssetHooks() {
    // Never destroyed, like the other libraries' hooks.
    static auto* hooks = new AssetHooks;
    return *hooks;
}

void ResetAssetHooks() {
    GetAssetHooks() = AssetHooks{};
}

std::vector<std::string> UninstalledAssetHooks() {
    // The only member is a std::function, so the struct's size gives the number of hooks; a second
    // one stops the build here.
    static_assert(sizeof(AssetHooks) == 1 * sizeof(std::function<void()>),
                  "a new hook is named below too");
    return plat::HookCheck("asset.")
        .Check("sceneAssetContainer", GetAssetHooks().sceneAssetContainer)
        .Missing();
}

void ReleaseAssetReader(VelmorAsset::ReaderHolder& holder) {
    holder.reset();
}

std::FILE* AssetFOpen(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) {
        return nullptr;
    }
    const std::string how = mode;
    // The match is exact: "r" alone or "r+b" goes to the disk, not to the mounted assets.
    if (how == "rb" || how == "rt") {
        if (!g_container || !g_handles) {
            return nullptr;
        }
        VelmorAsset::File* file = g_container->FindFile(path);
        if (file == nullptr) {
            return nullptr;
        }
        try {
            // Handle numbers start at 1, so a successful open cannot look like the null of a
            // failed one.
            return HandleToStream(g_handles->AddReader(g_container->CreateReader(file)));
        } catch (const VelmorAsset::DataException& failure) {
            VelmorAsset::ReportAssetFailure(path, failure);
            return nullptr;
        }
    }
    // Modes starting with "r" need a file that exists, while "w" or "a" may name one that is yet
    // to be made.
    const std::string onDisk =
        how.starts_with("r") ? OnDisk(path) : plat::ResolvePathForCreate(path);
    return std::fopen(onDisk.c_str(), mode);
}

size_t AssetFRead(void* buffer, size_t size, size_t count, std::FILE* stream) {
    const int handle = StreamToHandle(stream);
    if (handle != 0 && g_handles) {
        if (VelmorAsset::Reader::Base* reader = g_handles->GetReader(handle)) {
            // The product must fit the 32-bit count passed on. With size 4, a count of 0x40000000
            // exceeds UINT32_MAX / 4 = 0x3FFFFFFF and is refused; the cast would have turned that
            // product into 0. Testing size first avoids a division by zero.
            if (size != 0 && count > UINT32_MAX / size) {
                return 0;
            }
            return VelmorAsset::ReadAsset(reader, buffer, static_cast<uint32_t>(size * count));
        }
    }
    // Reached by real streams, by null and by numbers the thread does not hold, such as a handle 3
    // it has already closed; values from 0x10000 up go on to fread.
    if (reinterpret_cast<uintptr_t>(stream) < kNoStreamBelow) {
        return 0;
    }
    return std::fread(buffer, size, count, stream);
}

int AssetFClose(std::FILE* stream) {
    const int handle = StreamToHandle(stream);
    // Closing handle 3 a second time finds nothing in the table and falls through to the -1 below.
    if (handle != 0 && g_handles && g_handles->RemoveHandle(handle)) {
        return 0;
    }
    if (reinterpret_cast<uintptr_t>(stream) < kNoStreamBelow) {
        return -1;
    }
    return std::fclose(stream);
}

CAssetFile::~CAssetFile() {
    Close();
}

bool CAssetFile::Open(const std::string& path) {
    // The earlier file is let go first, so a failed open leaves no file open rather than the old
    // one.
    Close();
    if (!g_container) {
        return false;
    }
    VelmorAsset::File* file = g_container->FindFile(path);
    if (file == nullptr) {
        return false;
    }
    try {
        m_reader = g_container->CreateReader(file);
    } catch (const VelmorAsset::DataException& failure) {
        VelmorAsset::ReportAssetFailure(path.c_str(), failure);
        return false;
    }
    return true;
}

bool CAssetFile::Read(void* buffer, uint32_t n) {
    if (!m_reader) {
        return false;
    }
    return VelmorAsset::ReadAsset(m_reader.get(), buffer, n) == n;
}

int32_t CAssetFile::Seek(int32_t offset) {
    if (!m_reader) {
        return -1;
    }
    // Going through uint32_t keeps the low 32 bits: a position of 3,000,000,000 would come back as
    // -1,294,967,296.
    return static_cast<int32_t>(
        static_cast<uint32_t>(m_reader->Seek(offset, VelmorAsset::Reader::kSeekStart)));
}

int32_t CAssetFile::SeekRelative(int32_t offset) {
    if (!m_reader) {
        return -1;
    }
    return static_cast<int32_t>(
        static_cast<uint32_t>(m_reader->Seek(offset, VelmorAsset::Reader::kSeekCurrent)));
}

void CAssetFile::Close() {
    m_reader.reset();
}

uint64_t CAssetFile::BytesLeft() const {
    if (!m_reader) {
        return 0;
    }
    const uint64_t length = m_reader->GetFile()->GetLength();
    const uint64_t position = m_reader->GetPosition();
    // With the position past the end, the unsigned subtraction would wrap to a huge count. Length
    // 100 at position 40 gives 60, at position 120 gives 0.
    return position < length ? length - position : 0;
}

bool ReadAssetText(const std::string& path, std::string& out, uint64_t maxBytes) {
    out.clear();
    CAssetFile file;
    if (!file.Open(path)) {
        return false;
    }
    const uint64_t size = file.BytesLeft();
    // The second limit matters when maxBytes is above UINT32_MAX: Read takes a 32-bit count, and
    // the cast below would cut a larger size.
    if (size > maxBytes || size > UINT32_MAX) {
        return false;
    }
    out.resize(static_cast<size_t>(size));
    // An empty file is a success with empty text and needs no read.
    if (!out.empty() && !file.Read(out.data(), static_cast<uint32_t>(out.size()))) {
        out.clear();
        return false;
    }
    return true;
}
