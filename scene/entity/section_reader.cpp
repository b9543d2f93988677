/*
 * Builds a path, reads the whole file behind it into memory and sets a byte reader over those
 * bytes, reporting each failed read before returning false.
 */
#include "scene/entity/section_reader.h"

#include <cstdio>

#include "asset/asset_access.h"
#include "asset/readers.h"

bool JoinEntityPath(char* out, size_t size, const char* folder, const char* name) {
    const int n = std::snprintf(out, size, "%s/%s", folder, name);
    // snprintf returns the untruncated length without the terminator, so with size 10 a result of
    // 10 is already cut.
    if (n < 0 || static_cast<size_t>(n) >= size) {
        if (size > 0) {
            out[0] = '\0';
        }
        return false;
    }
    return true;
}

bool SAssetBytes::Open(const char* path) {
    m_path = path;
    m_bytes.clear();
    // The old reader ran over the bytes just cleared, so it goes too.
    m_reader = qzByteReader();
    CAssetFile file;
    if (!file.Open(m_path)) {
        qzReportMissingFile(m_path);
        return false;
    }
    const uint64_t length = file.BytesLeft();
    // Read takes a 32-bit count; this check keeps the casts below lossless.
    if (length > UINT32_MAX) {
        qzReportFileProblem(m_path, "the file is too large to read");
        return false;
    }
    m_bytes.resize(static_cast<size_t>(length));
    if (!file.Read(m_bytes.data(), static_cast<uint32_t>(length))) {
        qzReportFileProblem(m_path, "the file cannot be read whole");
        return false;
    }
    m_reader = qzByteReader(m_bytes);
    m_reader.SetPath(m_path);
    return true;
}

bool SAssetBytes::Open(const char* folder, const char* name) {
    char path[512];
    if (!JoinEntityPath(path, sizeof path, folder, name)) {
        qzReportFileProblem(std::string(folder) + "/" + name, "the path is too long");
        return false;
    }
    return Open(path);
}
