/*
 * Prices the repair of the damaged equipment and sends the single request that repairs it all.
 * While m_bTrigger is set from outside, Update adds up the cost and notes whether anything needs
 * repair; Draw then shows the price and clears the trigger. Confirm works from the amount and flag
 * Update left behind, so it must follow an Update that ran with the trigger set. It either sends
 * at once or opens a box, which later Update calls run until it is answered.
 */
#include "ui/quest/repair_all_tip.h"

#include <string>

#include "app/render/cursor.h"
#include "net/requests/action_requests.h"
#include "state/chat_lines.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/slot_overlays.h"
#include "ui/framework/window/static_text.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/item/repair.h"

namespace {

constexpr uint8_t kEquipmentBag = 0;
constexpr int kRepairSlots = 10;
constexpr uint8_t kAllSlots = 255;
constexpr uint8_t kPriceAtMouse = 255;
constexpr int32_t kRepairQuestion = 5248;
constexpr int32_t kNotEnoughMoney = 7102;
constexpr int kConfirmOk = 2;
constexpr int kConfirmCancel = 3;
// The guild-house facility whose level gives the blacksmith's discount.
constexpr uint16_t kBlacksmithFacility = 3;

// Calls `visit(cost)` for each damaged item of the first ten equipment slots.
template <class Visit>
void ForEachDamagedItem(Visit visit) {
    CGameData& game = g_GameData;
    for (int slot = 0; slot < kRepairSlots; ++slot) {
        const ITEM_DATA& item = game.m_Bags[kEquipmentBag][slot];
        if (item.type == 0) {
            continue;
        }
        const ITEM_INFO* info = game.m_DataFile.GetItemInfo(item.type, item.typeId);
        if (info == nullptr) {
            continue;
        }
        const uint32_t maximum = ItemMaxDurability(item, *info);
        // An item above its maximum passes this test too, which is why NeedsRepair compares again
        // with a strict less-than.
        if (item.durability != maximum) {
            visit(item, *info, maximum);
        }
    }
}

void SendRepairAll() {
    const CGameData& game = g_GameData;
    SendItem_Repair(kAllSlots, kAllSlots, game.m_TalkNpcObjectId, game.m_DialogueNpcTypeId);
}

}  // namespace

// Price 30000 with 100 points missing gives 30000 / 30 * 100 / 400 = 250; a 10 percent discount
// takes off 25 and leaves 225. Results below 1 return 1 before any discount is applied, while a
// discount of 100 percent gives 0.
uint32_t GetRepairCost(uint32_t price, uint32_t durability, uint32_t maximum) {
    // Signed, so durability above the maximum gives a negative number and ends at the minimum of 1
    // instead of wrapping to a huge cost.
    const auto missing = static_cast<int64_t>(maximum) - static_cast<int64_t>(durability);
    const auto perUnit = static_cast<float>(static_cast<double>(price) / 30.0);
    const double raw = static_cast<double>(perUnit) * static_cast<double>(missing) / 400.0;
    if (raw < 1.0) {
        return 1;
    }
    // Capped before the cast, because converting a double outside the uint32_t range is undefined.
    const auto cost = raw >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(raw);
    const uint32_t percent = GuildHouseDiscountPercent(kBlacksmithFacility);
    const auto discount = static_cast<uint32_t>(static_cast<uint64_t>(cost) * percent / 100);
    return discount >= cost ? 0 : cost - discount;
}

bool NeedsRepair() {
    bool needed = false;
    ForEachDamagedItem([&](const ITEM_DATA& item, const ITEM_INFO&, uint32_t maximum) {
        needed = needed || item.durability < maximum;
    });
    return needed;
}

CRepairAllTip::CRepairAllTip() = default;
CRepairAllTip::~CRepairAllTip() = default;

bool CRepairAllTip::Update() {
    // Cleared on every call, so a price lasts only while the trigger keeps being set.
    m_byPriceMode = 0;
    m_nAmount = 0;
    m_bShown = 0;
    if (m_bTrigger != 0) {
        m_bShown = 1;
        m_byPriceMode = kPriceAtMouse;
        ForEachDamagedItem([&](const ITEM_DATA& item, const ITEM_INFO& info, uint32_t maximum) {
            m_nAmount += GetRepairCost(info.buy, item.durability, maximum);
        });
        m_bNeedsRepair = NeedsRepair() ? 1 : 0;
        m_nFixedX = MouseX();
        m_nFixedY = MouseY();
    }
    if (!m_pConfirm) {
        return false;
    }
    // The box runs even when the mouse has left the entry. Any answer but 0 counts as taken input,
    // but only OK and cancel close the box.
    const int answer = m_pConfirm->Update();
    if (answer == kConfirmOk) {
        SendRepairAll();
    }
    if (answer == kConfirmOk || answer == kConfirmCancel) {
        m_pConfirm.reset();
    }
    return answer != 0;
}

void CRepairAllTip::Draw() {
    if (m_pConfirm) {
        m_pConfirm->Draw();
        g_Cursor.m_nKind = kCursorNormal;
        return;
    }
    if (m_bTrigger == 0) {
        return;
    }
    if (m_byPriceMode == kPriceAtMouse || m_byPriceMode == 1) {
        m_bShown = 1;
        ShowRepairPriceTooltip(*this);
    }
    g_Cursor.m_nKind = kCursorRepair;
    // Cleared after drawing, so the trigger must be set again for the next frame's price. The open
    // box returns earlier and leaves it as it is.
    m_bTrigger = 0;
}

void CRepairAllTip::Confirm() {
    const CGameData& game = g_GameData;
    // Money equal to the price is enough. This comes first, so a lack of money is reported before
    // the checks that return silently.
    if (game.m_Money < m_nAmount) {
        AddSystemChatLine(kNotEnoughMoney, 33, 13);
        return;
    }
    if (m_bNeedsRepair == 0 || m_nAmount == 0) {
        return;
    }
    if (!IsRepairConfirmationOn()) {
        SendRepairAll();
        return;
    }
    m_pConfirm = std::make_unique<CMessage>();
    m_pConfirm->Open(0);
    if (!m_pConfirm->m_Texts.empty()) {
        const std::string price = FormatMoney(m_nAmount);
        m_pConfirm->m_Texts.front()->SetTextF("%s%s", price.c_str(), GetMsg(kRepairQuestion));
    }
}
