// The window framework's part of the screen, once per frame: the z-ordered windows from the back,
// one on-demand window, the NPC dialogue, the prompts, the pop-up windows, the overlays and the
// buff bar, the item detail windows, the inventory's tooltip and last the timed message. The
// same pass decides whether the inventory may show its tooltip and lays out the slot bars.

#include <initializer_list>

#include "app/render/cursor.h"
#include "state/game_data.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/window_manager.h"
#include "ui/lobby/char_chg_sex.h"

namespace {

// One local number, permission, runs through the whole drawing pass and is stored in the inventory
// before the windows are drawn, after the on-demand window and at the end. Later steps may
// overrule earlier ones, so their order decides whether a tooltip appears. The slot-bar layout
// comes before any window is drawn because it sets their shown flags. What is drawn later lies on
// top, so the sequence of calls is also the stacking on screen. Windows are looked up by class on
// each use, and a missing one is skipped.
constexpr int32_t kAuctionService = 5;

// Strictly inside: the edges do not count.
bool MouseStrictlyInside(const CWindow* window) {
    if (window == nullptr) {
        return false;
    }
    const int32_t x = g_Cursor.m_nX;
    const int32_t y = g_Cursor.m_nY;
    // For a window at x 100 with width 50 this accepts 101 to 149.
    return window->m_nX < x && x < window->m_nX + window->m_nWidth && window->m_nY < y &&
           y < window->m_nY + window->m_nHeight;
}

bool ShownWithMouse(const CWindow* window) {
    return window != nullptr && window->m_bShown != 0 && MouseStrictlyInside(window);
}

void SetShown(CWindow* window, int32_t shown) {
    if (window != nullptr) {
        window->m_bShown = shown;
    }
}

}  // namespace

void CWindowManager::Render() {
    Draw();
}

void CWindowManager::RenderStatusInfoBar() {
    if (Find(WindowClass::StatusInfoBar)) {
        Find(WindowClass::StatusInfoBar)->Draw();
    }
}

// Runs on each Draw, so a shown flag it writes overrides whatever was set since the last frame.
// Without the combined form it leaves the quick-slot, revolver and potion bars alone, which lets
// the hot keys show and hide them.
void CWindowManager::LayoutSlotBars() {
    const CGameData& game = g_GameData;
    if (game.m_CombinedForm == 0) {
        SetShown(Find<CExp>(WindowClass::Exp), 1);
        SetShown(Find(WindowClass::CombineQuickSlot), 0);
        SetShown(Find(WindowClass::CombineQuickPotionSlot), 0);
        SetShown(Find(WindowClass::CombineActionBtn), 0);
        SetShown(Find<CChat>(WindowClass::Chat), 1);
        return;
    }
    // Picks one of two sets: with the action bar on, the combined quick and potion bars; otherwise
    // bar 0, the potion bar and the Exp window. The action button shows in both cases.
    const bool actionBar = game.m_CombinedActionBar != 0;
    SetShown(QuickSlotBar(0), actionBar ? 0 : 1);
    SetShown(QuickSlotBar(1), 0);
    SetShown(QuickSlotBar(2), 0);
    SetShown(Find<CQuickPotionSlot>(WindowClass::QuickPotionSlot), actionBar ? 0 : 1);
    SetShown(Find<CRevolverSlot>(WindowClass::RevolverSlot), 0);
    SetShown(Find<CExp>(WindowClass::Exp), actionBar ? 0 : 1);
    SetShown(Find(WindowClass::CombineQuickSlot), actionBar ? 1 : 0);
    SetShown(Find(WindowClass::CombineQuickPotionSlot), actionBar ? 1 : 0);
    SetShown(Find(WindowClass::CombineActionBtn), 1);
}

