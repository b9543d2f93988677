/*
 * Shows the destinations of the scroll item pending in g_GameData and sends the move when one is
 * clicked. Open must run first, as it places the window and builds the sprites and buttons. Update
 * and Draw then each look the gate keeper up again from the pending bag and slot, and both pass
 * over unnamed destinations, so a row without a name is neither drawn nor clickable. The request
 * carries the row's index, so the rows must keep the order of the keeper's destinations.
 */
#include "ui/map/town_move_scroll.h"

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "net/requests/action_requests.h"
#include "state/game_data.h"
#include "state/npc_file.h"
#include "tables/datafile/item_info.h"
#include "tables/text/system_message.h"
#include "ui/social/war_close_button.h"

namespace {

constexpr plat::gfx::Color kWhite = 0xFFFFFFFF;
constexpr int32_t kMsgMoveCaption = 12024;
constexpr int kTownMoveAction = 4;
constexpr float kBlinkSeconds = 0.3f;
constexpr int32_t kRowStep = 70;

}  // namespace

const NPC_TYPE2* TownMoveScrollDestinations(uint8_t bag, uint8_t slot) {
    CGameData& game = g_GameData;
    // The bounds are tested before the bag array is indexed; below, a type id of 0 marks an empty
    // slot.
    if (bag >= kBagCount || slot >= kBagSlots) {
        return nullptr;
    }
    const ITEM_DATA& item = game.m_Bags[bag][slot];
    if (item.typeId == 0) {
        return nullptr;
    }
    const ITEM_INFO* info = game.m_DataFile.GetItemInfo(item.type, item.typeId);
    // The scroll's item row names its gate keeper in the range column.
    return info != nullptr ? game.m_NpcFile.GetNpcType2(info->range) : nullptr;
}

CTownMoveScrollWindow::CTownMoveScrollWindow() {
    m_strName = "TownMoveScroll";
}

CTownMoveScrollWindow::~CTownMoveScrollWindow() {
    m_Sprites.Clear();
}

void CTownMoveScrollWindow::Open() {
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    // Centred on the screen: at 1024 by 768 the corner is 512 - 123 = 389 and 384 - 234 = 150.
    m_nX = g_nScreenWidth / 2 - kWidth / 2;
    m_nY = g_nScreenHeight / 2 - kHeight / 2;
    m_Sprites.Clear();
    m_Sprites.Add("TownMoveScroll/Bg", 0, 0, 0);
    m_Sprites.Add("TownMoveScroll/text/MainTitle", 0, 8, 1);
    m_Sprites.Add("TownMoveScroll/text/01", 27, 43, 1);
    m_Sprites.Add("TownMoveScroll/text/02", 27, 111, 1);
    m_Sprites.Add("TownMoveScroll/text/03", 27, 180, 1);
    m_CloseButton.ReleaseTextures();
    CreateWarCloseButton(m_CloseButton, 22, m_nX, m_nY, 214, 13, "Common/button/close.tga");
    for (int i = 0; i < kDestinations; ++i) {
        // The buttons stand at 56, 126 and 196. Draw steps the names by the same kRowStep, which
        // keeps each name beside its button.
        m_Destinations[i].CreateDesign(40, 177, 56 + kRowStep * i, 56, GetMsg(kMsgMoveCaption), 1);
    }
    // Asked once per Open, not per frame, and only the first destination is set to blink.
    if (g_GameData.HasQuestForAction(kTownMoveAction) != 0) {
        CButton& first = m_Destinations[0];
        first.m_bBlinking = 1;
        first.m_fBlinkPeriod = kBlinkSeconds;
        first.m_fBlinkTimer = 0.0f;
        first.m_nBlinkStateA = 0;
        first.m_nBlinkStateB = 1;
        first.m_nBlinkState = 0;
    }
}

int CTownMoveScrollWindow::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    CGameData& game = g_GameData;
    const uint8_t bag = game.m_PendingItemBag, slot = game.m_PendingItemSlot;
    const NPC_TYPE2* keeper = TownMoveScrollDestinations(bag, slot);
    for (int i = 0; i < kDestinations; ++i) {
        // Only a named destination has a button.
        if (keeper == nullptr || keeper->destinations[i].text.empty()) {
            continue;
        }
        if (m_Destinations[i].Update(m_nX, m_nY) != 0) {
            game.NotifyQuestAction(kTownMoveAction);
            SendTownMove_Use(bag, slot, static_cast<uint8_t>(i));
            return 2;
        }
    }
    if (m_CloseButton.Update(m_nX, m_nY) != 0) {
        return 2;
    }
    // Dragging comes last, so a click that a button took does not also move the window.
    return ProcessDrag() != 0 ? 1 : 0;
}

void CTownMoveScrollWindow::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_Sprites.Draw(m_nX, m_nY);
    m_CloseButton.DrawAt(m_nX, m_nY);
    const CGameData& game = g_GameData;
    const NPC_TYPE2* keeper =
        TownMoveScrollDestinations(game.m_PendingItemBag, game.m_PendingItemSlot);
    if (keeper == nullptr) {
        return;
    }
    CRenderDevice& rd = CRenderDevice::Get();
    for (int i = 0; i < kDestinations; ++i) {
        const std::string& name = keeper->destinations[i].text;
        if (name.empty()) {
            continue;
        }
        // The name goes through "%s" so that a percent sign in it is not read as a format.
        rd.DrawTextColor(m_nX + 40, m_nY + 80 + kRowStep * i, kWhite, "%s", name.c_str());
        m_Destinations[i].DrawAt(m_nX, m_nY);
    }
}
