#pragma once
// CUI_Menu: the popup menu of the view framework. It stacks its item views from top to bottom
// inside its margins, sizes itself around them (unless its size is fixed) and reports the item
// the left button goes down on to its item listener. Text items show their own name and turn to
// the item colour while the mouse is over them.

#include <cstdint>
#include <vector>

#include "ui/framework/view/ui_listener.h"
#include "ui/framework/view/ui_view.h"

class CUI_Menu;

// The hover colouring shared by every text item of one menu.
class CUI_MenuTextItemEventListener : public CUI_MouseEventListener {
public:
    explicit CUI_MenuTextItemEventListener(CUI_Menu* menu) : m_pMenu(menu) {}

    void OnMouseEnter(CUI_View* view) override;
    void OnMouseLeave(CUI_View* view) override;
    int32_t OnRightClick(CUI_View* view) override;
    int32_t OnClick(CUI_View* view) override;

    CUI_Menu* m_pMenu;
};

class CUI_Menu : public CUI_View {
public:
    explicit CUI_Menu(const char* name);
    ~CUI_Menu() override;

    // Runs the base input; when it took the input and an item listener is set, reports the first
    // item the left button went down on this frame and disables the menu. 1 when taken.
    int32_t ProcessInput(uint8_t reset) override;

    // A text item named and labelled name, placed below the last item.
    void AddTextItem(const char* name);
    // Takes ownership of view as the next item (no hover colouring); a view that already has a
    // parent is refused and stays the caller's. Returns whether it was added.
    bool AddItem(CUI_View* view, const char* name);
    // Deletes every item.
    void ClearItems();
    // Counted: the previous listener is released, the new one (null allowed) gets a reference.
    void SetItemListener(CUI_MenuItemListener* listener);
    // The margins, with the first item placed inside the menu's left and top margins.
    void SetMargins(const UI_MARGIN& itemMargin, const UI_MARGIN& menuMargin);
    // Stacks the content sizes again and, unless the size is fixed, resizes the menu.
    void ArrangeItems();

    const std::vector<CUI_View*>& Items() const { return m_Items; }
    CUI_MenuItemListener* ItemListener() const { return m_pItemListener; }
    CUI_MenuTextItemEventListener* ItemEventListener() const { return m_pItemEventListener; }

    int32_t m_nContentWidth = 0;
    int32_t m_nContentHeight = 0;
    UI_MARGIN m_ItemMargin;
    UI_MARGIN m_MenuMargin;
    uint8_t m_bFixedSize = 0;
    uint32_t m_dwItemColor = 0xFF777777;

private:
    // Whether view is still one of the menu's own children (items removed by other means are
    // skipped, never touched).
    bool HoldsChild(const CUI_View* view) const;

    std::vector<CUI_View*> m_Items;
    CUI_MenuTextItemEventListener* m_pItemEventListener = nullptr;
    CUI_MenuItemListener* m_pItemListener = nullptr;
    bool* m_pDestroyed = nullptr;  // set while the item listener is being called
};
