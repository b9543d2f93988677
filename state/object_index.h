#pragma once
// Finding the world's objects by their 32-bit object id in constant time. Every combat result
// names its attacker and target by id, often several times over, so the registries of players
// and monsters answer through this index rather than by walking their ordered maps.
//
// CObjectIndex is the index alone: open addressing with linear probing over a power-of-two
// table, a multiply and a shift to the first slot, at most half full. It borrows its pointers.
// CObjectMap is the owning map of containers.h with the index kept beside it: every insert,
// replacement, removal and emptying goes through the one Set, Erase and RemoveAll below, so the
// two never disagree. Walks still go through Items() in ascending id.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "state/containers.h"

template <class T>
class CObjectIndex {
public:
    // The object under the id, or null.
    T* Find(uint32_t id) const {
        if (m_count == 0) {
            return nullptr;
        }
        for (size_t i = Home(id);; i = (i + 1) & m_mask) {
            const Entry& e = m_slots[i];
            if (e.object == nullptr) {
                return nullptr;
            }
            if (e.id == id) {
                return e.object;
            }
        }
    }
    // Stores the object under the id, replacing what was there; null erases the id.
    void Set(uint32_t id, T* object) {
        if (object == nullptr) {
            Erase(id);
            return;
        }
        if ((m_count + 1) * 2 > m_slots.size()) {
            Grow();
        }
        for (size_t i = Home(id);; i = (i + 1) & m_mask) {
            Entry& e = m_slots[i];
            if (e.object == nullptr) {
                e = {id, object};
                ++m_count;
                return;
            }
            if (e.id == id) {
                e.object = object;
                return;
            }
        }
    }
    // False when the id was not there.
    bool Erase(uint32_t id) {
        if (m_count == 0) {
            return false;
        }
        size_t hole = Home(id);
        for (;; hole = (hole + 1) & m_mask) {
            if (m_slots[hole].object == nullptr) {
                return false;
            }
            if (m_slots[hole].id == id) {
                break;
            }
        }
        // The entries after it in the same run move back into the hole when the hole lies
        // between their home and where they stand, so that no later search stops early.
        for (size_t j = (hole + 1) & m_mask; m_slots[j].object != nullptr; j = (j + 1) & m_mask) {
            const size_t fromHome = (j - Home(m_slots[j].id)) & m_mask;
            const size_t fromHole = (j - hole) & m_mask;
            if (fromHome >= fromHole) {
                m_slots[hole] = m_slots[j];
                hole = j;
            }
        }
        m_slots[hole] = {};
        --m_count;
        return true;
    }
    // Forgets every id; the table keeps its size for the next zone's objects.
    void Clear() {
        std::fill(m_slots.begin(), m_slots.end(), Entry{});
        m_count = 0;
    }
    size_t Size() const { return m_count; }

private:
    struct Entry {
        uint32_t id = 0;
        T* object = nullptr;  // null: a free slot
    };
    static constexpr unsigned kFirstBits = 4;

    // Fibonacci hashing: the top bits of id x 2^32/phi, so that nearby ids spread.
    size_t Home(uint32_t id) const { return static_cast<uint32_t>(id * 2654435769u) >> m_shift; }

    void Grow() {
        const unsigned bits = m_slots.empty() ? kFirstBits : 33u - m_shift;
        std::vector<Entry> old(size_t{1} << bits);
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        m_shift = 32u - bits;
        m_count = 0;
        for (const Entry& e : old) {
            if (e.object != nullptr) {
                Set(e.id, e.object);
            }
        }
    }

    std::vector<Entry> m_slots;
    size_t m_mask = 0;
    unsigned m_shift = 32;
    size_t m_count = 0;
};

// CMap keyed by object id that finds through a CObjectIndex. It owns its objects as CMap does;
// Items() is for walks (in ascending id), never for inserting or erasing.
template <class T>
class CObjectMap : private CMap<uint32_t, T> {
    using Base = CMap<uint32_t, T>;

public:
    T* Find(uint32_t id) const { return m_index.Find(id); }
    // Stores the object; one already under the id is deleted first.
    void Set(uint32_t id, T* object) {
        Base::Set(id, object);
        m_index.Set(id, object);
    }
    // Deletes the object under the id and erases it; false when absent.
    bool Erase(uint32_t id) {
        m_index.Erase(id);
        return Base::Erase(id);
    }
    // Deletes every object.
    void RemoveAll() {
        m_index.Clear();
        Base::RemoveAll();
    }

    using Base::begin;
    using Base::Cursor;
    using Base::Empty;
    using Base::end;
    using Base::Items;
    using Base::Size;

private:
    CObjectIndex<T> m_index;
};
