// The NPC shop's and the repair window's answers: the goods list, purchases, sales, barters,
// repairs and the priest window's value.

#include <algorithm>
#include <string>

#include "app/settings/rapis_code.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/actions_feedback.h"
#include "state/handlers/items_slot_writes.h"
#include "state/item_use.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tables/text/msg_params.h"
#include "tables/text/text_convert.h"

namespace {

// The server's answers to shop, barter and repair requests are applied to g_GameData and told to
// the player by chat lines and sounds. In purchases, sales and barters a result of 0 is success,
// and other known codes choose an error line. Money and item counts arrive as new totals, so they
// overwrite the held values and are not added to them. Barters change neither bags nor money here;
// they only report. Repairs carry no new durability, so it is worked out from the item tables.
constexpr uint8_t kAllEquipment = 255;
constexpr int kRepairedEquipmentSlots = 10;
constexpr const char* kPaySound = "ui_pay001.wav";

// An item without a name gives an empty string. The buffer starts zeroed, so it is terminated from
// the outset.
std::u16string WideName(const ITEM_INFO& info) {
    char16_t name[256] = {};
    AnsiToWide(name, std::size(name), info.name != nullptr ? info.name : "");
    return name;
}

// The two barter lines: what was bought or sold, and what it cost or brought.
void ShowBarterLines(const ITEM_INFO& a, const ITEM_INFO& b, uint8_t count, bool bought) {
    const std::u16string first = WideName(a) + (bought ? u"를 구입했습니다." : u"를 판매했습니다.");
    std::u16string number;
    // The digits are ASCII, so each one widens by a plain cast: a count of 12 becomes the two
    // characters 1 and 2.
    for (char c : std::to_string(count)) {
        number += static_cast<char16_t>(c);
    }
    const std::u16string second =
        WideName(b) + u" " + number + (bought ? u" 개를 소비했습니다." : u" 개를 얻었습니다.");
    AddTextChatLine(first, 20, 5);
    AddTextChatLine(second, 20, 5);
}

// Shared by both directions; bought picks the wording and the error lines. The count belongs to
// item B, the one given when buying and received when selling.
void Barter(uint8_t result, uint8_t typeA, uint8_t typeIdA, uint8_t typeB, uint8_t typeIdB,
            uint8_t count, bool bought) {
    const CDataFile& items = g_GameData.m_DataFile;
    if (result == 0) {
        const ITEM_INFO* a = items.GetItemInfo(typeA, typeIdA);
        const ITEM_INFO* b = items.GetItemInfo(typeB, typeIdB);
        // Both items must be in the table, as both lines need a name; otherwise a successful
        // barter passes without a line.
        if (a != nullptr && b != nullptr) {
            ShowBarterLines(*a, *b, count, bought);
        }
        return;
    }
    int32_t message = 0;
    // The codes swap meaning with the direction: message 238 answers result 2 when buying but
    // result 1 when selling. Codes above 2 give neither line nor sound.
    if (result == 1) {
        message = bought ? 10422 : 238;
    } else if (result == 2) {
        message = bought ? 238 : 10434;
    } else {
        return;
    }
    AddSystemChatLine(message, 33, 5);
    PlayItemErrorSound();
}

// The durability an item comes back to: its own and that of each lapis in it. Lapis are looked
// up by their decoded type (all equipment) or as type 30 (one slot).
uint32_t RepairedDurability(const CDataFile& items, const ITEM_DATA& item, const ITEM_INFO& info,
                            bool decodeLapis) {
    // The parts simply add up: an item of 1000 with two lapis of 200 and 300 comes back to 1500.
    // Empty lapis places (code 0) and lapis the table doesn't know add nothing.
    uint32_t durability = ItemDurability(info);
    for (int32_t code : item.lapis) {
        if (code == 0) {
            continue;
        }
        const ITEM_INFO* lapis = nullptr;
        if (decodeLapis) {
            uint8_t type = 0;
            int32_t typeId = 0;
            DecodeRapisCode(code, type, typeId);
            lapis = items.GetItemInfo(type, typeId);
        } else {
            lapis = items.GetItemInfo(30, code);
        }
        if (lapis != nullptr) {
            durability += ItemDurability(*lapis);
        }
    }
    // The cap is needed because Repair narrows the result to 16 bits: a sum of 65536 would
    // otherwise turn into 0.
    return std::min<uint32_t>(durability, 0xFFFF);
}

void Repair(CGameData& game, ITEM_DATA& item, bool decodeLapis) {
    // Type 0 is an empty slot, which the walk over the equipment can meet. An item missing from
    // the table keeps its old durability.
    if (item.type == 0) {
        return;
    }
    if (const ITEM_INFO* info = game.m_DataFile.GetItemInfo(item.type, item.typeId)) {
        item.durability =
            static_cast<uint16_t>(RepairedDurability(game.m_DataFile, item, *info, decodeLapis));
    }
}

}  // namespace

