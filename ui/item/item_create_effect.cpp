/*
 * Plays the reveal of a granted item, with its motion held in tweens that are looked up by name on
 * each pass. ShowItemCreateEffect stores the pool and the granted item before it shows the
 * container, and OnShow resets the views and queues three fly-ins. ProcessInput copies the tween
 * values to the buttons, and a click reaches SelectChoice through a listener, which records the
 * pick and starts the cover fade that Draw reads. The pick, m_nSelected, is the state they share:
 * while it is -1 no cell is drawn.
 */
#include "ui/item/item_create_effect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "platform/core/clock.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "ui/framework/view/tween_manager.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_text_view.h"
#include "ui/framework/view/ui_view.h"
#include "ui/framework/view/view_find.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/tool_tip.h"

namespace {

constexpr int32_t kGrantedMsg = 52;
constexpr int32_t kNoticeChat = 5;
constexpr int32_t kButtonStartX = 240, kButtonStartY = 160;
constexpr int32_t kButtonSize = 128;
constexpr float kHitOffset = 25.0f, kHitSize = 92.0f;
constexpr int32_t kButtonCoverX = 208, kButtonCoverY = 94;
constexpr int32_t kBackgroundHalfWidth = 203, kBackgroundHalfHeight = 164;
constexpr int32_t kCellX = 53;
// The cells are 86 apart, like the end places of the fly-ins (34, 120, 206); a change to one set
// has to be made in the other, or the icons leave their buttons.
constexpr int32_t kCellY[CUI_ItemCreateEffectContainer::kChoices] = {76, 162, 248};
constexpr int32_t kCellSize = 32;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kTransparentWhite = 0x00FFFFFF;
constexpr uint32_t kTransparentBlack = 0x00000000;

// The fly-ins: from (240, 160) at scale 0.3 to the button's place at full size.
struct FlyIn {
    double endY;
    float delay;
};
// The third entry has to finish last, at 1.5 + 1.0 = 2.5 seconds, since SelectChoice waits for
// that tween alone.
constexpr FlyIn kFlyIns[CUI_ItemCreateEffectContainer::kChoices] = {
    {34.0, 0.5f}, {120.0, 1.0f}, {206.0, 1.5f}};
constexpr double kFlyInEndX = 12.0;
constexpr double kFlyInStartScale = 0.3;
constexpr float kFlyInSeconds = 1.0f;
constexpr int32_t kEaseOut = 2;
constexpr float kCoverSeconds = 2.0f;
constexpr int32_t kLinear = 0;

// Names count from 1, so index 2 gives "ItemCreateEffectSelBtn3", which must stay equal to
// kLastFlyIn. OnShow and ProcessInput both build the name here, so they meet on the same tween.
std::string FlyInName(int32_t index) {
    char name[48];
    std::snprintf(name, sizeof name, "ItemCreateEffectSelBtn%d", index + 1);
    return name;
}

// Replaces the top byte and keeps the colour: white with alpha 128 gives 0x80FFFFFF. Without the
// clamp an alpha of 300 would lose its high bits in the shift and come out as 44.
uint32_t WithAlpha(uint32_t rgb, int32_t alpha) {
    return (static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24) | (rgb & 0x00FFFFFF);
}

void SetTextOf(CUI_TextView* view, const char* text) {
    if (view == nullptr) {
        return;
    }
    // The text has to be set before the size, which is read from the view's text measurements.
    view->SetText(text);
    // A text view that sizes itself to its text takes the text's size and a small margin.
    view->SetSize(view->m_nMaxLineWidth + 3, view->m_nTextHeight + 2, 1);
}

void SetTextColour(CUI_TextView* view, uint32_t colour) {
    if (view != nullptr) {
        view->m_dwTextColor = colour;
    }
}

}  // namespace

// ---- The view ----

void CUI_ItemCreateEffectContainer::PlaceView(CUI_View* view, int32_t x, int32_t y) {
    // Views that BindViews did not find are null and are passed over here, so callers need no
    // check of their own.
    if (view == nullptr) {
        return;
    }
    view->m_Area.x = static_cast<float>(x);
    view->m_Area.y = static_cast<float>(y);
    CUI_View::LayoutChanged();
    view->UpdateLayout();
}

