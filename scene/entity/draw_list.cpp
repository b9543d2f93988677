/*
 * Keeps entities sorted by key in a ring closed by a sentinel node, whose null entity ends a walk.
 * Insert takes nodes from the front of a spare pool and Clear appends them at its back.
 */
#include "scene/entity/draw_list.h"

SDrawList::SDrawList() {
    m_Sentinel.prev = m_Sentinel.next = &m_Sentinel;
    m_pCursor = &m_Sentinel;
    // The pool always keeps its last node.
    m_pPoolHead = m_pPoolTail = new Node;
    ++m_nNodesAllocated;
}

SDrawList::~SDrawList() {
    Clear();
    FreeNodePool();
}

SDrawList::Node* SDrawList::TakeNode() {
    // A last spare node is never handed out, because m_pPoolTail points at it and Clear appends
    // there.
    if (m_pPoolHead != nullptr && m_pPoolHead->next != nullptr) {
        Node* n = m_pPoolHead;
        m_pPoolHead = n->next;
        return n;
    }
    ++m_nNodesAllocated;
    return new Node;
}

// Moves the walk's cursor, so it must not be called during a walk. With keys 1 and 3 present, 2
// lands between them.
void SDrawList::Insert(float key, SEntity* entity) {
    m_pCursor = m_Sentinel.next;
    while (m_pCursor != &m_Sentinel && m_pCursor->key < key) {
        m_pCursor = m_pCursor->next;
    }
    Node* n = TakeNode();
    n->key = key;
    n->entity = entity;
    n->next = m_pCursor;
    n->prev = m_pCursor->prev;
    m_pCursor->prev->next = n;
    m_pCursor->prev = n;
    ++m_nCount;
}

void SDrawList::Clear() {
    Node* n = m_Sentinel.next;
    while (n != &m_Sentinel) {
        Node* next = n->next;
        n->next = nullptr;
        if (m_pPoolTail != nullptr) {
            m_pPoolTail->next = n;
        } else {
            // Reached after FreeNodePool has emptied the pool.
            m_pPoolHead = n;
        }
        m_pPoolTail = n;
        n = next;
    }
    m_Sentinel.prev = m_Sentinel.next = m_pCursor = &m_Sentinel;
    m_nCount = 0;
}

void SDrawList::FreeNodePool() {
    while (m_pPoolHead != nullptr) {
        Node* n = m_pPoolHead;
        m_pPoolHead = n->next;
        delete n;
    }
    m_pPoolTail = nullptr;
}

SEntity* SDrawList::Begin() {
    m_pCursor = m_Sentinel.next;
    return m_pCursor->entity;
}

SEntity* SDrawList::Next() {
    if (m_pCursor != &m_Sentinel) {
        m_pCursor = m_pCursor->next;
    }
    return m_pCursor->entity;
}
