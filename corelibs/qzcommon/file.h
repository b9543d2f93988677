#pragma once
// The framework's file classes: a run-time type record per class, the root qzUnknown and
// qzFile, a wrapper of a C stream with 64-bit offsets. qzMemFile (mem_file.h) keeps a whole
// file in memory behind the same operations.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

struct qzRTTI {
    const char* m_Name;
    size_t m_Size;
};

class qzUnknown {
public:
    virtual ~qzUnknown() = default;
    virtual const qzRTTI& GetRTTI() const;
    virtual void CloseIfOwned() {}

    static const qzRTTI s_RTTI;
};

class qzFile : public qzUnknown {
public:
    // Open flags.
    enum : uint32_t {
        kRead = 1,
        kWrite = 2,
        kAppend = 4,
        kBinary = 8,
        kText = 16,
    };
    // GetSize without a file.
    static constexpr uint64_t kInvalidSize = UINT64_MAX;

    qzFile() = default;
    ~qzFile() override;
    qzFile(const qzFile&) = delete;
    qzFile& operator=(const qzFile&) = delete;

    const qzRTTI& GetRTTI() const override;
    // Closes the file when this object opened it.
    void CloseIfOwned() override;

    // Flags: 1 read ("r", "r+" with 2), 2 write ("w"; the folders are made first), 4 append
    // ("a"). Text and binary are the same on this system: nothing translates line ends.
    virtual bool Open(const std::string& path, uint32_t flags);
    // Copies the open file to another path.
    virtual bool Save(const std::string& path);
    virtual void Close();

    virtual size_t Read(void* buffer, size_t count);
    virtual size_t Write(const void* buffer, size_t count);
    // Reads up to the next LF; the line loses its LF and a CR right before it. Returns the
    // bytes taken, line end included; 0 only at the end of the file.
    virtual size_t ReadLine(std::string& line);
    // Writes the text and CR LF; returns the bytes written.
    virtual size_t WriteLine(const std::string& line);
    // Reads up to and including a NUL; the NUL is counted but not kept in the text.
    virtual size_t ReadString(std::string& text);
    // Writes the text and its NUL; nothing for an empty text.
    virtual size_t WriteString(const std::string& text);

    virtual int Flush();
    // Position from the start; -1 without a file.
    virtual int64_t Tell();
    // Origin 0 start, 1 current, 2 end. 0 on success, -1 on failure.
    virtual int64_t Seek(int64_t offset, int origin);
    virtual bool IsEof();
    virtual uint64_t GetSize();

    FILE* GetHandle() const { return m_Handle; }
    // Takes a stream opened elsewhere; it stays the caller's to close.
    virtual void SetHandle(FILE* handle);
    const std::string& GetPath() const { return m_Path; }

    static const qzRTTI s_RTTI;

protected:
    std::string m_Path;
    FILE* m_Handle = nullptr;
    bool m_Owned = false;
};
