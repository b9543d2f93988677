/*
 * Builds a vertical popup menu whose content size is a running total: a new item is placed at the
 * current content height, then the stack is measured again and the menu is resized unless its size
 * is fixed. The item list holds plain pointers beside the children that the view base owns, so an
 * entry is checked against the children before it is used. Input goes through the base view first,
 * and a left press on an item is then reported to the item listener, which may rebuild or delete
 * the menu during the call. Margins belong before the first item, because setting them restarts
 * the running total.
 */
#include "ui/framework/view/ui_menu.h"

#include <algorithm>

#include "ui/framework/view/ui_text_view.h"

namespace {

// Text items return to this fixed colour when the mouse leaves, whatever colour they had before.
constexpr uint32_t kItemColorNormal = 0xFFFFFFFF;

// Items that are not text views fail the cast and keep their colours. The style colour is changed
// only when a style is set, which an index of -1 rules out.
void ColourTextItem(CUI_View* view, uint32_t colour) {
    auto* text = dynamic_cast<CUI_TextView*>(view);
    if (text == nullptr) {
        return;
    }
    text->m_dwTextColor = colour;
    if (text->m_nStyleIndex != -1) {
        text->m_dwStyleColor = colour;
    }
}

// Cuts toward zero, so 7.9 becomes 7.
int32_t Whole(float value) {
    return static_cast<int32_t>(value);
}

}  // namespace

void CUI_MenuTextItemEventListener::OnMouseEnter(CUI_View* view) {
    if (m_pMenu != nullptr) {
        ColourTextItem(view, m_pMenu->m_dwItemColor);
    }
}

void CUI_MenuTextItemEventListener::OnMouseLeave(CUI_View* view) {
    ColourTextItem(view, kItemColorNormal);
}

int32_t CUI_MenuTextItemEventListener::OnRightClick(CUI_View* view) {
    (void)view;
    return 1;
}

// Does no work for the menu: items are reported from CUI_Menu::ProcessInput when the button goes
// down.
int32_t CUI_MenuTextItemEventListener::OnClick(CUI_View* view) {
    (void)view;
    return 1;
}

CUI_Menu::CUI_Menu(const char* name)
    : CUI_View(UI_RECT{0.0f, 0.0f, 0.0f, 0.0f}, UI_UV{0.0f, 1.0f, 0.0f, 1.0f}, name) {
    m_nViewType = kViewMenu;
    m_bTakesInput = 1;
    m_dwColor = 0xFFFFFFFF;
    m_pItemEventListener = new CUI_MenuTextItemEventListener(this);
}

CUI_Menu::~CUI_Menu() {
    if (m_pDestroyed != nullptr) {
        *m_pDestroyed = true;
    }
    // Listeners are detached here because the base destructor deletes the children only after this
    // body has run. Items no longer held are skipped, since their pointers may be dead.
    SetItemListener(nullptr);
    for (CUI_View* item : m_Items) {
        if (HoldsChild(item)) {
            item->SetMouseListener(nullptr);
        }
    }
    // Items hovered at this moment may still name the menu through the shared listener.
    m_pItemEventListener->m_pMenu = nullptr;
    m_pItemEventListener->Release();
    m_pItemEventListener = nullptr;
    m_Items.clear();
}

// Compares addresses only, so a pointer to an item that is already deleted can be tested without
// being read.
bool CUI_Menu::HoldsChild(const CUI_View* view) const {
    return std::any_of(Children().begin(), Children().end(),
                       [&](const std::unique_ptr<CUI_View>& child) { return child.get() == view; });
}

int32_t CUI_Menu::ProcessInput(uint8_t reset) {
    UI_InputPassScope scope;
    if (CUI_View::ProcessInput(reset) != 1) {
        return 0;
    }
    if (m_pItemListener == nullptr) {
        return 1;
    }
    for (size_t i = 0; i < m_Items.size(); ++i) {
        CUI_View* item = m_Items[i];
        if (!HoldsChild(item) || item->m_nMouseState != kMouseLeftDown) {
            continue;
        }
        // The name is copied because the listener may delete the item while it still uses the
        // string.
        const std::string* name = item->Name();
        const std::string itemName = name != nullptr ? *name : std::string();
        // The listener may rebuild the items or even delete the menu.
        bool destroyed = false;
        // Calls can nest when the listener runs this menu's input again. The inner call keeps the
        // outer flag and passes a deletion on to it, so that both calls return without touching
        // members.
        bool* const outer = m_pDestroyed;
        m_pDestroyed = &destroyed;
        {
            ListenerHold hold(m_pItemListener);
            m_pItemListener->OnMenuItem(item, static_cast<int32_t>(i), itemName.c_str());
        }
        if (destroyed) {
            if (outer != nullptr) {
                *outer = true;
            }
            return 1;
        }
        m_pDestroyed = outer;
        LayoutChanged();
        SetEnable(0);
        // At most one item is reported in a pass, and the list may have changed during the call.
        break;
    }
    return 1;
}

