#pragma once
// A mounted set of assets: an archive (index file + data file) or a loose data folder, both as one
// tree under a root named "data". Files are found by path without regard to ASCII case and with
// either kind of slash.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "asset/data_read_ahead.h"
#include "asset/file_list.h"

namespace VelmorAsset {

class PathHashMap;
namespace Reader {
class Base;
}

// A reader handed out by OpenReader; empty when the file is absent.
using ReaderHolder = std::unique_ptr<Reader::Base>;

class DataContainer {
public:
    // Index layouts: 2 = current (64-bit offsets), 3 = older (32-bit offsets).
    static constexpr int kLayoutCurrent = 2;
    static constexpr int kLayoutOlder = 3;

    DataContainer();
    virtual ~DataContainer();
    DataContainer(const DataContainer&) = delete;
    DataContainer& operator=(const DataContainer&) = delete;

    DirRoot* GetRoot() const { return m_root.get(); }
    FileList* GetExtraList() const { return m_extraList.get(); }
    uint32_t GetTailValue() const { return m_tailValue; }
    const std::string& GetBasePath() const { return m_basePath; }
    int GetIndexLayout() const { return m_indexLayout; }
    uint32_t GetReaderVersion() const { return m_readerVersion; }
    bool IsArchive() const { return m_isArchive; }

    std::string GetIndexPath() const { return m_basePath + ".sah"; }
    std::string GetDataPath() const { return m_basePath + ".saf"; }

    // Builds (or rebuilds) the path map from the tree; until then lookups walk the tree.
    void BuildHashMap();
    // "data/Effect/fire.tga", "DATA\\effect\\FIRE.TGA" and "Effect/fire.tga" name one file.
    File* FindFile(std::string_view path) const;

    // A reader for a record of this container. Throws DataException for an archive of an unknown
    // reader version, or when the record's bytes do not lie inside the data file.
    std::unique_ptr<Reader::Base> CreateReader(File* file);
    // FindFile and CreateReader; empty when the file is absent. Throws like CreateReader.
    ReaderHolder OpenReader(std::string_view path);

    // The data file, opened once for every reader of the archive (they read with pread).
    // Throws DataException 1007 when it cannot be opened.
    int GetDataDescriptor();
    // Reads exactly `count` bytes at `offset` of the data file for a reader, through the
    // container's read-ahead; false when the file gives fewer. Throws like GetDataDescriptor.
    bool ReadData(uint64_t offset, uint8_t* buffer, uint64_t count);

    // Set by the openers.
    void SetArchivePath(const std::string& path);
    void SetRoot(std::unique_ptr<DirRoot> root) { m_root = std::move(root); }
    void SetExtraList(std::unique_ptr<FileList> list) { m_extraList = std::move(list); }
    void SetTailValue(uint32_t value) { m_tailValue = value; }
    void SetIndexLayout(int layout) { m_indexLayout = layout; }
    void SetReaderVersion(uint32_t version) { m_readerVersion = version; }
    void SetArchive(bool archive) { m_isArchive = archive; }
    // The index the archive was read from; its folders decode their records from it on use.
    void KeepIndexBytes(std::unique_ptr<uint8_t[]> bytes, size_t size) {
        m_indexBytes = std::move(bytes);
        m_indexSize = size;
    }
    std::span<const uint8_t> GetIndexBytes() const { return {m_indexBytes.get(), m_indexSize}; }

private:
    File* WalkTree(std::string_view path) const;

    // Declared first, so that it goes last.
    std::unique_ptr<uint8_t[]> m_indexBytes;
    size_t m_indexSize = 0;
    std::unique_ptr<DirRoot> m_root;
    std::unique_ptr<FileList> m_extraList;
    uint32_t m_tailValue = 0;
    std::string m_basePath;
    int m_indexLayout = kLayoutCurrent;
    uint32_t m_readerVersion = 1;
    bool m_isArchive = false;
    std::unique_ptr<PathHashMap> m_hashMap;

    std::mutex m_dataLock;                  // held while the data file is opened
    std::atomic<int> m_dataDescriptor{-1};  // set once, after m_dataSize
    uint64_t m_dataSize = 0;
    DataReadAhead m_readAhead;
};

// Strips a leading "data/" (any case, either slash) the way FindFile does.
std::string_view StripRootName(std::string_view path);

}  // namespace VelmorAsset
