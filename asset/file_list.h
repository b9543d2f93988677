#pragma once
// The tree of a container: FileList owns an ordered list of file records, Dir is a folder with
// child folders, DirRoot the root folder that knows its container.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "asset/file_record.h"

namespace VelmorAsset {

class FileList {
public:
    FileList() = default;
    virtual ~FileList();
    FileList(const FileList&) = delete;
    FileList& operator=(const FileList&) = delete;

    size_t GetCount() const {
        Settle();
        return m_files.size();
    }
    File* GetAt(size_t position) const {
        Settle();
        return m_files[position].get();
    }

    // Appends the record (a null one is ignored).
    void AddFile(std::unique_ptr<File> file);
    // The first record whose name equals `name` without regard to ASCII case, or null.
    File* FindFile(std::string_view name) const;

    // Unlinking hands the record back to the caller; null when nothing was unlinked.
    std::unique_ptr<File> RemoveFile(const File* file);
    // The first record whose name equals `name` exactly.
    std::unique_ptr<File> RemoveFileByName(std::string_view name);
    std::unique_ptr<File> RemoveAt(size_t position);

    void Reserve(size_t count) { m_files.reserve(count); }
    // Whether the list holds no record, without decoding records left in an index.
    bool IsEmpty() const {
        return m_pendingCount.load(std::memory_order_acquire) == 0 && m_files.empty();
    }

    // Hands the list `count` records still in an archive index's bytes, checked by the index
    // reader; they become records on the list's first use, so that mounting a large archive does
    // not build every record up front. The bytes must outlive the list (the container keeps them).
    void SetIndexRecords(const uint8_t* records, uint32_t count, bool wideOffsets);

protected:
    // The folder that holds records of this list; null for a flat list.
    virtual Dir* Owner() { return nullptr; }

private:
    std::unique_ptr<File> Unlink(size_t position);
    void Settle() const {
        if (m_pendingCount.load(std::memory_order_acquire) != 0) [[unlikely]] {
            DecodeIndexRecords();
        }
    }
    void DecodeIndexRecords() const;

    // Decoded on demand by readers that may run on several threads, hence mutable and atomic.
    mutable std::vector<std::unique_ptr<File>> m_files;
    const uint8_t* m_records = nullptr;
    bool m_wideOffsets = true;
    mutable std::atomic<uint32_t> m_pendingCount{0};
};

class Dir : public FileList {
public:
    explicit Dir(std::string name = std::string());
    ~Dir() override;

    virtual bool IsRoot() const { return false; }

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    Dir* GetParent() const { return m_parent; }

    size_t GetSubDirCount() const { return m_subDirs.size(); }
    Dir* GetSubDirAt(size_t position) const { return m_subDirs[position].get(); }
    // The first child whose name equals `name` without regard to ASCII case, or null.
    Dir* FindSubDir(std::string_view name) const;
    // Appends a child folder and makes this its parent; returns it.
    Dir* AddSubDir(std::unique_ptr<Dir> dir);
    void ReserveSubDirs(size_t count) { m_subDirs.reserve(count); }

    // The names from the root down to this folder, each followed by "/"; the root's own name
    // only when asked ("Effect/" or "data/Effect/").
    std::string GetPath(bool includeRoot) const;

protected:
    Dir* Owner() override { return this; }

private:
    std::string m_name;
    std::vector<std::unique_ptr<Dir>> m_subDirs;
    Dir* m_parent = nullptr;
};

class DirRoot : public Dir {
public:
    explicit DirRoot(DataContainer* container) : Dir("data"), m_container(container) {}

    bool IsRoot() const override { return true; }
    DataContainer* GetContainer() const { return m_container; }

private:
    DataContainer* m_container;
};

}  // namespace VelmorAsset