void CWindowManager::Draw() {
    CSheetItem* inventory = Find<CSheetItem>(WindowClass::SheetItem);
    int32_t permission = 1;
    // Most of these block the tooltip just by existing; the detail window and the
    // PerfectRapisianMix window do so only while shown with the mouse inside.
    if (Find(WindowClass::CharItemInfo) || Find(WindowClass::Trade) ||
        Find(WindowClass::SelfShop) || Find(WindowClass::SelfShopView) || Find(WindowClass::Gift) ||
        Find(WindowClass::ItemBoxTest) || ShownWithMouse(Find(WindowClass::ItemDetailedView)) ||
        ShownWithMouse(Find<CPerfectRapisianMix>(WindowClass::PerfectRapisianMix)) ||
        Find(WindowClass::Dyeing) || Find(WindowClass::ChaoticSquare)) {
        permission = 0;
    }
    // Stored before the z-ordered pass because the inventory is drawn in that pass and can read
    // the value there.
    if (inventory != nullptr) {
        inventory->m_nTooltipPermission = permission;
    }
    LayoutSlotBars();

    const bool auction =
        Find<CNpc_Communication>(WindowClass::NpcCommunication) &&
        Find<CNpc_Communication>(WindowClass::NpcCommunication)->m_nServiceType == kAuctionService;
    // Index 0 is the front, so counting down paints the front window last. Hidden windows get
    // their Draw call too. The casting bar is left out and drawn right after the loop, which puts
    // it above the z-ordered windows.
    for (int i = kTableSize - 1; i >= 0; --i) {
        CWindow* window = m_ZOrder[static_cast<size_t>(i)];
        if (window == nullptr || window == Find(WindowClass::CastingBar) ||
            (auction && window == inventory)) {
            continue;
        }
        window->Draw();
    }
    if (Find(WindowClass::CastingBar)) {
        Find(WindowClass::CastingBar)->Draw();
    }

    // One on-demand window, the first that exists.
    const auto firstOf = [this](std::initializer_list<WindowClass> classes) -> CWindow* {
        for (const WindowClass kind : classes) {
            if (CWindow* window = Find(kind)) {
                return window;
            }
        }
        return nullptr;
    };
    // The order of the branches is a priority: with both CharItemInfo and Trade present, only the
    // first is drawn here. Apart from the covering windows, each branch ends with permission 1,
    // which lifts a 0 from the first check; the detail windows are tested again further down.
    if (CWindow* inspect = Find(WindowClass::CharItemInfo)) {
        inspect->Draw();
        permission = 1;
    } else if (CWindow* trade = Find(WindowClass::Trade)) {
        permission = ShownWithMouse(Find(WindowClass::ItemDetailedView)) ? 0 : 1;
        trade->Draw();
        permission = 1;
    } else if (CWindow* stall = Find(WindowClass::SelfShop)) {
        stall->Draw();
        permission = 1;
    } else if (CWindow* view = Find(WindowClass::SelfShopView)) {
        permission =
            Find(WindowClass::ItemDetailedView) &&
                    Find(WindowClass::ItemDetailedView)->HitTest(g_Cursor.m_nX, g_Cursor.m_nY) != 0
                ? 0
                : 1;
        view->Draw();
        permission = 1;
    } else if (CWindow* box = Find(WindowClass::ItemBoxTest)) {
        box->Draw();
        permission = 1;
    } else if (CWindow* gift = Find(WindowClass::Gift)) {
        gift->Draw();
        permission = 1;
    } else if (CWindow* covering = firstOf(
                   {WindowClass::SavePos, WindowClass::TownMoveScroll, WindowClass::PointShop})) {
        // These leave the permission as it was, except over themselves: an inventory cell they
        // cover shows no tooltip through them (it would stand over the window's own buttons).
        covering->Draw();
        if (ShownWithMouse(covering)) {
            permission = 0;
        }
    } else if (CWindow* dyeing = Find(WindowClass::Dyeing)) {
        dyeing->Draw();
        permission = 1;
    } else if (CWindow* square = Find(WindowClass::ChaoticSquare)) {
        square->Draw();
        permission = 1;
    }
    // Stores what the branches decided; the tests after this work on the local value, which is
    // written back once more at the end.
    if (inventory != nullptr) {
        inventory->m_nTooltipPermission = permission;
    }

    if (Find<CNpc_Communication>(WindowClass::NpcCommunication)) {
        Find<CNpc_Communication>(WindowClass::NpcCommunication)->Draw();
    }
    // An empty entry in m_pPrompts draws nothing. The prompts are not drawn in one loop because
    // other windows have their place between them: the area prompt goes over kPrompt1 and under
    // kPrompt2.
    const auto prompt = [this](Prompt which) {
        if (const auto& box = m_pPrompts[static_cast<size_t>(which)]) {
            box->Draw();
        }
    };
    prompt(kPrompt1);
    if (m_pAreaPrompt) {
        m_pAreaPrompt->Draw();
    }
    if (Find<CGuildRankMini>(WindowClass::GuildRankMini)) {
        Find<CGuildRankMini>(WindowClass::GuildRankMini)->Draw();
    }
    for (Prompt which :
         {kPrompt2, kPrompt3, kPrompt4, kPrompt5, kPrompt11, kPromptDuel, kPrompt10, kPrompt16}) {
        prompt(which);
    }
    // The casts give the braced list a single element type, which the range loop needs; a window
    // that does not exist becomes a null entry and is skipped.
    for (CWindow* window :
         {static_cast<CWindow*>(Find<CPartyBar>(WindowClass::PartyMiniBar)),
          static_cast<CWindow*>(Find<CWarMiniMap>(WindowClass::WarMiniMap)),
          static_cast<CWindow*>(Find<CUnionPartyInfo>(WindowClass::UnionPartyInfo)),
          static_cast<CWindow*>(Find<CTargetPopupMenu>(WindowClass::TargetPopupMenu))}) {
        if (window != nullptr) {
            window->Draw();
        }
    }
    if (m_pUnionNoticeBox != nullptr) {
        m_pUnionNoticeBox->Draw();
    }
    if (Find(WindowClass::CharacterChgSex)) {
        Find(WindowClass::CharacterChgSex)->Draw();
    }
    prompt(kPrompt22);
    if (Find(WindowClass::AttackAlert)) {
        Find(WindowClass::AttackAlert)->Draw();
    }
    DrawOverlays();
    DrawBuffIcons();
    DrawNoticeWindow();
    if (Find<CTutorial>(WindowClass::Tutorial)) {
        Find<CTutorial>(WindowClass::Tutorial)->Draw();
    }

    for (CWindow* window :
         {Find(WindowClass::ItemDetailedView),
          static_cast<CWindow*>(Find<CPerfectRapisianMix>(WindowClass::PerfectRapisianMix)),
          static_cast<CWindow*>(Find<CConvertGeneExp>(WindowClass::ConvertGeneExp))}) {
        if (window == nullptr) {
            continue;
        }
        // Drawn whether or not it blocks the tooltip, and after the overlays, so that it lies
        // above them.
        window->Draw();
        if (ShownWithMouse(window)) {
            permission = 0;
        }
    }
    // The option selection window blocks the tooltip wherever the mouse is, as long as it is
    // shown; the other two must have the mouse inside.
    if (ShownWithMouse(Find(WindowClass::ChaoticSquare)) ||
        ShownWithMouse(Find(WindowClass::EnchantHelpUI)) ||
        (Find(WindowClass::ItemRemodelingRandOptionSelection) &&
         Find(WindowClass::ItemRemodelingRandOptionSelection)->m_bShown != 0)) {
        permission = 0;
    }
    // Needed only when the inventory is not frontmost. Positions are not compared, so a shown
    // window under the mouse counts even from behind the inventory; those with m_nZIndex 1 are
    // exempt.
    if (inventory != nullptr && m_ZOrder[0] != inventory) {
        for (int i = kTableSize - 1; i >= 0; --i) {
            const CWindow* window = m_ZOrder[static_cast<size_t>(i)];
            if (window != nullptr && window->m_bShown != 0 && window->m_nZIndex != 1 &&
                MouseStrictlyInside(window)) {
                permission = 0;
            }
        }
    }

    if (inventory != nullptr) {
        // Comes before the hover fields are read, and runs for a hidden inventory as well.
        inventory->UpdateHover();
        if (inventory->m_bShown != 0 && permission == 1) {
            const uint8_t type = inventory->m_HoverType;
            // The sixth argument is 100 for types 0 and 250 and 0 for others, so type 7 sends 0.
            ShowItemTooltip(inventory->m_ToolTip, 0, type, inventory->m_HoverTypeId, -1,
                            type == 0 || type == 250 ? 100 : 0, nullptr);
            // After this a shown inventory ends the pass with 0 in every case; 1 can be stored
            // only for a hidden one.
            permission = 0;
        }
        inventory->m_nTooltipPermission = permission;
    }
    // Last, so that the message lies over the tooltip too.
    if (m_pTimedMessageBox != nullptr) {
        m_pTimedMessageBox->Draw();
    }
}
