// The answers of the item work windows: lapis insertion and extraction, the lapisian upgrade,
// remodeling, the mixes, item compensation, gene experience conversion and item fusion. They
// rewrite the item slots, keep the lapis bonuses of equipped items in step, set the result state
// the windows animate, and report with messages and the lapis sounds.

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/settings/rapis_code.h"
#include "platform/core/clock.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/actions_feedback.h"
#include "state/handlers/misc_feedback.h"
#include "state/handlers/misc_hooks.h"
#include "state/item_helpers.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tables/datafile/item_info.h"
#include "tables/text/msg_params.h"

namespace {

constexpr int32_t kItemColour = 20;
constexpr int32_t kRefusalColour = 33;
constexpr int32_t kPlainChat = 5;
constexpr int32_t kSystemChat = 13;
constexpr int kSockets = 6;
constexpr uint8_t kEverySocket = 255;
constexpr uint8_t kLapisType = 30;
constexpr int kOptionTextLength = 20;
constexpr int kEnchantField = 18;
constexpr int kEnchantOffset = 50;
constexpr int kEnchantTop = 20;
constexpr uint32_t kFlashMs = 500;
constexpr uint32_t kResultMs = 2000;
constexpr uint32_t kFailureMs = 700;

void Line(int32_t id, int32_t colour, int32_t type = kPlainChat) {
    AddSystemChatLine(id, colour, type);
}

void Success() {
    actions::PlayInterfaceSound(misc::kSuccessSound);
}
void Failure() {
    actions::PlayInterfaceSound(misc::kFailureSound);
}

ITEM_DATA& Slot(uint32_t bag, uint32_t slot) {
    return g_GameData.m_Bags[bag][slot];
}

const ITEM_INFO* InfoOf(const ITEM_DATA& item) {
    return g_GameData.m_DataFile.GetItemInfo(item.type, item.typeId);
}

// An option text as the answers give it: one of another length than 20 is stored empty.
void CopyOptionText(char (&to)[21], const char* text) {
    std::memset(to, 0, sizeof to);
    if (text != nullptr && strnlen(text, sizeof to) == kOptionTextLength) {
        std::memcpy(to, text, kOptionTextLength);
    }
}

// The enchant level of an option text.
int EnchantLevel(const char* text) {
    const int level = GetItemOptionField(text, kEnchantField);
    return level > kEnchantOffset ? level - kEnchantOffset : level;
}

// A stack whose count reaches 0 empties its slot.
void SetCountLeft(ITEM_DATA& item, uint8_t count) {
    if (count == 0) {
        item = ITEM_DATA{};
    } else {
        item.count = count;
    }
}

void FlashText() {
    g_GameData.m_TextFlash = {1, plat::Milliseconds() + kFlashMs};
}

// The mixed item written into its slot; the slot's other fields stay.
bool WriteMixedItem(const ENHANCED_ITEM& mixed) {
    const uint8_t bag = mixed.values2to5[0];
    const uint8_t slot = mixed.values2to5[1];
    if (!IsBagSlot(bag, slot)) {
        return false;
    }
    ITEM_DATA& item = Slot(bag, slot);
    item.type = mixed.values2to5[2];
    item.typeId = mixed.values2to5[3];
    item.count = mixed.value13;
    item.durability = mixed.value6;
    for (int i = 0; i < kSockets; ++i) {
        item.lapis[i] = static_cast<int32_t>(mixed.values7to12[i]);
    }
    std::memset(item.text, 0, sizeof item.text);
    std::memcpy(item.text, mixed.text14, sizeof item.text - 1);
    g_GameData.m_MixedSlot = {1, bag, slot};
    return true;
}

void RemoveBonusOf(uint8_t bag, uint8_t slot) {
    if (bag == kEquipmentBag) {
        g_GameData.RemoveLapisBonus(slot);
    }
}

void AddBonusOf(uint8_t bag, uint8_t slot) {
    if (bag == kEquipmentBag) {
        g_GameData.AddLapisBonus(slot);
        UpdateEquipmentBonuses(g_GameData);
    }
}

// A remodel or compensation text written into its slot.
void WriteItemText(uint8_t bag, uint8_t slot, const char* text) {
    if (IsBagSlot(bag, slot)) {
        CopyOptionText(Slot(bag, slot).text, text);
        if (bag == kEquipmentBag) {
            UpdateEquipmentBonuses(g_GameData);  // the option text's stat bonuses
        }
    }
    FlashText();
    Success();
}

}  // namespace

