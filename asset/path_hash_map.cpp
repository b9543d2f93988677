#include "asset/path_hash_map.h"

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

PathHashMap::PathHashMap(size_t expectedCount) {
    unsigned bits = 4;
    while ((size_t{1} << bits) < expectedCount * 2) {
        ++bits;
    }
    m_slots.assign(size_t{1} << bits, Slot{0, nullptr});
    m_shift = 32 - bits;
}

size_t PathHashMap::SlotOf(uint32_t key) const {
    // The path hash is weak in its low bits; spread it before taking the top bits.
    return static_cast<size_t>((key * 2654435769u) >> m_shift);
}

void PathHashMap::Insert(uint32_t key, File* file) {
    const size_t mask = m_slots.size() - 1;
    size_t i = SlotOf(key);
    while (m_slots[i].file != nullptr) {
        i = (i + 1) & mask;
    }
    m_slots[i] = Slot{key, file};
}

File* PathHashMap::Find(uint32_t key, std::string_view path) const {
    const size_t mask = m_slots.size() - 1;
    File* found = nullptr;
    for (size_t i = SlotOf(key); m_slots[i].file != nullptr; i = (i + 1) & mask) {
        if (m_slots[i].key == key && PathNamesFile(path, *m_slots[i].file)) {
            found = m_slots[i].file;
        }
    }
    return found;
}

}  // namespace VelmorAsset
