#pragma once
// The path map of a container. Folders are keyed by the hash of their path below the root
// ("Effect/"), each folder's files by the hash of their names; a folder's name table is built on
// the first lookup in it, so that building the map costs one step per folder, not per file.
// Files whose hashes collide are all kept: a lookup compares the asked path with each candidate's
// own, so a path never finds another file that merely shares its hash.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace VelmorAsset {

class Dir;
class DirRoot;
class File;

class PathHashMap {
public:
    explicit PathHashMap(const DirRoot& root);
    ~PathHashMap();
    PathHashMap(const PathHashMap&) = delete;
    PathHashMap& operator=(const PathHashMap&) = delete;

    // `path` is relative to the root, with either slash and any ASCII case. Of several files with
    // this very path, the one that comes last in the tree (a folder's files, then its folders).
    File* Find(std::string_view path) const;

private:
    struct Slot {
        uint32_t key;
        uint32_t index;  // kEmpty for a free slot
    };
    class NameTable;
    // A lookup reads a folder's entry, then its name table: they share a cache line.
    struct Folder {
        const Dir* dir = nullptr;
        mutable std::atomic<const NameTable*> names{nullptr};  // built on the first lookup
    };

    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;

    const NameTable& Names(const Folder& folder) const;

    std::unique_ptr<Folder[]> m_folders;  // in tree order
    std::vector<Slot> m_slots;
    unsigned m_shift = 0;

    mutable std::mutex m_lock;
    mutable std::vector<std::unique_ptr<NameTable>> m_ownedNames;
};

// Whether `path` (relative to the root, either slash, any ASCII case) is the file's own path.
bool PathNamesFile(std::string_view path, const File& file);

}  // namespace VelmorAsset