CUI_View* CUI_ItemCreateEffectContainer::BindViews() {
    SetVisible(0);
    CUI_View* root = RootView();
    m_pBackground = FindViewAs<CUI_View>(root, "Background");
    m_pButtonCover = FindViewAs<CUI_View>(root, "BtnCover");
    m_pSelectionCover = FindViewAs<CUI_View>(root, "BtnSelectCover");
    m_pOk = FindViewAs<CUI_Button>(root, "Ok_Btn");
    const char* const buttons[kChoices] = {"Sel_Btn1", "Sel_Btn2", "Sel_Btn3"};
    const char* const texts[kChoices] = {"ItemGetText1", "ItemGetText2", "ItemGetText3"};
    const char* const backs[kChoices] = {"ItemGetText1Bg", "ItemGetText2Bg", "ItemGetText3Bg"};
    for (int32_t i = 0; i < kChoices; ++i) {
        m_pChoices[i] = FindViewAs<CUI_Button>(root, buttons[i]);
        m_pTexts[i] = FindViewAs<CUI_TextView>(root, texts[i]);
        m_pTextBacks[i] = FindViewAs<CUI_TextView>(root, backs[i]);
    }
    // The listener is released for a missing button too, since nothing else would then hold the
    // new object. Each listener keeps a bare pointer to this container, which must outlive it.
    const auto attach = [](CUI_Button* button, CUI_MouseEventListener* listener) {
        if (button != nullptr) {
            button->SetMouseListener(listener);
        }
        listener->Release();  // the button holds it now, or nobody does
    };
    attach(m_pOk, new CloseItemCreateEffectContainerListener(this));
    attach(m_pChoices[0], new SelBtn1ItemCreateEffectContainerListener(this));
    attach(m_pChoices[1], new SelBtn2ItemCreateEffectContainerListener(this));
    attach(m_pChoices[2], new SelBtn3ItemCreateEffectContainerListener(this));
    return root;
}

void CUI_ItemCreateEffectContainer::OnShow() {
    for (int32_t i = 0; i < kChoices; ++i) {
        if (CUI_Button* button = m_pChoices[i]) {
            // The button waits here at full size; ProcessInput takes over its place and size as
            // soon as it finds the tween.
            PlaceView(button, kButtonStartX, kButtonStartY);
            button->SetSize(kButtonSize, kButtonSize, 1);
            button->SetEnable(1);
        }
        SetTextOf(m_pTexts[i], "");
        SetTextColour(m_pTexts[i], kTransparentWhite);
        SetTextOf(m_pTextBacks[i], "");
        SetTextColour(m_pTextBacks[i], kTransparentBlack);
    }
    if (m_pOk != nullptr) {
        // OK stays off until SelectChoice has taken a pick.
        m_pOk->SetEnable(0);
    }
    if (m_pSelectionCover != nullptr) {
        m_pSelectionCover->m_bVisible = 0;
    }
    m_nSelected = -1;
    for (int32_t i = 0; i < kChoices; ++i) {
        // The three values are x, y and scale, in the order ProcessInput reads them back.
        g_TweenManager.AddVector(FlyInName(i), {kButtonStartX, kButtonStartY, kFlyInStartScale},
                                 {kFlyInEndX, kFlyIns[i].endY, 1.0}, kFlyInSeconds, kEaseOut,
                                 kFlyIns[i].delay);
    }
}

void CUI_ItemCreateEffectContainer::OnHide() {
    m_Pool.clear();
    m_GrantedType = 0;
    m_GrantedTypeId = 0;
    m_nSelected = -1;
}

void CUI_ItemCreateEffectContainer::SetPoolItems(const uint8_t* types, const uint8_t* typeIds,
                                                 int32_t count) {
    m_Pool.clear();
    // The answer holds five entries whatever count it names.
    const int32_t n = std::clamp(count, 0, kPoolSize);
    for (int32_t i = 0; i < n; ++i) {
        m_Pool.push_back({types[i], typeIds[i]});
    }
}

void CUI_ItemCreateEffectContainer::SetGrantedItem(uint8_t type, uint8_t typeId) {
    m_GrantedType = type;
    m_GrantedTypeId = typeId;
}

