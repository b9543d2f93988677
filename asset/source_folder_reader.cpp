/*
 * Walks a folder on disk and rebuilds it as a tree of folder and file records, under a container
 * marked as not being an archive. Open turns backslashes into slashes and starts Scan at depth 0;
 * Scan lists one folder through ListFolder, adds a record for a file and calls itself for a
 * subfolder, so the tree fills depth first in name order. File contents are not read here, only
 * names, sizes and times. A folder that cannot be searched ends the whole scan with a
 * DataException.
 */
#include "asset/source_folder_reader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "asset/data_exception.h"
#include "asset/path_hash.h"

namespace VelmorAsset {
namespace {

// The GNU form of strerror_r returns the text to use, which need not lie in the buffer, so its
// result is what counts.
std::string SystemText(int error) {
    char text[256] = {};
    return strerror_r(error, text, sizeof(text));
}

bool EndsInSlash(const std::string& path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

struct Entry {
    std::string name;
    bool folder;
    uint64_t size;
    uint32_t time;
};

uint32_t TimeOf(int folder, const char* name) {
    struct statx info {};
    // Flags of 0 follow links, so a link gets its target's time. A failed call gives 0 instead of
    // an error.
    if (statx(folder, name, 0, STATX_BTIME | STATX_MTIME, &info) != 0) {
        return 0;
    }
    const int64_t seconds =
        (info.stx_mask & STATX_BTIME) ? info.stx_btime.tv_sec : info.stx_mtime.tv_sec;
    return static_cast<uint32_t>(seconds);
}

// The entries of one folder, sorted by name so that a scan does not depend on the file system.
std::vector<Entry> ListFolder(const std::string& path, const std::string& pattern) {
    DIR* handle = opendir(path.c_str());
    if (handle == nullptr) {
        const std::string query = path + (EndsInSlash(path) ? "" : "/") + pattern;
        throw DataException(kErrScanOpen,
                            "Error opening " + query + "\nInfo: " + SystemText(errno));
    }
    std::vector<Entry> entries;
    const int folder = dirfd(handle);
    for (;;) {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end,
        // so errno is cleared before each call to tell them apart.
        errno = 0;
        const dirent* entry = readdir(handle);
        if (entry == nullptr) {
            // Saved before closedir, which may overwrite errno.
            const int error = errno;
            if (error != 0) {
                closedir(handle);
                throw DataException(kErrScanNext, SystemText(error));
            }
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat info {};
        // Links are followed; a dangling one has nothing to read and is left out.
        if (fstatat(folder, name.c_str(), &info, 0) != 0) {
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            entries.push_back({name, true, 0, 0});
        } else if (S_ISREG(info.st_mode)) {
            entries.push_back(
                {name, false, static_cast<uint64_t>(info.st_size), TimeOf(folder, name.c_str())});
        }
    }
    closedir(handle);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

// The pattern filters nothing; it is passed down for the error text alone.
void Scan(const std::string& path, const std::string& pattern, Dir& dir, int depth) {
    // The base folder is depth 0, so a folder 128 levels below it is still read and one at 129
    // throws.
    if (depth > SourceFolderReader::kMaxFolderDepth) {
        throw DataException(kErrScanNext, "Folders below " + path + " are nested deeper than " +
                                              std::to_string(SourceFolderReader::kMaxFolderDepth) +
                                              " levels");
    }
    const std::string prefix = path + (EndsInSlash(path) ? "" : "/");
    for (const Entry& entry : ListFolder(path, pattern)) {
        if (entry.folder) {
            // With Map and map side by side, Map sorts first and names the Dir; the files of map
            // then join it.
            Dir* child = dir.FindSubDir(entry.name);
            if (child == nullptr) {
                child = dir.AddSubDir(std::make_unique<Dir>(entry.name));
            }
            Scan(prefix + entry.name, pattern, *child, depth + 1);
        } else if (!EqualsNoCaseAscii(entry.name, "thumbs.db")) {
            dir.AddFile(std::make_unique<SourceAssetFile>(
                entry.name, prefix + entry.name, static_cast<uint32_t>(entry.size), entry.time));
        }
    }
}

}  // namespace

uint32_t FileTimeStamp(const std::string& path) {
    return TimeOf(AT_FDCWD, path.c_str());
}

std::unique_ptr<DataContainer> SourceFolderReader::Open() {
    if (m_basePath.empty()) {
        throw DataException(kErrSourcePathEmpty, "Path is empty");
    }
    auto container = std::make_unique<DataContainer>();
    container->SetIndexLayout(DataContainer::kLayoutCurrent);
    container->SetReaderVersion(1);
    container->SetArchive(false);
    container->SetExtraList(std::make_unique<FileList>());
    auto root = std::make_unique<DirRoot>(container.get());
    std::string base = m_basePath;
    std::replace(base.begin(), base.end(), '\\', '/');  // ".\\data\\" is "./data/" here
    Scan(base, m_pattern, *root, 0);
    root->SetName("data");
    container->SetRoot(std::move(root));
    return container;
}

}  // namespace VelmorAsset
