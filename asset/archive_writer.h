#pragma once
// Writes archives: an index (<base>.sah, in the current layout with 64-bit offsets or the older
// one with 32-bit offsets) and the data file (<base>.saf) holding the files' bytes one after
// another. The writer beside the readers of this library; used by the packer (tools/pack), the
// tests, the fuzz seeds and the benchmarks.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace VelmorAsset {

class ArchiveWriter {
public:
    enum class Layout { Current, Older };

    explicit ArchiveWriter(Layout layout = Layout::Current, uint32_t readerVersion = 1);
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // Sends the data to a stream instead of keeping it in memory.
    void SetDataStream(std::ostream* out);

    // Appends the bytes to the data with a record for them at `path` ("Effect/fire.tga");
    // folders on the way are made.
    void AddFile(std::string_view path, std::string_view bytes, uint32_t time = 0);
    void AddFile(std::string_view path, const std::vector<uint8_t>& bytes, uint32_t time = 0);
    // Copies a disk file into the data; false when it cannot be read whole.
    bool AddFileFrom(std::string_view path, const std::string& sourcePath, uint32_t time = 0);
    // A record with the given offset and length and no data of its own.
    void AddRecord(std::string_view path, uint64_t offset, uint32_t length, uint32_t time = 0);
    // An empty folder.
    void AddFolder(std::string_view path);

    // The optional tail after the root folder: the extra list of records, then one value.
    void AddExtraRecord(std::string_view name, uint64_t offset, uint32_t length, uint32_t time = 0);
    void SetTailValue(uint32_t value);

    // The root's stored name (readers replace it by "data").
    void SetRootName(std::string name);

    std::vector<uint8_t> IndexBytes() const;
    const std::vector<uint8_t>& DataBytes() const { return m_data; }
    uint64_t DataSize() const { return m_dataSize; }

    // Writes <base>.sah and, when the data was kept in memory, <base>.saf.
    void WriteFiles(const std::string& basePath) const;

private:
    struct Record {
        std::string name;
        uint64_t offset;
        uint32_t length;
        uint32_t time;
    };
    struct Folder;

    Folder& FolderFor(std::string_view path, std::string_view* name);
    void WriteFolder(std::vector<uint8_t>& out, const Folder& folder) const;
    void WriteRecord(std::vector<uint8_t>& out, const Record& record) const;
    uint64_t AppendData(const void* bytes, size_t size);

    Layout m_layout;
    uint32_t m_readerVersion;
    std::unique_ptr<Folder> m_root;
    std::vector<Record> m_extra;
    bool m_writeTail = false;
    uint32_t m_tailValue = 0;
    std::ostream* m_dataStream = nullptr;
    std::vector<uint8_t> m_data;
    uint64_t m_dataSize = 0;
};

// Little-endian byte building of the index's fields, also for hand-made damaged files.
void PutU32(std::vector<uint8_t>& out, uint32_t value);
void PutU64(std::vector<uint8_t>& out, uint64_t value);
// A name field: its length counting the NUL, then the text and the NUL.
void PutName(std::vector<uint8_t>& out, std::string_view name);

}  // namespace VelmorAsset