// 0x0701: the goods list.
void CNetWork::OnPacket_0701(uint8_t count, const uint8_t* types, const uint8_t* typeIds) {
    CGameData& game = g_GameData;
    game.m_ShopGoodsCount = count;
    // Types and type ids come as two parallel arrays. Goods past the end of m_ShopItems are not
    // stored.
    for (size_t i = 0; i < count && i < std::size(game.m_ShopItems); ++i) {
        game.m_ShopItems[i].type = types[i];
        game.m_ShopItems[i].typeId = typeIds[i];
    }
}

// 0x0702: a purchase.
void CNetWork::OnPacket_0702(uint8_t result, uint8_t bag, uint8_t slot, uint8_t type,
                             uint8_t typeId, uint8_t count, uint32_t money) {
    CGameData& game = g_GameData;
    switch (result) {
        case 0: {
            const ITEM_INFO* info = game.m_DataFile.GetItemInfo(type, typeId);
            // Item and place are checked before the slot is touched, since both the table record
            // and the bag position are used below.
            if (info == nullptr || !IsBagSlot(bag, slot)) {
                return;
            }
            ITEM_DATA& item = game.m_Bags[bag][slot];
            // Must precede the write of the new count: 5 held and 8 sent shows 3 bought. Both
            // sides are widened so that the difference is signed.
            g_MsgParams.ParamV = int32_t{count} - int32_t{item.count};
            item.durability = ItemDurability(*info);
            item.type = type;
            item.typeId = typeId;
            item.count = count;
            game.m_Money = money;
            SetItemNameParam(*info);
            AddSystemChatLine(52, 20, 5);
            actions::PlayInterfaceSound(kPaySound);
            break;
        }
        case 1:
            AddSystemChatLine(303, 33, 5);
            PlayItemErrorSound();
            break;
        case 2:
            AddSystemChatLine(238, 33, 5);
            PlayItemErrorSound();
            break;
        case 3:
            AddSystemChatLine(5446, 33, 5);
            PlayItemErrorSound();
            break;
        default:
            break;
    }
    // Reached after the error codes as well as after a purchase.
    RefreshNpcQuestMarksOnly();
}

// 0x0703: a sale.
void CNetWork::OnPacket_0703(uint8_t result, uint8_t bag, uint8_t slot, uint8_t type,
                             uint8_t typeId, uint8_t count, uint32_t money) {
    CGameData& game = g_GameData;
    if (result == 1) {
        AddSystemChatLine(239, 33, 5);
        PlayItemErrorSound();
        return;
    }
    if (result != 0 || !IsBagSlot(bag, slot)) {
        return;
    }
    ITEM_DATA& item = game.m_Bags[bag][slot];
    // The count is what remains in the slot, not what was sold. Zero empties the slot and sends a
    // notice naming it.
    if (count == 0) {
        item = ITEM_DATA{};
        PushStateNotice(1, 37, bag, slot);
    } else {
        item.type = type;
        item.typeId = typeId;
        item.count = count;
    }
    // Looked up by the packet's type and id, because the slot may just have been cleared and no
    // longer names the item sold.
    if (const ITEM_INFO* info = game.m_DataFile.GetItemInfo(type, typeId)) {
        game.m_Money = money;
        SetItemNameParam(*info);
        AddSystemChatLine(54, 20, 5);
        actions::PlayInterfaceSound(kPaySound);
    }
}

// 0x0705: item A bought for a count of item B.
void CNetWork::OnPacket_0705(uint8_t result, uint8_t typeA, uint8_t typeIdA, uint8_t /*field4*/,
                             uint8_t typeB, uint8_t typeIdB, uint8_t count) {
    Barter(result, typeA, typeIdA, typeB, typeIdB, count, true);
}

// 0x0706: item A sold for a count of item B.
void CNetWork::OnPacket_0706(uint8_t result, uint8_t typeA, uint8_t typeIdA, uint8_t /*field4*/,
                             uint8_t typeB, uint8_t typeIdB, uint8_t count) {
    Barter(result, typeA, typeIdA, typeB, typeIdB, count, false);
}

// 0x0554: a repair.
void CNetWork::OnPacket_0554(uint8_t bag, uint8_t slot, uint32_t money) {
    CGameData& game = g_GameData;
    // With bag 255 the slot number is ignored and the first ten equipment slots are repaired,
    // their lapis codes being decoded into type and id. A single slot takes each code directly as
    // the id of a type 30 item.
    if (bag == kAllEquipment) {
        for (int i = 0; i < kRepairedEquipmentSlots; ++i) {
            Repair(game, game.m_Bags[kEquipmentBag][i], true);
        }
    } else if (IsBagSlot(bag, slot)) {
        Repair(game, game.m_Bags[bag][slot], false);
    } else {
        // A place outside the bags ends here, before money, chat line or sound.
        return;
    }
    game.m_Money = money;
    AddSystemChatLine(65, 36, 5);
    actions::PlayInterfaceSound("ui_repair001.wav");
}

// 0x0555: the priest window's VG value.
void CNetWork::OnPacket_0555(uint16_t field1) {
    g_GameData.m_VG = field1;
}
