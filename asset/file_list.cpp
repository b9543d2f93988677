/*
 * Keeps a tree of folders whose file records may stay undecoded in the index bytes until they are
 * needed. Lookups, additions and removals settle the list first, which turns a pending batch into
 * File objects under one global lock. A record's folder is set when it joins a list, so that it
 * can climb to its root, and is cleared when it leaves.
 */
#include "asset/file_list.h"

#include <algorithm>
#include <mutex>

#include "asset/index_records.h"
#include "asset/path_hash.h"

namespace VelmorAsset {
namespace {

// Decoding on first use is rare and short; one lock serves every list.
std::mutex g_decodeLock;

}  // namespace

FileList::~FileList() = default;

void FileList::SetIndexRecords(const uint8_t* records, uint32_t count, bool wideOffsets) {
    // These fields hold one pending batch, so an earlier one is decoded before they are
    // overwritten.
    Settle();
    m_records = records;
    m_wideOffsets = wideOffsets;
    // Stored last with release order, so a thread that sees a non-zero count in Settle also sees
    // the pointer and layout set above.
    m_pendingCount.store(count, std::memory_order_release);
}

void FileList::DecodeIndexRecords() const {
    std::lock_guard<std::mutex> hold(g_decodeLock);
    const uint32_t count = m_pendingCount.load(std::memory_order_relaxed);
    if (count == 0) {
        return;  // another thread was first
    }
    Dir* owner = const_cast<FileList*>(this)->Owner();
    // Built aside, so that a throw while decoding leaves m_files as it was and the batch still
    // pending.
    std::vector<std::unique_ptr<File>> decoded;
    decoded.reserve(count);
    const uint8_t* at = m_records;
    for (uint32_t i = 0; i < count; ++i) {
        decoded.push_back(DecodeIndexRecord(at, m_wideOffsets));
        decoded.back()->SetDir(owner);
    }
    if (m_files.empty()) {
        m_files = std::move(decoded);
    } else {
        m_files.reserve(m_files.size() + count);
        for (auto& file : decoded) {
            m_files.push_back(std::move(file));
        }
    }
    // Cleared last: Settle skips the lock once it reads zero, so the vector must be complete by
    // then.
    m_pendingCount.store(0, std::memory_order_release);
}

void FileList::AddFile(std::unique_ptr<File> file) {
    if (!file) {
        return;
    }
    Settle();
    file->SetDir(Owner());
    m_files.push_back(std::move(file));
}

File* FileList::FindFile(std::string_view name) const {
    Settle();
    for (const auto& file : m_files) {
        if (EqualsNoCaseAscii(file->Name(), name)) {
            return file.get();
        }
    }
    return nullptr;
}

// Callers settle the list and check the position first; the records after it move down by one.
std::unique_ptr<File> FileList::Unlink(size_t position) {
    std::unique_ptr<File> file = std::move(m_files[position]);
    m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(position));
    if (Owner() != nullptr) {
        file->SetDir(nullptr);
    }
    return file;
}

std::unique_ptr<File> FileList::RemoveFile(const File* file) {
    Settle();
    auto it = std::find_if(m_files.begin(), m_files.end(),
                           [file](const auto& held) { return held.get() == file; });
    if (file == nullptr || it == m_files.end()) {
        return nullptr;
    }
    return Unlink(static_cast<size_t>(it - m_files.begin()));
}

// Case matters here, unlike in FindFile: "FIRE.TGA" does not remove "fire.tga".
std::unique_ptr<File> FileList::RemoveFileByName(std::string_view name) {
    Settle();
    auto it = std::find_if(m_files.begin(), m_files.end(),
                           [name](const auto& held) { return held->Name() == name; });
    if (it == m_files.end()) {
        return nullptr;
    }
    return Unlink(static_cast<size_t>(it - m_files.begin()));
}

std::unique_ptr<File> FileList::RemoveAt(size_t position) {
    Settle();
    if (position >= m_files.size()) {
        return nullptr;
    }
    return Unlink(position);
}

Dir::Dir(std::string name) : m_name(std::move(name)) {}

Dir::~Dir() = default;

Dir* Dir::FindSubDir(std::string_view name) const {
    for (const auto& dir : m_subDirs) {
        if (EqualsNoCaseAscii(dir->m_name, name)) {
            return dir.get();
        }
    }
    return nullptr;
}

Dir* Dir::AddSubDir(std::unique_ptr<Dir> dir) {
    dir->m_parent = this;
    m_subDirs.push_back(std::move(dir));
    return m_subDirs.back().get();
}

// Climbs and prepends: for Fire inside Effect, "Fire/" becomes "Effect/Fire/", then
// "data/Effect/Fire/" if the root is wanted.
std::string Dir::GetPath(bool includeRoot) const {
    std::string path;
    for (const Dir* dir = this; dir != nullptr; dir = dir->m_parent) {
        if (dir->IsRoot() && !includeRoot) {
            break;
        }
        path.insert(0, dir->m_name + "/");
    }
    return path;
}

}  // namespace VelmorAsset
