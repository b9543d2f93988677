/*
 * Loads a whole file into one heap buffer that the caller owns, and inflates it when it is zipped.
 * LoadAndUnzip builds on Load and returns the loaded buffer itself when qzZip does not recognise
 * it. Both set outSize to 0 first and fill it in only on success, so null comes with size 0.
 */
#include "corelibs/qzcommon/file_util.h"

#include "corelibs/qzcommon/error.h"
#include "corelibs/qzcommon/file.h"
#include "corelibs/qzcommon/zip.h"

qzMallocBuffer qzFileUtil::Load(const std::string& path, size_t& outSize) {
    outSize = 0;
    qzFile file;
    if (!file.Open(path, qzFile::kRead | qzFile::kBinary)) {
        return nullptr;
    }
    const uint64_t size = file.GetSize();
    if (size == 0 || size == qzFile::kInvalidSize) {
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_UNDERFLOW, "qzFileUtil::Load", "qzFileUtil", 70);
        return nullptr;
    }
    // The extra byte holds the closing 0 and is not counted in outSize; the test keeps size + 1
    // from wrapping to 0.
    qzMallocBuffer buffer =
        size < SIZE_MAX ? qzAllocBuffer(static_cast<size_t>(size) + 1) : nullptr;
    if (buffer == nullptr) {
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_OUT_OF_MEMORY, "qzFileUtil::Load", "qzFileUtil",
                      77);
        return nullptr;
    }
    const auto length = static_cast<size_t>(size);
    if (file.Read(buffer.get(), length) != length) {
        qzReportError(QZ_FACILITY_COMMON | QZ_ERR_CANNOT_READ, "qzFileUtil::Load", "qzFileUtil",
                      84);
        return nullptr;
    }
    buffer[length] = 0;
    outSize = length;
    return buffer;
}

qzMallocBuffer qzFileUtil::LoadAndUnzip(const std::string& path, size_t& outSize) {
    outSize = 0;
    size_t loadedSize = 0;
    qzMallocBuffer loaded = Load(path, loadedSize);
    if (loaded == nullptr) {
        return nullptr;
    }
    if (!qzZip::IsZip(loaded.get(), loadedSize)) {
        outSize = loadedSize;
        return loaded;
    }
    qzMallocBuffer inflated;
    // A separate size keeps outSize at 0 if inflating fails part way.
    size_t inflatedSize = 0;
    if (!qzZip::DeCompress(loaded.get(), inflatedSize, inflated, loadedSize)) {
        return nullptr;
    }
    outSize = inflatedSize;
    return inflated;
}