// Lapis insertion.
void CNetWork::OnPacket_0801(const MSG_0801& record) {
    const bool success = record.values1to7[0] != 0;
    const uint8_t lapisBag = record.values1to7[1];
    const uint8_t lapisSlot = record.values1to7[2];
    const uint8_t countLeft = record.values1to7[3];
    const uint8_t itemBag = record.values1to7[4];
    const uint8_t itemSlot = record.values1to7[5];
    const uint8_t socket = record.values1to7[6];
    g_GameData.m_Money = record.value9;
    if (!IsBagSlot(lapisBag, lapisSlot) || !IsBagSlot(itemBag, itemSlot) ||
        socket >= kSockets) {
        return;  // names no slot or socket of ours
    }
    ITEM_DATA& item = Slot(itemBag, itemSlot);
    if (success) {
        RemoveBonusOf(itemBag, itemSlot);
        item.lapis[socket] = static_cast<int32_t>(record.value8);
        AddBonusOf(itemBag, itemSlot);
    }
    SetCountLeft(Slot(lapisBag, lapisSlot), countLeft);

    const ITEM_INFO* itemInfo = InfoOf(item);
    const ITEM_INFO* lapisInfo =
        g_GameData.m_DataFile.GetItemInfo(kLapisType, static_cast<int32_t>(record.value8));
    if (itemInfo == nullptr || lapisInfo == nullptr) {
        return;
    }
    misc::SetParamI(misc::ItemName(itemInfo));
    misc::SetParamR(misc::ItemName(lapisInfo));
    if (success) {
        Line(55, kItemColour);
        Success();
    } else {
        if (const auto& gem = GetStateHooks().gemWindowValues) {
            gem(static_cast<int32_t>(record.value12), record.value13);
        }
        Line(56, kItemColour);
        Failure();
    }
    misc::NoticeServiceWindow(lapisBag, lapisSlot, success ? 0 : 1);
}

// Lapis extraction: one socket, or every socket for 255.
void CNetWork::OnPacket_0802(const MSG_0802& record) {
    const bool success = record.values1to4[0] != 0;
    const uint8_t itemBag = record.values1to4[1];
    const uint8_t itemSlot = record.values1to4[2];
    const uint8_t socket = record.values1to4[3];
    g_GameData.m_Money = record.value9;
    if (!IsBagSlot(itemBag, itemSlot) || (socket >= kSockets && socket != kEverySocket)) {
        return;
    }
    ITEM_DATA& item = Slot(itemBag, itemSlot);
    RemoveBonusOf(itemBag, itemSlot);
    for (int i = 0; i < kSockets; ++i) {
        if (socket == kEverySocket || socket == i) {
            item.lapis[i] = 0;
        }
    }
    for (int i = 0; i < kSockets && success; ++i) {
        const uint8_t count = record.values8[i];
        if (count == 0 || !IsBagSlot(record.values5[i], record.values6[i])) {
            continue;
        }
        int32_t code = 0;
        std::memcpy(&code, record.block7 + 4 * i, sizeof code);  // little-endian host
        uint8_t type = 0;
        int32_t typeId = 0;
        DecodeRapisCode(code, type, typeId);
        ITEM_DATA& back = Slot(record.values5[i], record.values6[i]);
        back = ITEM_DATA{};
        back.type = type != 0 ? type : kLapisType;
        back.typeId = static_cast<uint8_t>(typeId);
        back.count = count;
    }
    AddBonusOf(itemBag, itemSlot);

    const ITEM_INFO* info = InfoOf(item);
    if (info == nullptr) {
        return;
    }
    item.slot = info->slot;
    if (item.durability > info->quality) {
        item.durability = info->quality;
    }
    if (const char* name = misc::ItemName(info); name[0] != 0) {
        misc::SetParamI(name);
    }
    if (success) {
        Line(57, kItemColour);
        Success();
    } else {
        Line(58, kRefusalColour);
        Failure();
    }
    misc::NoticeServiceWindow(itemBag, itemSlot, 0);
}

