/*
 * Prices the inventory item under the mouse and, on a click, asks the server to repair it, either
 * at once or after a confirmation box. Update resets the price tip and passes the hovered cell to
 * HoverItem, which fills in the price and handles the click. Draw then shows that tip and picks
 * the cursor, so it depends on what the last Update left behind. The window has no area of its own
 * and takes its cells from the inventory's mouse tests.
 */
#include "ui/item/repair.h"

#include <string>

#include "app/render/cursor.h"
#include "app/settings/rapis_code.h"
#include "app/settings/settings.h"
#include "net/requests/action_requests.h"
#include "platform/core/ini_file.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/slot_overlays.h"
#include "ui/framework/window/static_text.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/framework/window/window_creators.h"

namespace {

constexpr int32_t kDialogueWindow = 62;
constexpr int32_t kSpeechNotice = 22;
constexpr int32_t kRepairSpeech = 5246;
constexpr int32_t kRepairQuestion = 5248;
// The guild-house facility whose level gives the repair discount.
constexpr uint16_t kRepairFacility = 3 * 256 + 1;
constexpr int kConfirmOk = 2;
constexpr int kConfirmCancel = 3;

}  // namespace

uint32_t GuildHouseDiscountPercent(uint16_t facilityKind) {
    CGameData& game = g_GameData;
    if (!CGameData::IsGuildHouseMap(game.m_MapId)) {
        return 0;
    }
    GUILD_NPC_DATA facility;
    game.FindGuildNpcData(facility, facilityKind);
    // Packs the level into the low byte with the state above it: level 2 and state 1 give 258.
    const int32_t house = facility.level | (facility.state << 8);
    const GUILD_HOUSE_DATA* row = game.FindGuildHouseInfo(house, facility.kind);
    return row != nullptr ? row->value1 : 0;
}

// The price grows with the missing durability. With buy 12000 and 50 points missing, 12000 / 30 *
// 50 / 400 gives 50, and a 10% discount makes it 45.
uint32_t GetRepairPrice(uint32_t maximum, uint32_t durability, uint32_t buy) {
    if (maximum == durability) {
        return 0;
    }
    // A durability above the maximum (a lapis taken out) has a negative raw price: the least.
    if (durability > maximum) {
        return 1;
    }
    const auto factor = static_cast<float>(static_cast<double>(buy) / 30.0);
    const double raw =
        static_cast<double>(factor) * static_cast<double>(maximum - durability) / 400.0;
    // Capped before the cast, because converting a double beyond the uint32_t range is undefined.
    uint32_t price = raw >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(raw);
    const uint32_t percent = GuildHouseDiscountPercent(kRepairFacility);
    if (percent != 0 && price >= 1) {
        const auto discount = static_cast<uint32_t>(static_cast<double>(price) * percent * 0.01);
        // A discount as large as the price gives 0 instead of wrapping around.
        price = discount >= price ? 0 : price - discount;
    }
    // Zero is reserved for an item at full durability, so a fraction or a full discount still
    // costs 1.
    return price < 1 ? 1 : price;
}

uint32_t ItemMaxDurability(const ITEM_DATA& item, const ITEM_INFO& info) {
    // Each inserted lapis adds its own quality to the item's: 100 with two lapis of 5 makes 110.
    // Empty sockets and codes absent from the table add nothing.
    uint32_t maximum = info.quality;
    for (const int32_t code : item.lapis) {
        if (code == 0) {
            continue;
        }
        uint8_t type = 0;
        int32_t typeId = 0;
        DecodeRapisCode(code, type, typeId);
        if (const ITEM_INFO* lapis = g_GameData.m_DataFile.GetItemInfo(type, typeId)) {
            maximum += lapis->quality;
        }
    }
    return maximum;
}

bool IsRepairConfirmationOn() {
    return IsInterfaceConfirmationOn("SHOW_MESSAGE_REPAIR");
}

bool IsRepairableItemType(uint8_t type) {
    // Type 0, an empty place, falls outside the ranges, as do 22 to 30, 37 to 44, 78 to 80 and all
    // above 92.
    return (type >= 1 && type <= 21) || (type >= 31 && type <= 36) || (type >= 45 && type <= 77) ||
           (type >= 81 && type <= 92);
}

