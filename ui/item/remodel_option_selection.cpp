/*
 * Shows one item in three columns, each with its own tooltip and button, and sends the index of
 * the pressed column as the choice. Open and Choose switch the shown flag that both Update and
 * Draw test first, so a hidden window neither reacts nor paints. The item is not stored here: Draw
 * fetches it each frame from the remodeling window's slot, through the pointer set on this window
 * or else the manager's one.
 */
#include "ui/item/remodel_option_selection.h"

#include "app/render/render_device.h"
#include "net/requests/npc_requests.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/item_remodeling.h"
#include "ui/item/quarter_state_button.h"

namespace {

constexpr int32_t kButtonHeight = 28, kButtonWidth = 67, kButtonY = 466;
constexpr int32_t kCloseSize = 32, kCloseX = 589, kCloseY = 9;
constexpr int32_t kChoiceX[CItemRemodelingRandOptionSelection::kColumns] = {78, 277, 476};
constexpr int32_t kCaptions[CItemRemodelingRandOptionSelection::kColumns] = {13113, 13115, 13116};
constexpr int32_t kIconX[CItemRemodelingRandOptionSelection::kColumns] = {95, 294, 493};
constexpr int32_t kIconY = 70;
// With a width of 150 the first tooltip covers 27 to 177 and the second starts at 226, so
// neighbours stay apart.
constexpr int32_t kTooltipX[CItemRemodelingRandOptionSelection::kColumns] = {27, 226, 425};
constexpr int32_t kTooltipY = 137;
constexpr uint32_t kWhite = 0xFFFFFFFF;

}  // namespace

CItemRemodelingRandOptionSelection* ActiveRemodelOptionSelection() {
    // The result is null without a manager, and also when the window found is of another class.
    CWindowManager* windows = WindowManager();
    return windows != nullptr ? dynamic_cast<CItemRemodelingRandOptionSelection*>(
                                    windows->Find(WindowClass::ItemRemodelingRandOptionSelection))
                              : nullptr;
}

CItemRemodelingRandOptionSelection::CItemRemodelingRandOptionSelection() {
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    // Centred once from the screen size at construction: a width of 1024 gives x = 212.
    m_nX = (g_nScreenWidth - kWidth) / 2;
    m_nY = (g_nScreenHeight - kHeight) / 2;
    m_bShown = 0;
    m_Sprites.Add("ItemRemodeling/Bg2", 0, 0, 0);
    m_Sprites.Add("ItemRemodeling/text/randomoptionselect_MainTitle", 183, 8, 1);
    for (int32_t i = 0; i < kColumns; ++i) {
        m_Choices[i].CreateDesign(kButtonHeight, kChoiceX[i], kButtonY, kButtonWidth,
                                  GetMsg(kCaptions[i]), 1);
    }
    CreateQuarterStateButton(m_Close, m_nX, m_nY, kCloseX, kCloseY, kCloseSize, kCloseSize, nullptr,
                             "talk1_close_button.tga");
}

const CItemRemodeling* CItemRemodelingRandOptionSelection::Remodeling() const {
    // A set pointer wins and is not owned, so it must outlive its use here; the fallback is looked
    // up on each call.
    return m_pRemodeling != nullptr ? m_pRemodeling : ActiveItemRemodeling();
}

void CItemRemodelingRandOptionSelection::Open() {
    m_bShown = 1;
    if (CWindowManager* windows = WindowManager()) {
        windows->BringToFront(this);
    }
}

void CItemRemodelingRandOptionSelection::Choose(uint8_t choice) {
    // Hidden before sending, so Update ignores further clicks and one opening sends a single
    // choice.
    m_bShown = 0;
    SendRemodel_Op0835(choice);
}

int CItemRemodelingRandOptionSelection::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    if (m_Close.Update(m_nX, m_nY) != 0) {
        // Closing sends 0, the same value as the first column's button.
        Choose(0);
        return 1;
    }
    for (int32_t i = 0; i < kColumns; ++i) {
        if (m_Choices[i].Update(m_nX, m_nY) != 0) {
            Choose(static_cast<uint8_t>(i));
            // Stops at the first pressed button, so one frame cannot send two choices.
            break;
        }
    }
    return 1;
}

void CItemRemodelingRandOptionSelection::Draw() {
    const CItemRemodeling* remodeling = Remodeling();
    if (m_bShown == 0 || remodeling == nullptr) {
        return;
    }
    m_Sprites.Draw(m_nX, m_nY);
    m_Close.DrawAt(m_nX, m_nY);
    // The item may have left its place meanwhile: the columns then show no icon and no tooltip,
    // and the buttons still answer the server.
    const ITEM_DATA* item = remodeling->m_Item.Item();
    // The null test comes first because the later terms read the item; type 0 marks an empty
    // place.
    const bool known = item != nullptr && item->type != 0 &&
                       g_GameData.m_DataFile.GetItemInfo(item->type, item->typeId) != nullptr;
    for (int32_t i = 0; i < kColumns; ++i) {
        m_ToolTips[i].m_bShown = 0;
        if (known) {
            DrawIconWithCount(kWhite, m_nX + kIconX[i], m_nY + kIconY, item->type, item->typeId,
                              item->count, 0, 1);
            CToolTip& tip = m_ToolTips[i];
            tip.m_byItemType = item->type;
            tip.m_byItemTypeId = item->typeId;
            tip.m_bShown = 1;
            tip.m_nLastWidth = kTooltipWidth;
            // The column index selects which option set the tooltip lists for the same bag and
            // slot.
            DrawRandOptionItemTooltip(tip, remodeling->m_Item.bag, remodeling->m_Item.slot, i,
                                      m_nX + kTooltipX[i], m_nY + kTooltipY);
        }
        m_Choices[i].DrawAt(m_nX, m_nY);
    }
}
