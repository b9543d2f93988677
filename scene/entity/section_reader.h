#pragma once
// The model and world-file section readers read whole files from the mounted assets through the
// one little-endian reader (qzByteReader); these are the pieces they share: a file's bytes with a
// reader over them, the vector read, and the load of one record that reports a damaged or
// missing file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/file_problem.h"
#include "platform/math/types.h"

inline bool ReadVec3(qzByteReader& reader, plat::math::Vec3& out) {
    return reader.ReadF32(out.x) && reader.ReadF32(out.y) && reader.ReadF32(out.z);
}

// A whole file of the mounted assets and a reader over it that carries its path.
class SAssetBytes {
public:
    SAssetBytes() = default;
    SAssetBytes(const SAssetBytes&) = delete;
    SAssetBytes& operator=(const SAssetBytes&) = delete;

    // Reads the path as it stands; false when it does not open or cannot be read whole.
    bool Open(const char* path);
    // folder/name ("%s/%s"); false when the path does not fit or the file does not open.
    bool Open(const char* folder, const char* name);

    const std::string& Path() const { return m_path; }
    qzByteReader& Reader() { return m_reader; }

private:
    std::string m_path;
    std::vector<uint8_t> m_bytes;
    qzByteReader m_reader;
};

// Opens folder/fileName and reads it into a record with Read(qzByteReader&); the record takes the
// file name only when the read succeeds. A missing or damaged file is reported.
template <typename Record>
bool LoadEntityRecord(Record& record, const char* folder, const char* fileName) {
    SAssetBytes file;
    if (!file.Open(folder, fileName)) {
        return false;
    }
    const bool ok = record.Read(file.Reader());
    if (ok) {
        std::snprintf(record.name, sizeof record.name, "%s", fileName);
    } else {
        qzReportFileProblem(file.Reader());
    }
    return ok;
}

// Hands back ok; a section that did not read is reported against the reader's file first.
inline bool ReportUnlessRead(const qzByteReader& file, bool ok) {
    if (!ok) {
        qzReportFileProblem(file);
    }
    return ok;
}

// folder/name into out; false (and an empty out) when it does not fit.
bool JoinEntityPath(char* out, size_t size, const char* folder, const char* name);
