/*
 * Builds a File from one index record and leaves the cursor on the next, relying on
 * MeasureIndexRecord's bounds check.
 */
#include "asset/index_records.h"

#include <string>

namespace VelmorAsset {

std::unique_ptr<File> DecodeIndexRecord(const uint8_t*& p, bool wideOffsets) {
    const uint32_t length = LoadIndexU32(p);
    const char* text = reinterpret_cast<const char*>(p + 4);
    std::string name(text, strnlen(text, length));
    // Advances by the stored length, since a NUL may end the name sooner.
    p += 4 + length;
    uint64_t offset = LoadIndexU32(p);
    if (wideOffsets) {
        offset |= uint64_t{LoadIndexU32(p + 4)} << 32;
        p += 8;
    } else {
        p += 4;
    }
    const uint32_t size = LoadIndexU32(p);
    const uint32_t time = LoadIndexU32(p + 4);
    p += 8;
    return std::make_unique<File>(std::move(name), offset, size, time);
}

}  // namespace VelmorAsset
