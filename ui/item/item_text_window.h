#pragma once
// CItemTextWindow: what the item detail view and the random option view share: a 256 x 400
// window with its background and title sprites, a close button, a copy of one item with its item
// information, the item's icon and a scrolling text of 200 pixels. Both take no input and draw
// nothing while they hold no copy.

#include <cstdint>
#include <memory>

#include "app/render/sprite_list.h"
#include "state/item_data.h"
#include "tables/datafile/item_info.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/static_text.h"
#include "ui/framework/window/window.h"

class CItemTextWindow : public CWindow {
public:
    static constexpr int32_t kWidth = 256;
    static constexpr int32_t kHeight = 400;

    CItemTextWindow() = default;
    ~CItemTextWindow() override;
    CItemTextWindow(const CItemTextWindow&) = delete;
    CItemTextWindow& operator=(const CItemTextWindow&) = delete;

    bool HasItem() const { return m_pItem != nullptr && m_pItemInfo != nullptr; }

    CSpriteList m_Sprites;
    std::unique_ptr<CButton> m_pClose;
    std::unique_ptr<CStaticText> m_pText;
    std::unique_ptr<ITEM_DATA> m_pItem;
    std::unique_ptr<ITEM_INFO> m_pItemInfo;

protected:
    // The size, the two sprites (the title with the language suffix), the close button and an
    // empty text.
    void BuildFrame(const char* background, const char* title);
    // Keeps copies of the item and its information; false, keeping none, when the item has no
    // information.
    bool TakeCopies(const ITEM_DATA& item);
    void DropCopies();
    // Whether the frame runs: shown, with copies and built.
    bool Active() const;
    // The close button's click hides the window.
    bool CloseClicked();
    // After the window's own controls: 1 while dragged or with the mouse over the window.
    int FinishUpdate();
    // The sprites, the close button and the item's icon.
    void DrawFrame();
};
