/*
 * Sizes the buffer from the bytes left in an opened archive file and fills it with one read,
 * leaving it empty on failure.
 */
#include "world/world_file_bytes.h"

#include "asset/asset_access.h"
#include "asset/readers.h"
#include "corelibs/qzcommon/file_problem.h"

bool ReadWorldAssetBytes(const std::string& path, WorldFileBytes& bytes) {
    bytes.clear();
    CAssetFile file;
    if (!file.Open(path)) {
        return false;
    }
    const uint64_t length = file.BytesLeft();
    // The read takes a 32-bit length, which would cut a larger one.
    if (length > UINT32_MAX) {
        qzReportFileProblem(path, "the file is too large to read");
        return false;
    }
    bytes.resize(static_cast<size_t>(length));
    if (!file.Read(bytes.data(), static_cast<uint32_t>(length))) {
        qzReportFileProblem(path, "the file cannot be read whole");
        bytes.clear();
        return false;
    }
    return true;
}
