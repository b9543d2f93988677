#pragma once
// Listeners of the view framework. Every listener is counted: it starts with one reference (its
// creator's), each view it is attached to adds one, and the release that takes the count below
// one deletes it. Listeners are shared between views and the owners that made them.

#include <cstdint>

class CUI_View;

class CUI_LIstener {
public:
    CUI_LIstener() = default;
    CUI_LIstener(const CUI_LIstener&) = delete;
    CUI_LIstener& operator=(const CUI_LIstener&) = delete;
    virtual ~CUI_LIstener() = default;

    void AddRef() { ++m_nRefCount; }
    // Drops one reference; deletes the listener when fewer than one remain.
    void Release() {
        if (--m_nRefCount < 1) {
            delete this;
        }
    }

    int32_t m_nRefCount = 1;
};

// The mouse events of one view, each given the view it happened on.
class CUI_MouseEventListener : public virtual CUI_LIstener {
public:
    virtual void OnMouseEnter(CUI_View* view) { (void)view; }
    // The mouse left a hovered view, or the left button went up outside a pressed view.
    virtual void OnMouseLeave(CUI_View* view) { (void)view; }
    virtual void OnRightDown(CUI_View* view) { (void)view; }
    // Non-zero when the listener handled the click.
    virtual int32_t OnRightClick(CUI_View* view) {
        (void)view;
        return 1;
    }
    virtual void OnLeftDown(CUI_View* view) { (void)view; }
    // Non-zero when the listener handled the click.
    virtual int32_t OnClick(CUI_View* view) {
        (void)view;
        return 1;
    }
    // Every frame while the left button stays held after going down on the view.
    virtual void OnDrag(CUI_View* view) { (void)view; }
};

// A menu reports the chosen item: the item view, its place in the menu and its name (never
// null; empty for an item without a name).
class CUI_MenuItemListener : public virtual CUI_LIstener {
public:
    virtual void OnMenuItem(CUI_View* item, int32_t index, const char* name) {
        (void)item;
        (void)index;
        (void)name;
    }
};

// List-type views report a changed value: the view, the chosen row and its name (null for an
// unnamed row).
class CUI_ListTypeChangeValueListener : public virtual CUI_LIstener {
public:
    virtual void OnChangeValue(CUI_View* view, int32_t index, const char* name) {
        (void)view;
        (void)index;
        (void)name;
    }
};

// Holds one reference for a scope, so that a listener stays alive while it is being called even
// when the call releases every other reference (a view removed by its own listener).
class ListenerHold {
public:
    explicit ListenerHold(CUI_LIstener* listener) : m_listener(listener) {
        if (m_listener != nullptr) {
            m_listener->AddRef();
        }
    }
    ~ListenerHold() {
        if (m_listener != nullptr) {
            m_listener->Release();
        }
    }
    ListenerHold(const ListenerHold&) = delete;
    ListenerHold& operator=(const ListenerHold&) = delete;

private:
    CUI_LIstener* m_listener;
};
