#pragma once
// Reads a whole file of the mounted archive into memory for the world's readers. False, with
// nothing reported, for a file that is not there (the callers decide whether that is an error);
// a file that is there but cannot be read whole is reported once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Leaves bytes it makes room for as they are: the read that follows writes every one, so a field
// file of most of a megabyte is not cleared first on every load.
template <typename T>
struct UnclearedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UnclearedAllocator<U>;
    };
    UnclearedAllocator() = default;
    template <typename U>
    UnclearedAllocator(const UnclearedAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using WorldFileBytes = std::vector<uint8_t, UnclearedAllocator<uint8_t>>;

bool ReadWorldAssetBytes(const std::string& path, WorldFileBytes& bytes);