void CUI_Menu::AddTextItem(const char* name) {
    const UI_RECT area{m_MenuMargin.left + m_ItemMargin.left,
                       static_cast<float>(m_nContentHeight) + m_ItemMargin.top, 256.0f, 0.0f};
    auto* item = new CUI_TextView(area, nullptr, UI_UV{0.0f, 0.0f, 1.0f, 1.0f});
    item->SetName(name);
    item->SetText(name);
    // The text is measured by SetText, so a text 60 wide and 12 high gives an item of 63 by 14. An
    // empty name skips this and keeps the starting 256 by 0 area.
    if (!item->m_Text.empty()) {
        const int32_t width = item->m_nMaxLineWidth + 3;
        const int32_t height = item->m_nTextHeight + 2;
        item->SetSize(width, height, 0);
        item->SetSize(width, height, 1);
    }
    item->SetMouseListener(m_pItemEventListener);
    // The item has to be a child before ArrangeItems runs, which drops list entries that are not.
    AddChild(item, 0);
    m_Items.push_back(item);
    ArrangeItems();
}

bool CUI_Menu::AddItem(CUI_View* view, const char* name) {
    if (view == nullptr || view->m_pParent != nullptr || view == this) {
        return false;
    }
    view->m_Area.x = static_cast<float>(Whole(m_MenuMargin.left + m_ItemMargin.left));
    view->m_Area.y =
        static_cast<float>(Whole(static_cast<float>(m_nContentHeight) + m_ItemMargin.top));
    view->UpdatePosition();
    view->UpdateLayout();
    const std::string* own = view->Name();
    if (name != nullptr && (own == nullptr || *own != name)) {
        view->SetName(name);
    }
    view->SetSize(Whole(view->m_Area.width), Whole(view->m_Area.height), 1);
    // On a refusal the caller still owns the view, but its position and name have already been
    // changed.
    if (AddChild(view, 0) == 0) {
        return false;
    }
    m_Items.push_back(view);
    ArrangeItems();
    return true;
}

void CUI_Menu::ClearItems() {
    RemoveAllChildren();
    m_Items.clear();
    ArrangeItems();
}

void CUI_Menu::SetItemListener(CUI_MenuItemListener* listener) {
    if (listener != nullptr) {
        // The new reference is taken before the old one is released, so setting the same listener
        // again cannot drop its last reference in between.
        listener->AddRef();
    }
    if (m_pItemListener != nullptr) {
        m_pItemListener->Release();
    }
    m_pItemListener = listener;
}

void CUI_Menu::SetMargins(const UI_MARGIN& itemMargin, const UI_MARGIN& menuMargin) {
    m_ItemMargin = itemMargin;
    m_MenuMargin = menuMargin;
    m_nContentWidth = Whole(menuMargin.left);
    m_nContentHeight = Whole(menuMargin.top);
}

// With a menu top margin of 4, item margins of 2 above and below and two items 16 high, the height
// runs 4, 24, 44. The second item was therefore placed at 24 + 2 = 26. The width is that of the
// widest item plus the item side margins; an empty menu keeps just its margins.
void CUI_Menu::ArrangeItems() {
    // Items removed from the menu by other means are forgotten.
    std::erase_if(m_Items, [&](const CUI_View* item) { return !HoldsChild(item); });
    int32_t width = 0;
    int32_t height = Whole(m_MenuMargin.top);
    for (const CUI_View* item : m_Items) {
        width = Whole(std::max(static_cast<float>(width), item->m_Area.width));
        height = Whole(item->m_Area.height + m_ItemMargin.top + m_ItemMargin.bottom +
                       static_cast<float>(height));
    }
    m_nContentWidth = Whole(m_ItemMargin.right + m_ItemMargin.left + static_cast<float>(width));
    m_nContentHeight = height;
    if (m_bFixedSize == 0) {
        SetSize(Whole(m_MenuMargin.left + static_cast<float>(m_nContentWidth) + m_MenuMargin.right),
                Whole(m_MenuMargin.bottom + static_cast<float>(m_nContentHeight)), 1);
    }
}
