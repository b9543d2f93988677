#pragma once
// The game state's owning containers. Each holds pointers to records made with `new` by the
// caller and deletes them when they leave: on RemoveAt, on emptying and when the container goes.
// Each keeps a cursor on the element its operations last touched, so a caller can walk it and
// ask for the current element later without an index of its own. Null element pointers may be
// stored; every operation skips them.
//
// The vector's cursor is an index, not a pointer into the array, so it stays right when the
// array grows.

#include <cstddef>
#include <list>
#include <map>
#include <vector>

template <class T>
class CVector {
public:
    CVector() = default;
    virtual ~CVector() { DeleteAll(); }
    CVector(const CVector&) = delete;
    CVector& operator=(const CVector&) = delete;

    void Add(T* element) { m_items.push_back(element); }
    // Before `index`; at or past the end appends.
    void InsertAt(size_t index, T* element) {
        if (index >= m_items.size()) {
            m_items.push_back(element);
        } else {
            m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), element);
        }
    }
    // The cell's pointer (maybe null) with the cursor on it; past the end null, cursor kept.
    T* GetAt(size_t index) {
        if (index >= m_items.size()) {
            return nullptr;
        }
        m_cursor = index;
        return m_items[index];
    }
    // Deletes the element and closes the gap; the cursor stays on the position, which now holds
    // the next element. A null cell stays in place. Past the end nothing happens.
    void RemoveAt(size_t index) {
        if (index >= m_items.size()) {
            return;
        }
        m_cursor = index;
        T* element = m_items[index];
        if (element == nullptr) {
            return;
        }
        delete element;
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Takes the element out without deleting it (for owners that free it their own way).
    T* DetachAt(size_t index) {
        if (index >= m_items.size()) {
            return nullptr;
        }
        m_cursor = index;
        T* element = m_items[index];
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
        return element;
    }
    // Deletes every element; the capacity stays.
    void DeleteAll() {
        for (T* element : m_items) {
            delete element;
        }
        m_items.clear();
        m_cursor = 0;
    }

    size_t Size() const { return m_items.size(); }
    bool Empty() const { return m_items.empty(); }
    // The cursor's position and its element (null when it lies past the end).
    size_t Cursor() const { return m_cursor; }
    T* Current() const { return m_cursor < m_items.size() ? m_items[m_cursor] : nullptr; }
    void SetCursor(size_t index) { m_cursor = index; }

    // The first element with this 32-bit id in its first field, walking with GetAt from the
    // front and skipping null cells; the cursor stays on the match, or on the last cell seen.
    template <class Key, class GetKey>
    T* FindBy(Key key, GetKey getKey) {
        for (size_t i = 0; i < m_items.size(); ++i) {
            T* element = GetAt(i);
            if (element != nullptr && getKey(*element) == key) {
                return element;
            }
        }
        return nullptr;
    }

    typename std::vector<T*>::iterator begin() { return m_items.begin(); }
    typename std::vector<T*>::iterator end() { return m_items.end(); }
    typename std::vector<T*>::const_iterator begin() const { return m_items.begin(); }
    typename std::vector<T*>::const_iterator end() const { return m_items.end(); }
    T* operator[](size_t index) const { return m_items[index]; }

private:
    std::vector<T*> m_items;
    size_t m_cursor = 0;
};

template <class Key, class T>
class CMap {
public:
    using Map = std::map<Key, T*>;

    CMap() = default;
    virtual ~CMap() { RemoveAll(); }
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;

    // The value under the key or null; the cursor does not move.
    T* Find(const Key& key) const {
        const auto it = m_map.find(key);
        return it != m_map.end() ? it->second : nullptr;
    }
    // Stores the value; a value already under the key is deleted first.
    void Set(const Key& key, T* value) {
        auto [it, inserted] = m_map.try_emplace(key, value);
        if (!inserted) {
            if (it->second != value) {
                delete it->second;
            }
            it->second = value;
        }
    }
    // Deletes the value under the key and erases it; false when absent.
    bool Erase(const Key& key) {
        const auto it = m_map.find(key);
        if (it == m_map.end()) {
            return false;
        }
        if (m_cursor == it) {
            m_cursor = m_map.end();
        }
        delete it->second;
        m_map.erase(it);
        return true;
    }
    // Deletes every value and erases every node.
    void RemoveAll() {
        for (m_cursor = m_map.begin(); m_cursor != m_map.end(); ++m_cursor) {
            delete m_cursor->second;
        }
        m_map.clear();
        m_cursor = m_map.end();
    }

    size_t Size() const { return m_map.size(); }
    bool Empty() const { return m_map.empty(); }
    Map& Items() { return m_map; }
    const Map& Items() const { return m_map; }
    typename Map::iterator& Cursor() { return m_cursor; }
    typename Map::iterator begin() { return m_map.begin(); }
    typename Map::iterator end() { return m_map.end(); }
    typename Map::const_iterator begin() const { return m_map.begin(); }
    typename Map::const_iterator end() const { return m_map.end(); }

private:
    Map m_map;
    typename Map::iterator m_cursor = m_map.end();
};

template <class T>
class CList {
public:
    using List = std::list<T*>;

    CList() = default;
    virtual ~CList() { DeleteAll(); }
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;

    void Add(T* element) { m_list.push_back(element); }
    // Deletes every element and frees every node.
    void DeleteAll() {
        for (m_cursor = m_list.begin(); m_cursor != m_list.end(); ++m_cursor) {
            delete *m_cursor;
        }
        m_list.clear();
        m_cursor = m_list.end();
    }
    // Deletes the element at the iterator and unlinks it; gives the next position.
    typename List::iterator Erase(typename List::iterator it) {
        if (m_cursor == it) {
            m_cursor = m_list.end();
        }
        delete *it;
        return m_list.erase(it);
    }

    size_t Size() const { return m_list.size(); }
    bool Empty() const { return m_list.empty(); }
    List& Items() { return m_list; }
    const List& Items() const { return m_list; }
    typename List::iterator& Cursor() { return m_cursor; }
    typename List::iterator begin() { return m_list.begin(); }
    typename List::iterator end() { return m_list.end(); }
    typename List::const_iterator begin() const { return m_list.begin(); }
    typename List::const_iterator end() const { return m_list.end(); }

private:
    List m_list;
    typename List::iterator m_cursor = m_list.end();
};
