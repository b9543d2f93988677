#pragma once
// The path map of a container: open addressing over the 32-bit path hashes. Files whose hashes
// collide are all kept; a lookup compares the asked path with each candidate's own path, so a
// path never finds another file that merely shares its hash.

#include <cstdint>
#include <string_view>
#include <vector>

namespace VelmorAsset {

class File;

class PathHashMap {
public:
    struct Entry {
        uint32_t key;
        File* file;
    };

    // The files with their path hashes, in the order of the tree.
    explicit PathHashMap(std::vector<Entry> entries);

    // Of several files with this very path (any case), the one that came last.
    File* Find(uint32_t key, std::string_view path) const;

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    struct Slot {
        uint32_t key;
        uint32_t index;  // into m_files, kEmpty for a free slot
    };

    size_t SlotOf(uint32_t key) const;

    std::vector<Slot> m_slots;
    std::vector<File*> m_files;
    unsigned m_shift;
};

// Whether `path` (relative to the root, either slash, any ASCII case) is the file's own path.
bool PathNamesFile(std::string_view path, const File& file);

}  // namespace VelmorAsset