// The lapisian upgrade.
void CNetWork::OnPacket_0805(uint8_t result, uint8_t stoneBag, uint8_t stoneSlot,
                             uint8_t stoneCountLeft, uint8_t /*always255a*/, uint8_t /*always255b*/,
                             uint8_t /*always255c*/, uint8_t itemBag, uint8_t itemSlot,
                             uint32_t money, const char* itemText21, uint8_t showFlag,
                             uint8_t failureKind) {
    constexpr uint8_t kPresentTextKinds[] = {76, 77, 78};
    char text[21];
    CopyOptionText(text, itemText21);
    if (!IsBagSlot(stoneBag, stoneSlot) || !IsBagSlot(itemBag, itemSlot)) {
        return;
    }
    ITEM_DATA& stone = Slot(stoneBag, stoneSlot);
    ITEM_DATA& item = Slot(itemBag, itemSlot);
    const ITEM_INFO* stoneInfo = InfoOf(stone);
    const ITEM_INFO* itemInfo = InfoOf(item);
    if (stoneInfo == nullptr || itemInfo == nullptr) {
        return;
    }
    misc::SetParamI(misc::ItemName(itemInfo));
    const uint32_t now = plat::Milliseconds();
    const bool success = result != 0;
    if (success) {
        FlashText();
        g_GameData.m_EnchantResult = {1, now + kResultMs, 0};
        g_MsgParams.ParamV = EnchantLevel(text);
        Line(67, kItemColour);
        Success();
    } else {
        g_GameData.m_TextFlash = {0, 0};
        g_GameData.m_EnchantResult = {2, now + kFailureMs, 0};
        bool present = false;
        for (uint8_t kind : kPresentTextKinds) {
            present = present || stoneInfo->special == kind;
        }
        const int tried = EnchantLevel(present ? item.text : text);
        // The stone's level step is its 16-bit range value; 0 counts as 1.
        const int step = stoneInfo->range != 0 ? stoneInfo->range : 1;
        g_MsgParams.ParamV = tried + step < kEnchantTop ? tried + step : kEnchantTop;
        Line(68, kItemColour);
        Failure();
        const int left = EnchantLevel(text);
        if (left < tried) {
            g_MsgParams.ParamV = tried - left;
            Line(13008, kItemColour);
            g_GameData.m_EnchantResult = {3, now + kResultMs, tried - left};
        }
    }
    g_GameData.m_Money = money;
    SetCountLeft(stone, stoneCountLeft);
    std::memcpy(item.text, text, sizeof item.text);
    misc::NoticeServiceWindow(stoneBag, stoneSlot, success ? 0 : 1);

    const MiscHandlerHooks& window = GetMiscHandlerHooks();
    if (showFlag == 0 || !window.rapisianResult) {
        return;
    }
    if (!success) {
        if (failureKind == 0) {
            if (window.rapisianFailureAnimation) {
                window.rapisianFailureAnimation();
            }
            return;
        }
        if (failureKind == 1) {
            Line(13013, kItemColour);
        } else if (failureKind == 2) {
            Line(13012, kItemColour);
        } else {
            return;
        }
    }
    window.rapisianResult();
}

// The lapisian window's values: ten entries of bag, slot and two values, and the container's.
void CNetWork::OnPacket_0816(const uint8_t* record104) {
    constexpr int kEntries = 10;
    const auto& values = GetMiscHandlerHooks().rapisianValues;
    if (!values) {
        return;
    }
    auto word = [record104](int offset) {
        uint32_t v = 0;
        std::memcpy(&v, record104 + offset, sizeof v);
        return v;
    };
    std::vector<RAPISIAN_VALUE> entries;
    for (int i = 0; i < kEntries; ++i) {
        const RAPISIAN_VALUE e{record104[i], record104[kEntries + i], word(20 + 4 * i),
                               word(60 + 4 * i)};
        if (e.bag != 255 && e.slot != 255 && e.first != 0) {
            entries.push_back(e);
        }
    }
    values(word(100), entries);
}

// Remodeling (0x0806 and 0x0835).
void CNetWork::OnPacket_0806(uint8_t result, uint8_t bag, uint8_t slot, const char* text21) {
    if (result == 0) {
        WriteItemText(bag, slot, text21);
    } else if (result == 1) {
        Line(5502, kRefusalColour, kSystemChat);
        Failure();
    }
    if (IsBagSlot(bag, slot)) {
        misc::NoticeServiceWindow(bag, slot, result);
    }
}

