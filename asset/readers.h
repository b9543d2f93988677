#pragma once
// Readers deliver the bytes of one file record, each with its own read position: PlainConcated
// reads a slice of an archive's data file, Reader::File a loose file of a data folder.

#include <cstdint>
#include <string>
#include <vector>

namespace VelmorAsset {

class DataContainer;
class File;

namespace Reader {

// Seek origins.
enum : int { kSeekStart = 0, kSeekCurrent = 1, kSeekEnd = 2 };

class Base {
public:
    explicit Base(const VelmorAsset::File* file) : m_file(file) {}
    virtual ~Base() = default;
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;

    // The next n bytes, fewer at the end of the file; n = 0 reads up to the end. A position at or
    // past the end reads nothing. Throws DataException 1103 when the disk gives fewer bytes.
    std::vector<uint8_t> Read(uint32_t n);
    // The same into a caller's buffer of at least n bytes (n = 0 reads nothing); the byte count.
    uint32_t ReadInto(void* buffer, uint32_t n);

    // Moves the position (origin 0 start, 1 current, 2 end) and returns it. A target before the
    // file's start leaves the position where it was; one past the end is kept and reads nothing.
    // Throws DataException 1666 for another origin.
    uint64_t Seek(int64_t offset, int origin);

    uint64_t GetPosition() const { return m_position; }
    const VelmorAsset::File* GetFile() const { return m_file; }

    // A descriptor of the file's underlying disk file for reads placed at GetDiskOffset(), owned
    // by the caller; -1 when it cannot be opened.
    virtual int OpenOverlapped() const = 0;
    // Where the file's first byte lies in that disk file.
    virtual uint64_t GetDiskOffset() const = 0;

protected:
    // Reads exactly `count` bytes at the position into `buffer`; throws 1103 when fewer arrive.
    virtual void ReadAt(uint64_t position, uint8_t* buffer, uint64_t count) = 0;
    // Called when a read ends exactly at the end of the file.
    virtual void ReachedEnd() {}

    uint64_t m_position = 0;
    const VelmorAsset::File* m_file;

private:
    uint64_t CountFor(uint32_t n) const;
};

// A record of an archive: reads from the container's data file at the record's offset.
class PlainConcated : public Base {
public:
    PlainConcated(const VelmorAsset::File* file, DataContainer* container);

    int OpenOverlapped() const override;
    uint64_t GetDiskOffset() const override;

protected:
    void ReadAt(uint64_t position, uint8_t* buffer, uint64_t count) override;

private:
    DataContainer* m_container;
};

// A loose file of a data folder, read from its source path with a descriptor of its own that is
// opened on the first read and closed when a read reaches the end.
class File : public Base {
public:
    File(const VelmorAsset::File* file, std::string sourcePath);
    ~File() override;

    int OpenOverlapped() const override;
    uint64_t GetDiskOffset() const override { return 0; }

protected:
    void ReadAt(uint64_t position, uint8_t* buffer, uint64_t count) override;
    void ReachedEnd() override;

private:
    std::string m_sourcePath;
    int m_descriptor = -1;
};

// Reads exactly `count` bytes at `offset` of a descriptor, going on after short reads; false when
// the file ends first or the disk fails.
bool ReadFully(int descriptor, uint64_t offset, uint8_t* buffer, uint64_t count);
// "Error opening file '<path>'! (<system text>)" as DataException 1007.
[[noreturn]] void ThrowOpenError(const std::string& path, int error);

}  // namespace Reader
}  // namespace VelmorAsset
