#include "asset/path_hash_map.h"

#include <algorithm>

#include "asset/file_list.h"
#include "asset/path_hash.h"

namespace VelmorAsset {
namespace {

inline char Fold(char c) {
    return c == '\\' ? '/' : LowerAscii(c);
}

// Compares the end of `rest` with `name` and cuts it off when it matches.
bool CutSuffix(std::string_view& rest, std::string_view name) {
    if (rest.size() < name.size()) {
        return false;
    }
    const size_t start = rest.size() - name.size();
    for (size_t i = 0; i < name.size(); ++i) {
        if (Fold(rest[start + i]) != Fold(name[i])) {
            return false;
        }
    }
    rest.remove_suffix(name.size());
    return true;
}

// Whether `prefix` ("Effect/Shader/", "" for the root) is the folder's own path below the root.
bool PrefixNamesDir(std::string_view prefix, const Dir& dir) {
    for (const Dir* at = &dir; at != nullptr && !at->IsRoot(); at = at->GetParent()) {
        if (prefix.empty() || Fold(prefix.back()) != '/') {
            return false;
        }
        prefix.remove_suffix(1);
        if (!CutSuffix(prefix, at->GetName())) {
            return false;
        }
    }
    return prefix.empty();
}

bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i])) {
            return false;
        }
    }
    return true;
}

unsigned BitsFor(size_t count) {
    unsigned bits = 2;
    while ((size_t{1} << bits) < count * 2) {
        ++bits;
    }
    return bits;
}

// Paths that differ in one digit give hashes in arithmetic steps; mix every bit into the top bits
// before taking them.
size_t SlotOf(uint32_t key, unsigned shift) {
    key ^= key >> 16;
    key *= 0x85EBCA6Bu;
    key ^= key >> 13;
    key *= 0xC2B2AE35u;
    key ^= key >> 16;
    return static_cast<size_t>(key >> shift);
}

// 33 to the power e, in the hash's unsigned 32-bit arithmetic.
uint32_t Pow33(size_t e) {
    uint32_t result = 1;
    uint32_t base = 33;
    while (e != 0) {
        if ((e & 1) != 0) {
            result *= base;
        }
        base *= base;
        e >>= 1;
    }
    return result;
}

void AddFolders(const Dir& dir, uint32_t key, std::vector<const Dir*>& dirs,
                std::vector<uint32_t>& keys) {
    dirs.push_back(&dir);
    keys.push_back(key);
    for (size_t i = 0; i < dir.GetSubDirCount(); ++i) {
        const Dir& child = *dir.GetSubDirAt(i);
        AddFolders(child, HashAssetPathStep(HashAssetPathContinue(key, child.GetName()), '/'), dirs,
                   keys);
    }
}

}  // namespace

// A folder's files by the hash of their names alone (HashAssetPath's steps from 0), so that a
// path's hash is its folder's key times a power of 33 plus its name's. Slots hold the files
// themselves: a lookup goes from its slot straight to the file.
class PathHashMap::NameTable {
public:
    explicit NameTable(const Dir& dir) {
        const size_t count = dir.GetCount();
        const unsigned bits = BitsFor(count);
        m_shift = 32 - bits;
        m_slots.assign(size_t{1} << bits, FileSlot{});
        const size_t mask = m_slots.size() - 1;
        for (size_t i = 0; i < count; ++i) {
            File* file = dir.GetAt(i);
            const uint32_t key = HashAssetPathContinue(0, file->Name());
            size_t slot = SlotOf(key, m_shift);
            while (m_slots[slot].file != nullptr) {
                slot = (slot + 1) & mask;
            }
            m_slots[slot] = FileSlot{key, static_cast<uint32_t>(i), file};
        }
    }

    // The last file with this name (any case), or null.
    File* Find(uint32_t key, std::string_view name) const {
        const size_t mask = m_slots.size() - 1;
        const FileSlot* last = nullptr;
        for (size_t i = SlotOf(key, m_shift); m_slots[i].file != nullptr; i = (i + 1) & mask) {
            const FileSlot& at = m_slots[i];
            if (at.key == key && (last == nullptr || at.position > last->position) &&
                NamesEqual(name, at.file->Name())) {
                last = &at;
            }
        }
        return last == nullptr ? nullptr : last->file;
    }

private:
    struct FileSlot {
        uint32_t key = 0;
        uint32_t position = 0;  // in the folder
        File* file = nullptr;   // null for a free slot
    };

