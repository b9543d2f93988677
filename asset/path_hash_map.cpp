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

}  // namespace

bool PathNamesFile(std::string_view path, const File& file) {
    std::string_view rest = path;
    if (!CutSuffix(rest, file.Name())) {
        return false;
    }
    for (const Dir* dir = file.GetDir(); dir != nullptr && !dir->IsRoot(); dir = dir->GetParent()) {
        if (rest.empty() || Fold(rest.back()) != '/') {
            return false;
        }
        rest.remove_suffix(1);
        if (!CutSuffix(rest, dir->GetName())) {
            return false;
        }
    }
    return rest.empty();
}

PathHashMap::PathHashMap(std::vector<Entry> entries) {
    unsigned bits = 4;
    while ((size_t{1} << bits) < entries.size() * 2) {
        ++bits;
    }
    m_slots.assign(size_t{1} << bits, Slot{0, kEmpty});
    m_shift = 32 - bits;
    m_files.reserve(entries.size());
    for (const Entry& entry : entries) {
        m_files.push_back(entry.file);
    }
    // The table is far larger than the caches: find a batch of home slots and fetch them
    // before inserting, so that the misses overlap instead of coming one after another.
    const size_t mask = m_slots.size() - 1;
    constexpr size_t kBatch = 16;
    size_t home[kBatch];
    for (size_t first = 0; first < entries.size(); first += kBatch) {
        const size_t count = std::min(kBatch, entries.size() - first);
        for (size_t i = 0; i < count; ++i) {
            home[i] = SlotOf(entries[first + i].key);
            __builtin_prefetch(&m_slots[home[i]], 1);
        }
        for (size_t i = 0; i < count; ++i) {
            size_t slot = home[i];
            while (m_slots[slot].index != kEmpty) {
                slot = (slot + 1) & mask;
            }
            m_slots[slot] = Slot{entries[first + i].key, static_cast<uint32_t>(first + i)};
        }
    }
}

size_t PathHashMap::SlotOf(uint32_t key) const {
    // Paths that differ in one digit give hashes in arithmetic steps; mix every bit into the
    // top bits before taking them.
    key ^= key >> 16;
    key *= 0x85EBCA6Bu;
    key ^= key >> 13;
    key *= 0xC2B2AE35u;
    key ^= key >> 16;
    return static_cast<size_t>(key >> m_shift);
}

File* PathHashMap::Find(uint32_t key, std::string_view path) const {
    const size_t mask = m_slots.size() - 1;
    File* found = nullptr;
    for (size_t i = SlotOf(key); m_slots[i].index != kEmpty; i = (i + 1) & mask) {
        if (m_slots[i].key == key && PathNamesFile(path, *m_files[m_slots[i].index])) {
            found = m_files[m_slots[i].index];
        }
    }
    return found;
}

}  // namespace VelmorAsset