CRepair_V2::CRepair_V2() {
    m_bShown = 0;
    m_nWidth = 0;
    m_nHeight = 0;
}

CRepair_V2::~CRepair_V2() = default;

void CRepair_V2::Build(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    m_bShown = 1;
    // Drops a question left from an earlier opening, so it cannot be answered for the old item.
    m_pConfirm.reset();
    PushSlotNotice(kDialogueWindow, kSpeechNotice, kRepairSpeech, 0, 0, 0);
}

int CRepair_V2::Update(CSheetItem* inventory) {
    if (m_bShown == 0) {
        return 0;
    }
    if (m_pConfirm) {
        const int answer = m_pConfirm->Update();
        if (answer == kConfirmOk) {
            // Uses the place remembered when the box opened, since the mouse is now over the box.
            SendItem_Repair(m_RepairBag, m_RepairSlot, g_GameData.m_TalkNpcObjectId,
                            g_GameData.m_DialogueNpcTypeId);
        }
        if (answer == kConfirmOk || answer == kConfirmCancel) {
            m_pConfirm.reset();
        }
        // An unanswered box blocks hovering; once answered, the same frame goes on to price the
        // item under the mouse.
        if (m_pConfirm) {
            return 0;
        }
    }
    m_PriceTip.m_bShown = 0;
    // Cleared every frame so that the tip disappears when the mouse leaves the item.
    m_PriceTip.m_byPriceMode = 0;
    m_PriceTip.m_nAmount = 0;
    if (inventory == nullptr) {
        return 0;
    }
    if (const int32_t cell = inventory->EquipSlotAtMouse(); cell >= 0) {
        HoverItem(kEquipmentBag, static_cast<uint8_t>(cell));
        return 1;
    }
    if (const int32_t slot = inventory->SlotAtMouse(); slot >= 0) {
        const uint8_t bag = inventory->m_DragBag;
        // The bag range is tested before it indexes m_Bags. An unsuitable item shows no price, yet
        // the cell still counts as taken input.
        if (bag >= 1 && bag < kBagCount &&
            IsRepairableItemType(g_GameData.m_Bags[bag][slot].type)) {
            HoverItem(bag, static_cast<uint8_t>(slot));
        }
        return 1;
    }
    return 0;
}

void CRepair_V2::HoverItem(uint8_t bag, uint8_t slot) {
    CGameData& game = g_GameData;
    m_PriceTip.m_bShown = 1;
    m_PriceTip.m_byPriceMode = 1;
    const ITEM_DATA& item = game.m_Bags[bag][slot];
    const ITEM_INFO* info = game.m_DataFile.GetItemInfo(item.type, item.typeId);
    if (info == nullptr) {
        return;
    }
    const uint32_t maximum = ItemMaxDurability(item, *info);
    const uint32_t amount = GetRepairPrice(maximum, item.durability, info->buy);
    // Stored before the click checks, so an item the player cannot afford still shows its price.
    m_PriceTip.m_nAmount = amount;
    if (!FreshLeftPress() || amount == 0 || game.m_Money < amount) {
        return;
    }
    if (IsRepairConfirmationOn()) {
        m_pConfirm = std::make_unique<CMessage>();
        m_pConfirm->Open(0);
        // The price goes in front of the question in the box's first text, if it has one.
        if (!m_pConfirm->m_Texts.empty()) {
            const std::string price = FormatMoney(amount);
            m_pConfirm->m_Texts.front()->SetTextF("%s%s", price.c_str(), GetMsg(kRepairQuestion));
        }
        m_RepairBag = bag;
        m_RepairSlot = slot;
    } else {
        SendItem_Repair(bag, slot, game.m_TalkNpcObjectId, game.m_DialogueNpcTypeId);
        PlayInterfaceSound(kSoundIdButton);
    }
}

void CRepair_V2::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_PriceTip.m_bShown = 0;
    if (m_pConfirm) {
        m_pConfirm->Draw();
        // The ordinary cursor returns while the question is open, and the price tip stays hidden.
        g_Cursor.m_nKind = kCursorNormal;
        return;
    }
    if (m_PriceTip.m_byPriceMode == 1 || m_PriceTip.m_byPriceMode == 255) {
        m_PriceTip.m_bShown = 1;
        ShowRepairPriceTooltip(m_PriceTip);
    }
    g_Cursor.m_nKind = kCursorRepair;
}
