#pragma once
// A byte buffer from the C allocator with its owner. Whole-file loads and inflated buffers come
// this way; a command file can take one over.

#include <cstdint>
#include <cstdlib>
#include <memory>

struct qzFreeDeleter {
    void operator()(void* p) const noexcept { std::free(p); }
};
using qzMallocBuffer = std::unique_ptr<uint8_t[], qzFreeDeleter>;

// size bytes (at least one allocated); null when memory is short.
inline qzMallocBuffer qzAllocBuffer(size_t size) {
    return qzMallocBuffer(static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size)));
}
