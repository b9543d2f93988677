#pragma once
// Measuring the UTF-16 texts of requests without reading past what any record could hold.

#include <cstddef>

// Characters before the terminating 0, counting at most `limit` (null counts 0).
inline size_t WideLength(const char16_t* text, size_t limit) {
    size_t n = 0;
    while (text && n < limit && text[n] != 0) {
        ++n;
    }
    return n;
}