void CUI_ItemCreateEffectContainer::SelectChoice(int32_t index) {
    // Clicks are refused while the last fly-in is still registered, so a pick cannot start with
    // buttons on the move.
    if (index < 0 || index >= kChoices || g_TweenManager.Find(kLastFlyIn) != nullptr) {
        return;
    }
    // All three buttons go off, the picked one too, because the check above does not look at an
    // earlier pick.
    for (int32_t i = 0; i < kChoices; ++i) {
        if (m_pChoices[i] != nullptr) {
            m_pChoices[i]->SetEnable(0);
        }
        SetTextOf(m_pTexts[i], "");
        SetTextOf(m_pTextBacks[i], "");
    }
    m_nSelected = index;
    if (m_pSelectionCover != nullptr) {
        m_pSelectionCover->m_bVisible = 1;
        if (const CUI_Button* button = m_pChoices[index]) {
            PlaceView(m_pSelectionCover, static_cast<int32_t>(button->m_Area.x - 1.0f),
                      static_cast<int32_t>(button->m_Area.y - 1.0f));
        }
    }
    // An item without a record leaves the texts empty and adds no chat line, but the pick still
    // stands, the fade runs and OK is enabled.
    const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(m_GrantedType, m_GrantedTypeId);
    if (info != nullptr) {
        // The name has to be in the shared message parameter before the message is fetched.
        std::snprintf(g_MsgParams.ParamI, sizeof g_MsgParams.ParamI, "[%s]",
                      info->name != nullptr ? info->name : "");
        const std::string text = GetMsg(kGrantedMsg);
        SetTextOf(m_pTexts[index], text.c_str());
        SetTextOf(m_pTextBacks[index], text.c_str());
        AddSystemChatLine(kGrantedMsg, kNoticeChat, 54);
    }
    if (m_pOk != nullptr) {
        m_pOk->SetEnable(1);
    }
    // The value falls from 1 to 0 over two seconds: Draw uses it as the strength of the white
    // square over each icon.
    g_TweenManager.Add(kCoverFade, kCoverSeconds, kLinear, 0.0f, 1.0, 0.0);
}

// ---- The frame ----

void CUI_ItemCreateEffectContainer::CellPosition(int32_t index, int32_t& x, int32_t& y) const {
    // An index outside the cells is moved to the nearest one, so 7 gives the place of cell 2. With
    // the background at (309, 220), cell 0 is at (362, 296).
    const int32_t i = std::clamp(index, 0, kChoices - 1);
    const int32_t baseX =
        m_pBackground != nullptr ? static_cast<int32_t>(m_pBackground->m_Absolute.x) : 0;
    const int32_t baseY =
        m_pBackground != nullptr ? static_cast<int32_t>(m_pBackground->m_Absolute.y) : 0;
    x = baseX + kCellX;
    y = baseY + kCellY[i];
}

uint8_t CUI_ItemCreateEffectContainer::ProcessInput(uint8_t reset) {
    // Centred anew on each pass, so the panel follows a change of screen size: 1024 x 768 gives
    // (309, 220).
    PlaceView(m_pBackground, g_nScreenWidth / 2 - kBackgroundHalfWidth,
              g_nScreenHeight / 2 - kBackgroundHalfHeight);
    if (m_nSelected >= 0 && m_nSelected < kChoices && m_pSelectionCover != nullptr) {
        const double t = static_cast<double>(plat::Milliseconds());
        // The sine is brought to 0..1 and then to 0.5..1, so the cover pulses between alpha 127
        // and 255 and never vanishes; a sine of 0 gives 191. One pulse takes about 1257 ms.
        const auto alpha =
            static_cast<int32_t>(((std::sin(t * 0.005) + 1.0) * 0.5 * 0.5 + 0.5) * 255.0);
        m_pSelectionCover->m_dwColor = WithAlpha(kWhite, alpha);
        if (const CUI_Button* button = m_pChoices[m_nSelected]) {
            PlaceView(m_pSelectionCover, static_cast<int32_t>(button->m_Area.x - 1.0f),
                      static_cast<int32_t>(button->m_Area.y - 1.0f));
        }
    }
    for (int32_t i = 0; i < kChoices; ++i) {
        const TWEEN* tween = g_TweenManager.Find(FlyInName(i));
        CUI_Button* button = m_pChoices[i];
        // A button without a running tween keeps the place and size it last had. The size check
        // guards the three reads below.
        if (tween == nullptr || button == nullptr || tween->current.size() < 3) {
            continue;
        }
        PlaceView(button, static_cast<int32_t>(tween->current[0]),
                  static_cast<int32_t>(tween->current[1]));
        // Scale 0.3 gives a button 38 wide and scale 1.0 the full 128. The hit rectangle below is
        // not scaled with it.
        const auto size = static_cast<int32_t>(tween->current[2] * kButtonSize);
        button->SetSize(size, size, 1);
        button->m_Collision = UI_RECT{kHitOffset, kHitOffset, kHitSize, kHitSize};
    }
    PlaceView(m_pButtonCover, kButtonCoverX, kButtonCoverY);
    // The base class handles the input last, after the views have been moved for this pass.
    return CUI_ViewContainer::ProcessInput(reset);
}

