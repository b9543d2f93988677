#pragma once
// SList: a doubly linked list of object pointers with one built-in cursor and a pool of spare
// nodes. It never frees a node while its owner lives: a cleared list keeps its nodes for the
// next world, so steady-state use allocates nothing. It owns none of the objects.
//
// The nodes form a ring through the list's own sentinel node, whose data is null. A walk
// (Begin, Next) ends at the sentinel or at the first node holding a null pointer. The cursor
// is shared by every walk of the list: a walk must not start another walk or a lookup by
// position on the same list.

#include <cstddef>
#include <cstdint>

template <typename T>
class SList {
public:
    struct Node {
        T* data = nullptr;
        Node* prev = nullptr;
        Node* next = nullptr;
    };

    SList() {
        m_Sentinel.prev = m_Sentinel.next = &m_Sentinel;
        m_pCursor = &m_Sentinel;
        // The pool always keeps a last node, which is never handed out.
        m_pPoolHead = m_pPoolTail = NewNode();
    }
    ~SList() {
        Clear();
        FreeNodePool();
    }
    SList(const SList&) = delete;
    SList& operator=(const SList&) = delete;

    void PushBack(T* data) {
        Node* node = TakeNode();
        node->data = data;
        node->prev = m_Sentinel.prev;
        node->next = &m_Sentinel;
        m_Sentinel.prev->next = node;
        m_Sentinel.prev = node;
        ++m_nCount;
    }

    // Every node goes to the spare pool; the objects are untouched.
    void Clear() {
        m_pCursor = m_Sentinel.next;
        while (m_pCursor != &m_Sentinel) {
            Node* n = m_pCursor;
            m_pCursor = n->next;
            ReturnNode(n);
        }
        m_Sentinel.prev = m_Sentinel.next = m_pCursor = &m_Sentinel;
        m_nCount = 0;
    }

    // Removes the node under the cursor; the cursor steps back to the node before it, so the
    // walk's next step continues behind the removed node. Nothing while the cursor is on the
    // sentinel.
    void RemoveAtCursor() {
        Node* n = m_pCursor;
        if (n == &m_Sentinel) {
            return;
        }
        n->prev->next = n->next;
        n->next->prev = n->prev;
        m_pCursor = n->prev;
        ReturnNode(n);
        --m_nCount;
    }

    // Deletes every spare node, the last one too.
    void FreeNodePool() {
        while (m_pPoolHead != nullptr) {
            Node* n = m_pPoolHead;
            m_pPoolHead = n->next;
            delete n;
        }
        m_pPoolTail = nullptr;
    }

    // The first object, null for an empty list.
    T* Begin() {
        m_pCursor = m_Sentinel.next;
        return m_pCursor->data;
    }
    // Moves the cursor on; the object there, null at the end of the walk. From the sentinel
    // (after removing the first node) it moves to the first node.
    T* Next() {
        m_pCursor = m_pCursor->next;
        return m_pCursor->data;
    }
    T* Current() const { return m_pCursor->data; }

    // The object at a zero-based position; null for a position outside 0..count-1 or past a
    // null pointer. Moves the cursor.
    T* At(int position) {
        if (position < 0 || position >= m_nCount) {
            return nullptr;
        }
        T* data = Begin();
        for (int i = 0; i < position && data != nullptr; ++i) {
            data = Next();
        }
        return data;
    }

    int Count() const { return m_nCount; }
    bool Empty() const { return m_nCount == 0; }
    // Nodes allocated over the list's life, for tests and measurements.
    size_t NodesAllocated() const { return m_nNodesAllocated; }
    // Spare nodes in the pool.
    size_t SpareNodes() const {
        size_t n = 0;
        for (const Node* p = m_pPoolHead; p != nullptr; p = p->next) {
            ++n;
        }
        return n;
    }

private:
    Node* NewNode() {
        ++m_nNodesAllocated;
        return new Node;
    }
    Node* TakeNode() {
        if (m_pPoolHead != nullptr && m_pPoolHead->next != nullptr) {
            Node* n = m_pPoolHead;
            m_pPoolHead = n->next;
            n->next = nullptr;
            return n;
        }
        return NewNode();
    }
    void ReturnNode(Node* n) {
        n->next = nullptr;
        if (m_pPoolTail != nullptr) {
            m_pPoolTail->next = n;
        } else {
            m_pPoolHead = n;
        }
        m_pPoolTail = n;
    }

    Node m_Sentinel;
    Node* m_pCursor = nullptr;
    Node* m_pPoolHead = nullptr;
    Node* m_pPoolTail = nullptr;
    int32_t m_nCount = 0;
    size_t m_nNodesAllocated = 0;
};
