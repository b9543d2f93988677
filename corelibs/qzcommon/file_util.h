#pragma once
// Whole-file loading.

#include <cstddef>
#include <string>

#include "corelibs/qzcommon/malloc_buffer.h"

class qzFileUtil {
public:
    // The whole file in one buffer (one byte more is allocated and set to 0); null for a
    // missing, unreadable or empty file.
    static qzMallocBuffer Load(const std::string& path, size_t& outSize);
    // Load, and when the file is a zipped buffer its inflated bytes instead.
    static qzMallocBuffer LoadAndUnzip(const std::string& path, size_t& outSize);
};