CUI_ItemCreateEffectContainer::POOL_ITEM CUI_ItemCreateEffectContainer::CellItem(
    int32_t index) const {
    if (m_nSelected < 0 || index < 0 || index >= kChoices) {
        return {};
    }
    if (index == m_nSelected) {
        return {m_GrantedType, m_GrantedTypeId};
    }
    // The other cells take the pool's entries in cell order.
    const size_t entry = static_cast<size_t>(index < m_nSelected ? index : index - 1);
    return entry < m_Pool.size() ? m_Pool[entry] : POOL_ITEM{};
}

uint8_t CUI_ItemCreateEffectContainer::Draw(CUI_Renderer* renderer) {
    if (m_bVisible != 0 && RootView() != nullptr) {
        RootView()->Draw(renderer, 1.0f);
    }
    // Cleared on each draw, so the tooltip goes away once the cursor leaves the cells.
    m_ToolTip.m_bShown = 0;
    if (m_nSelected < 0) {
        return 1;
    }
    const TWEEN* cover = g_TweenManager.Find(kCoverFade);
    POOL_ITEM hovered;
    for (int32_t i = 0; i < kChoices; ++i) {
        const POOL_ITEM shown = CellItem(i);
        int32_t x = 0, y = 0;
        CellPosition(i, x, y);
        if (shown.type != 0 && g_GameData.m_DataFile.GetItemInfo(shown.type, shown.typeId)) {
            DrawIconWithCount(kWhite, x, y, shown.type, shown.typeId, 1, 0, 1);
            if (g_Cursor.m_nX >= x && g_Cursor.m_nX <= x + kCellSize && g_Cursor.m_nY >= y &&
                g_Cursor.m_nY <= y + kCellSize) {
                hovered = shown;
            }
        }
        if (cover != nullptr && !cover->current.empty()) {
            // Square and text cross over: at 0.25 the square has alpha 63 and the text 192. The
            // square is drawn after the icon so that it hides it at the start.
            const auto alpha = static_cast<int32_t>(cover->current[0] * 255.0);
            DrawColorRect(WithAlpha(kWhite, alpha), x, y, kCellSize, kCellSize);
            SetTextColour(m_pTexts[i], WithAlpha(kWhite, 255 - alpha));
            SetTextColour(m_pTextBacks[i], WithAlpha(0, 255 - alpha));
        } else {
            // No tween means that the fade is over, so the texts stay fully opaque.
            SetTextColour(m_pTexts[i], kWhite);
            SetTextColour(m_pTextBacks[i], WithAlpha(0, 255));
        }
    }
    // Left until after the loop, when all three cells have been drawn.
    if (hovered.type != 0 && hovered.typeId != 0) {
        m_ToolTip.m_bShown = 1;
        m_ToolTip.m_byItemType = hovered.type;
        m_ToolTip.m_byItemTypeId = hovered.typeId;
        ShowItemTooltip(&m_ToolTip, 0, 255, 255, -1, 0, nullptr);
    }
    return 1;
}

// ---- The answer and the listeners ----

CUI_ItemCreateEffectContainer* FindItemCreateEffectContainer() {
    UI_Manager* manager = UI_Manager::GetInstance();
    // The cast also gives null when a container of another class is registered under the name.
    return manager != nullptr ? dynamic_cast<CUI_ItemCreateEffectContainer*>(manager->FindContainer(
                                    CUI_ItemCreateEffectContainer::kContainerName))
                              : nullptr;
}

void ShowItemCreateEffect(const uint8_t* types, const uint8_t* typeIds, int32_t count,
                          uint8_t grantedType, uint8_t grantedTypeId) {
    CUI_ItemCreateEffectContainer* container = FindItemCreateEffectContainer();
    if (container == nullptr) {
        return;
    }
    // The items are stored before the container is shown; OnShow resets the pick but leaves them
    // alone.
    container->SetPoolItems(types, typeIds, count);
    container->SetGrantedItem(grantedType, grantedTypeId);
    // Shown already: the pool changes, the fly-in and a pick made stay.
    container->SetVisible(1);
}

int32_t CloseItemCreateEffectContainerListener::OnClick(CUI_View* /*view*/) {
    m_pOwner->SetVisible(0);
    return 1;
}