    std::vector<FileSlot> m_slots;
    unsigned m_shift = 0;
};

PathHashMap::PathHashMap(const DirRoot& root) {
    std::vector<const Dir*> dirs;
    std::vector<uint32_t> keys;
    AddFolders(root, kAssetPathHashSeed, dirs, keys);
    const unsigned bits = BitsFor(dirs.size());
    m_shift = 32 - bits;
    m_slots.assign(size_t{1} << bits, Slot{0, kEmpty});
    m_folders = std::make_unique<Folder[]>(dirs.size());
    const size_t mask = m_slots.size() - 1;
    for (size_t i = 0; i < dirs.size(); ++i) {
        m_folders[i].dir = dirs[i];
        size_t slot = SlotOf(keys[i], m_shift);
        while (m_slots[slot].index != kEmpty) {
            slot = (slot + 1) & mask;
        }
        m_slots[slot] = Slot{keys[i], static_cast<uint32_t>(i)};
    }
}

PathHashMap::~PathHashMap() = default;

const PathHashMap::NameTable& PathHashMap::Names(const Folder& folder) const {
    if (const NameTable* names = folder.names.load(std::memory_order_acquire)) {
        return *names;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    if (const NameTable* names = folder.names.load(std::memory_order_relaxed)) {
        return *names;
    }
    m_ownedNames.push_back(std::make_unique<NameTable>(*folder.dir));
    folder.names.store(m_ownedNames.back().get(), std::memory_order_release);
    return *m_ownedNames.back();
}

File* PathHashMap::Find(std::string_view path) const {
    // One pass gives the path's hash and that of each prefix ending in a slash.
    struct Split {
        size_t at;
        uint32_t key;
    };
    constexpr size_t kKeptSplits = 32;
    Split splits[kKeptSplits];
    size_t slashes = 0;
    uint32_t full = kAssetPathHashSeed;
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = Fold(path[i]);
        full = HashAssetPathStep(full, c);
        if (c == '/') {
            if (slashes < kKeptSplits) {
                splits[slashes] = Split{i + 1, full};
            }
            ++slashes;
        }
    }
    // A path splits into a folder's path and a name after any of its slashes (a stored name may
    // hold one) or before its first byte; each split that names a folder is looked up in it.
    File* found = nullptr;
    int64_t foundFolder = -1;
    const size_t mask = m_slots.size() - 1;
    auto trySplit = [&](size_t split, uint32_t prefixKey) {
        // Most splits name no folder: the name's key is worked out only for one that does.
        uint32_t nameKey = 0;
        bool keyed = false;
        for (size_t i = SlotOf(prefixKey, m_shift); m_slots[i].index != kEmpty;
             i = (i + 1) & mask) {
            const uint32_t folder = m_slots[i].index;
            if (m_slots[i].key != prefixKey || folder <= foundFolder) {
                continue;
            }
            const Folder& entry = m_folders[folder];
            // A folder without files (the root of most archives) needs no name table.
            if (entry.dir->IsEmpty() || !PrefixNamesDir(path.substr(0, split), *entry.dir)) {
                continue;
            }
            if (!keyed) {
                nameKey = full - prefixKey * Pow33(path.size() - split);
                keyed = true;
            }
            if (File* file = Names(entry).Find(nameKey, path.substr(split))) {
                found = file;
                foundFolder = folder;
            }
        }
    };
    trySplit(0, kAssetPathHashSeed);
    if (slashes <= kKeptSplits) {
        for (size_t s = 0; s < slashes; ++s) {
            trySplit(splits[s].at, splits[s].key);
        }
        return found;
    }
    uint32_t prefixKey = kAssetPathHashSeed;
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = Fold(path[i]);
        prefixKey = HashAssetPathStep(prefixKey, c);
        if (c == '/') {
            trySplit(i + 1, prefixKey);
        }
    }
    return found;
}

bool PathNamesFile(std::string_view path, const File& file) {
    std::string_view rest = path;
    if (!CutSuffix(rest, file.Name())) {
        return false;
    }
    const Dir* dir = file.GetDir();
    if (dir == nullptr) {
        return rest.empty();
    }
    return PrefixNamesDir(rest, *dir);
}

}  // namespace VelmorAsset
