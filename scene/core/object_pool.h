#pragma once
// SPool: a pool of constructed objects of one class. Managers take their entities and model
// records from it when a world loads and give them back when it unloads, so the next world
// reuses the same objects. Objects are handed out first in, first out; the free list's last
// link keeps its object until another is given back behind it. Only the objects held by the
// pool at its destruction are destroyed by it: owners give every object back first.
//
// Traits say how a pooled object is made and destroyed:
//   static T* Create();  static void Destroy(T*);

#include <cstddef>

template <typename T>
struct SPoolNewDelete {
    static T* Create() { return new T(); }
    static void Destroy(T* object) { delete object; }
};

template <typename T, typename Traits = SPoolNewDelete<T>>
class SPool {
public:
    SPool() {
        m_pSpareHead = m_pSpareTail = NewLink(nullptr);
        m_pFreeHead = m_pFreeTail = NewLink(NewObject());
    }
    ~SPool() {
        while (m_pFreeHead != nullptr) {
            Link* link = m_pFreeHead;
            m_pFreeHead = link->next;
            if (link->object != nullptr) {
                Traits::Destroy(link->object);
            }
            delete link;
        }
        m_pFreeTail = nullptr;
        FreeSpareNodes();
    }
    SPool(const SPool&) = delete;
    SPool& operator=(const SPool&) = delete;

    T* Take() {
        Link* n = m_pFreeHead;
        if (n != nullptr && n->next != nullptr) {
            m_pFreeHead = n->next;
            T* object = n->object;
            n->object = nullptr;
            n->next = nullptr;
            if (m_pSpareTail != nullptr) {
                m_pSpareTail->next = n;
            } else {
                m_pSpareHead = n;
            }
            m_pSpareTail = n;
            return object;
        }
        return NewObject();
    }

    void GiveBack(T* object) {
        Link* link;
        if (m_pSpareHead != nullptr && m_pSpareHead->next != nullptr) {
            link = m_pSpareHead;
            m_pSpareHead = link->next;
        } else {
            link = NewLink(nullptr);
        }
        link->object = object;
        link->next = nullptr;
        if (m_pFreeTail != nullptr) {
            m_pFreeTail->next = link;
        } else {
            m_pFreeHead = link;
        }
        m_pFreeTail = link;
    }

    void FreeSpareNodes() {
        while (m_pSpareHead != nullptr) {
            Link* link = m_pSpareHead;
            m_pSpareHead = link->next;
            delete link;
        }
        m_pSpareTail = nullptr;
    }

    // Counters over the pool's life, for tests and measurements.
    size_t ObjectsCreated() const { return m_nObjectsCreated; }
    size_t LinksAllocated() const { return m_nLinksAllocated; }
    // Objects waiting in the free list.
    size_t FreeObjects() const {
        size_t n = 0;
        for (const Link* p = m_pFreeHead; p != nullptr; p = p->next) {
            n += p->object != nullptr ? 1 : 0;
        }
        return n;
    }

private:
    struct Link {
        T* object = nullptr;
        Link* next = nullptr;
    };
    Link* NewLink(T* object) {
        ++m_nLinksAllocated;
        return new Link{object, nullptr};
    }
    T* NewObject() {
        ++m_nObjectsCreated;
        return Traits::Create();
    }

    Link* m_pSpareHead = nullptr;
    Link* m_pSpareTail = nullptr;
    Link* m_pFreeHead = nullptr;
    Link* m_pFreeTail = nullptr;
    size_t m_nObjectsCreated = 0;
    size_t m_nLinksAllocated = 0;
};
