#pragma once
// The byte sources that the model and world-file section readers take: an open asset file or a
// block of memory. Every read is checked, little-endian values are assembled byte by byte, and
// every count from a file is compared with the bytes left before anything is allocated.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

#include "platform/math/types.h"

class CAssetFile;

class SByteSource {
public:
    virtual ~SByteSource() = default;
    // True only when all n bytes were read.
    virtual bool Read(void* buffer, size_t n) = 0;
    virtual uint64_t BytesLeft() const = 0;

    bool ReadI32(int32_t& out);
    bool ReadU16(uint16_t& out);
    bool ReadF32(float& out);
    bool ReadVec3(plat::math::Vec3& out);
    // A fixed 256-byte name field; the copy always ends inside the buffer.
    bool ReadName(char (&out)[256]);
    // True when count records of size bytes each fit in what is left.
    bool Holds(int64_t count, int64_t size) const {
        return count >= 0 && size >= 0 &&
               static_cast<uint64_t>(count) * static_cast<uint64_t>(size) <= BytesLeft();
    }
};

class SMemorySource : public SByteSource {
public:
    explicit SMemorySource(std::span<const uint8_t> bytes) : m_Bytes(bytes) {}
    bool Read(void* buffer, size_t n) override;
    uint64_t BytesLeft() const override { return m_Bytes.size() - m_nPos; }

private:
    std::span<const uint8_t> m_Bytes;
    size_t m_nPos = 0;
};

class SAssetFileSource : public SByteSource {
public:
    explicit SAssetFileSource(CAssetFile& file) : m_File(file) {}
    bool Read(void* buffer, size_t n) override;
    uint64_t BytesLeft() const override;

private:
    CAssetFile& m_File;
};

// Opens folder/name ("%s/%s") of the mounted assets; null when the path does not fit or the
// file does not open.
std::unique_ptr<SByteSource> OpenEntityFile(const char* folder, const char* name);

// Opens folder/fileName and reads it into a record with Read(SByteSource&); the record takes the
// file name only when the read succeeds.
template <typename Record>
bool LoadEntityRecord(Record& record, const char* folder, const char* fileName) {
    std::unique_ptr<SByteSource> source = OpenEntityFile(folder, fileName);
    if (!source) {
        return false;
    }
    const bool ok = record.Read(*source);
    if (ok) {
        std::snprintf(record.name, sizeof record.name, "%s", fileName);
    }
    return ok;
}

// folder/name into out; false (and an empty out) when it does not fit.
bool JoinEntityPath(char* out, size_t size, const char* folder, const char* name);

// Opens a path of the mounted assets as it stands; null when it does not open.
std::unique_ptr<SByteSource> OpenAssetSource(const char* path);
