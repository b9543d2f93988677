#pragma once
// SDrawList: the depth-sorted list of the entities to draw in one frame. The quadtree's
// visibility pass inserts each entity in view with its depth key, the world render walks the
// list from the smallest key to the largest and then clears it. Nodes are recycled through a
// pool of the list's own, so a frame allocates only when it holds more entities than any frame
// before it. Entities are not owned.

#include <cstddef>

class SEntity;

class SDrawList {
public:
    SDrawList();
    ~SDrawList();
    SDrawList(const SDrawList&) = delete;
    SDrawList& operator=(const SDrawList&) = delete;

    // Keeps ascending key order; an entity goes in front of those with an equal key.
    void Insert(float key, SEntity* entity);
    // Every node goes back to the pool.
    void Clear();
    // Deletes every spare node.
    void FreeNodePool();

    // Walk in key order: the first entity (null for an empty list), then the next ones.
    SEntity* Begin();
    SEntity* Next();
    // The key of the node the walk stands on.
    float CurrentKey() const { return m_pCursor->key; }

    size_t Count() const { return m_nCount; }
    size_t NodesAllocated() const { return m_nNodesAllocated; }

private:
    struct Node {
        float key = 0;
        SEntity* entity = nullptr;
        Node* prev = nullptr;
        Node* next = nullptr;
    };
    Node* TakeNode();

    Node m_Sentinel;
    Node* m_pCursor;
    Node* m_pPoolHead;
    Node* m_pPoolTail;
    size_t m_nCount = 0;
    size_t m_nNodesAllocated = 0;
};
