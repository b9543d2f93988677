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
    explicit PathHashMap(size_t expectedCount);

    void Insert(uint32_t key, File* file);
    // Of several files with this very path (any case), the one inserted last.
    File* Find(uint32_t key, std::string_view path) const;

private:
    struct Slot {
        uint32_t key;
        File* file;
    };

    size_t SlotOf(uint32_t key) const;

    std::vector<Slot> m_slots;
    unsigned m_shift;
};

// Whether `path` (relative to the root, either slash, any ASCII case) is the file's own path.
bool PathNamesFile(std::string_view path, const File& file);

}  // namespace VelmorAsset