void CNetWork::OnPacket_0835(uint8_t result, uint8_t bag, uint8_t slot, const char* text21) {
    OnPacket_0806(result, bag, slot, text21);
}

// Remodeling's two random-option candidates.
void CNetWork::OnPacket_0834(uint8_t result, const char* optionText21a, const char* optionText21b) {
    if (result == 0) {
        std::memset(g_GameData.m_RemodelOptionTexts, 0, sizeof g_GameData.m_RemodelOptionTexts);
        std::strncpy(g_GameData.m_RemodelOptionTexts[0], optionText21a, 20);
        std::strncpy(g_GameData.m_RemodelOptionTexts[1], optionText21b, 20);
        if (const auto& show = GetMiscHandlerHooks().showRemodelOptions) {
            show();
        }
        Success();
    } else if (result == 1) {
        Line(5502, kRefusalColour, kSystemChat);
        Failure();
    }
}

// The item mix.
void CNetWork::OnPacket_0807(uint8_t result, const ENHANCED_ITEM& item) {
    if (result == 0) {
        WriteMixedItem(item);
        Success();
    } else if (result == 2 || result == 3) {
        Line(result == 2 ? 5511 : 5513, kItemColour);
        Failure();
    }
}

// The lapis and lapisian mixes (0x080B and 0x080C).
void CNetWork::OnPacket_080B(uint8_t result, const ENHANCED_ITEM& item) {
    if (result == 0) {
        WriteMixedItem(item);
        Success();
    }
}

// The rune mix.
void CNetWork::OnPacket_080D(uint8_t result, const ENHANCED_ITEM& item) {
    if (result == 0) {
        WriteMixedItem(item);
        Success();
    } else if (result == 2) {
        Line(2030, kRefusalColour, kSystemChat);
    }
}

// The perfect lapisian mix.
void CNetWork::OnPacket_080E(uint8_t result, const ENHANCED_ITEM& item) {
    constexpr int32_t kMixNotice = 47;
    constexpr int32_t kMixResult = 12;
    if (result == 0) {
        if (WriteMixedItem(item)) {
            const ITEM_DATA& mixed = Slot(item.values2to5[0], item.values2to5[1]);
            misc::SetParamI(misc::ItemName(InfoOf(mixed)));
            Line(52, 5, 54);
        }
        Success();
    } else if (result >= 1 && result <= 3) {
        PushStateNotice(kMixNotice, kMixResult);
    }
}

// Item compensation.
void CNetWork::OnPacket_0808(uint8_t result, uint8_t bag, uint8_t slot, const char* text21) {
    if (result == 0) {
        WriteItemText(bag, slot, text21);
    } else {
        Line(5503, kItemColour);
        Failure();
    }
}

// Gene experience conversion.
void CNetWork::OnPacket_0812(uint8_t result, uint8_t state, uint16_t value) {
    g_GameData.m_GeneConvertState = state;
    if (result == 0) {
        g_MsgParams.ParamV = value;
        Line(10423, kItemColour);
    } else if (result == 1) {
        Line(10424, kItemColour);
    } else if (result == 2) {
        Line(10460, kItemColour);
    }
    PushStateNotice(51, 12, 0, 0);
}

void CNetWork::OnPacket_0813(uint8_t result, uint8_t state, uint8_t valueA, uint8_t valueB) {
    if (result == 0) {
        g_GameData.m_GeneConvertState = state;
        PushStateNotice(51, 12, 1, valueA, valueB);
    }
}

// Item fusion: handed to the fusion window when it exists.
void CNetWork::OnPacket_0830(const uint8_t* types10, const uint8_t* typeIds10, uint32_t field3) {
    if (const auto& list = GetMiscHandlerHooks().fusionRecipeList) {
        list(types10, typeIds10, field3);
    }
}

void CNetWork::OnPacket_0831(uint32_t field1, const uint8_t* list25a, const uint8_t* list25b,
                             const uint8_t* list25c) {
    if (const auto& detail = GetMiscHandlerHooks().fusionRecipeDetail) {
        detail(field1, list25a, list25b, list25c);
    }
}

void CNetWork::OnPacket_0832(uint8_t result) {
    if (const auto& fused = GetMiscHandlerHooks().fusionResult) {
        fused(result);
    }
}
