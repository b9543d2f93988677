#pragma once
// A file held wholly in memory: loaded from a file, built by writes, or set over a buffer the
// caller supplies. Reads never pass the end of the data and the position stays within it.

#include "corelibs/qzcommon/file.h"
#include "corelibs/qzcommon/malloc_buffer.h"

class qzMemFile : public qzFile {
public:
    qzMemFile() = default;
    ~qzMemFile() override;

    const qzRTTI& GetRTTI() const override;
    // Frees the data when this object owns it.
    void CloseIfOwned() override;

    // Reads a whole file into memory; a path that is no existing file gives an empty memory
    // file (true).
    bool Open(const std::string& path, uint32_t flags) override;
    // Writes the whole data to a file opened with flags (write, binary by default).
    bool Save(const std::string& path) override;
    bool Save(const std::string& path, uint32_t flags);
    // Forgets the path; the data stays.
    void Close() override;

    // Sets the file over a buffer: position at the start, capacity = size. An owned buffer must
    // come from malloc and is freed by this object; one that is not owned is never written to
    // past its size nor freed (a write that grows it moves the data to a buffer of our own).
    void Attach(void* data, size_t size, bool owned);
    void Attach(qzMallocBuffer data, size_t size);

    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    // Takes the bytes up to the next LF (or the end); the line loses the LF and a CR right
    // before it. Returns the bytes taken plus one, or 0 when nothing is left.
    size_t ReadLine(std::string& line) override;
    size_t WriteLine(const std::string& line) override;
    // Takes the bytes up to and including the next NUL (or the end); the text keeps the bytes
    // before the NUL. Returns the bytes taken.
    size_t ReadString(std::string& text) override;
    size_t WriteString(const std::string& text) override;

    int Flush() override { return 0; }
    int64_t Tell() override { return static_cast<int64_t>(m_Position); }
    // Origin 0 start + offset, 1 current + offset, 2 end - offset. A position past the end is
    // put at the end (result: the size for origins 0 and 1, 0 for origin 2), one before the
    // start at the start (result 0); otherwise the result is the offset. Another origin does
    // nothing and gives 0.
    int64_t Seek(int64_t offset, int origin) override;
    bool IsEof() override { return m_Position >= m_Size; }
    uint64_t GetSize() override { return m_Size; }
    void SetHandle(FILE*) override {}

    const uint8_t* GetData() const { return m_Data; }
    uint8_t* GetData() { return m_Data; }
    size_t GetCapacity() const { return m_Capacity; }

    static const qzRTTI s_RTTI;

private:
    void FreeData();
    bool Reserve(size_t needed, size_t growth);

    uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Position = 0;
    size_t m_Capacity = 0;
    bool m_DataOwned = false;
};
