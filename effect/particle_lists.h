#pragma once
// The key and frame lists of particle templates and systems. The templates of one effect file
// keep all their lists in one block (SParticleListArena), made to the size the file's lists
// need, so loading a file of many templates costs one allocation for them; a system's lists, and
// any list without an arena, live on the heap. A copy of a list always goes to the heap, so a
// system's lists are its own.

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

class SParticleListArena {
public:
    explicit SParticleListArena(size_t size)
        : m_block(static_cast<std::byte*>(::operator new(size))), m_size(size) {}
    ~SParticleListArena() { ::operator delete(m_block); }
    SParticleListArena(const SParticleListArena&) = delete;
    SParticleListArena& operator=(const SParticleListArena&) = delete;

    // Room for `bytes` bytes aligned to `alignment` (at most the heap's), or null when the block
    // is used up.
    void* Take(size_t bytes, size_t alignment) {
        const size_t start = (m_used + alignment - 1) & ~(alignment - 1);
        if (start > m_size || bytes > m_size - start) {
            return nullptr;
        }
        m_used = start + bytes;
        return m_block + start;
    }
    bool Holds(const void* p) const {
        const auto* b = static_cast<const std::byte*>(p);
        return b >= m_block && b < m_block + m_size;
    }

private:
    std::byte* m_block;
    size_t m_size;
    size_t m_used = 0;
};

template <typename T>
class ParticleListAllocator {
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::false_type;
    using propagate_on_container_swap = std::false_type;

    ParticleListAllocator() noexcept = default;
    explicit ParticleListAllocator(SParticleListArena* arena) noexcept : m_arena(arena) {}
    template <typename U>
    ParticleListAllocator(const ParticleListAllocator<U>& other) noexcept
        : m_arena(other.Arena()) {}

    T* allocate(size_t n) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        if (m_arena != nullptr) {
            if (void* p = m_arena->Take(n * sizeof(T), alignof(T))) {
                return static_cast<T*>(p);
            }
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t) noexcept {
        if (m_arena == nullptr || !m_arena->Holds(p)) {
            ::operator delete(p);
        }
    }
    // A copied list goes to the heap.
    ParticleListAllocator select_on_container_copy_construction() const noexcept { return {}; }

    SParticleListArena* Arena() const noexcept { return m_arena; }
    template <typename U>
    bool operator==(const ParticleListAllocator<U>& other) const noexcept {
        return m_arena == other.Arena();
    }

private:
    SParticleListArena* m_arena = nullptr;
};

template <typename T>
using ParticleList = std::vector<T, ParticleListAllocator<T>>;
