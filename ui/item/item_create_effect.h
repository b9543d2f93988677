#pragma once
// CUI_ItemCreateEffectContainer: the scripted view ("ItemCreateEffect_Container") that reveals an
// item the server granted as a pick of one of three. Three selection buttons fly out one after
// the other; the player clicks one, and its cell fades in the granted item while the two other
// cells show items of the pool; the picked cell's text and the chat name the granted item. OK
// closes it. It changes nothing in the game state and sends nothing.
//
// The view framework makes it at the first world load and runs its input and draw passes; the
// answer 0x0565 fills it (SetPoolItems, SetGrantedItem) and shows it.

#include <cstdint>
#include <vector>

#include "ui/framework/view/ui_listener.h"
#include "ui/framework/view/ui_view_container.h"
#include "ui/framework/window/tool_tip.h"

class CUI_Button;
class CUI_TextView;
class CUI_View;

class CUI_ItemCreateEffectContainer : public CUI_ViewContainer {
public:
    static constexpr int32_t kChoices = 3;
    // The answer carries five pool entries.
    static constexpr int32_t kPoolSize = 5;
    static constexpr const char* kContainerName = "ItemCreateEffect_Container";
    static constexpr const char* kLastFlyIn = "ItemCreateEffectSelBtn3";
    static constexpr const char* kCoverFade = "ItemCreateEffectIconCoverAlpha";

    struct POOL_ITEM {
        uint8_t type = 0;
        uint8_t typeId = 0;
    };

    CUI_ItemCreateEffectContainer() = default;
    ~CUI_ItemCreateEffectContainer() override = default;

    // Hides the container, finds the named views (any may be missing or of another class) and
    // attaches the four button listeners.
    CUI_View* BindViews() override;
    uint8_t ProcessInput(uint8_t reset) override;
    uint8_t Draw(CUI_Renderer* renderer) override;
    // The fly-in starts again: buttons back to the start, texts empty, OK off, no pick.
    void OnShow() override;
    // The pool, the granted item and the pick are forgotten.
    void OnHide() override;

    // The first `count` entries of the answer's arrays, at most five.
    void SetPoolItems(const uint8_t* types, const uint8_t* typeIds, int32_t count);
    void SetGrantedItem(uint8_t type, uint8_t typeId);
    // The click on selection button `index` (0..2).
    void SelectChoice(int32_t index);

    int32_t Selected() const { return m_nSelected; }
    const std::vector<POOL_ITEM>& Pool() const { return m_Pool; }
    uint8_t GrantedType() const { return m_GrantedType; }
    uint8_t GrantedTypeId() const { return m_GrantedTypeId; }
    // What cell i shows once a button is picked: the granted item in the picked cell, the pool's
    // first entries in the others in cell order; type 0 for nothing.
    POOL_ITEM CellItem(int32_t index) const;
    // The screen place of cell i, from the background's place.
    void CellPosition(int32_t index, int32_t& x, int32_t& y) const;

    CToolTip m_ToolTip;

private:
    static void PlaceView(CUI_View* view, int32_t x, int32_t y);

    CUI_View* m_pBackground = nullptr;
    CUI_View* m_pButtonCover = nullptr;
    CUI_View* m_pSelectionCover = nullptr;
    CUI_Button* m_pOk = nullptr;
    CUI_Button* m_pChoices[kChoices] = {};
    CUI_TextView* m_pTexts[kChoices] = {};
    CUI_TextView* m_pTextBacks[kChoices] = {};
    int32_t m_nSelected = -1;
    std::vector<POOL_ITEM> m_Pool;
    uint8_t m_GrantedType = 0;
    uint8_t m_GrantedTypeId = 0;
};

// The item-create view registered with the view framework; null without one.
CUI_ItemCreateEffectContainer* FindItemCreateEffectContainer();

// The answer 0x0565: the pool and the granted item into the container, which is shown.
void ShowItemCreateEffect(const uint8_t* types, const uint8_t* typeIds, int32_t count,
                          uint8_t grantedType, uint8_t grantedTypeId);

// OK hides the container.
class CloseItemCreateEffectContainerListener : public CUI_MouseEventListener {
public:
    explicit CloseItemCreateEffectContainerListener(CUI_ItemCreateEffectContainer* owner)
        : m_pOwner(owner) {}
    int32_t OnClick(CUI_View* view) override;

private:
    CUI_ItemCreateEffectContainer* m_pOwner;
};

// Selection button 1, 2 or 3 picks its cell.
template <int32_t Index>
class SelBtnItemCreateEffectContainerListener : public CUI_MouseEventListener {
public:
    explicit SelBtnItemCreateEffectContainerListener(CUI_ItemCreateEffectContainer* owner)
        : m_pOwner(owner) {}
    int32_t OnClick(CUI_View* /*view*/) override {
        m_pOwner->SelectChoice(Index);
        return 1;
    }

private:
    CUI_ItemCreateEffectContainer* m_pOwner;
};
using SelBtn1ItemCreateEffectContainerListener = SelBtnItemCreateEffectContainerListener<0>;
using SelBtn2ItemCreateEffectContainerListener = SelBtnItemCreateEffectContainerListener<1>;
using SelBtn3ItemCreateEffectContainerListener = SelBtnItemCreateEffectContainerListener<2>;
