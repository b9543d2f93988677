// Game-master and administration replies: the chat answers of the GM commands, the commands'
// results, petitions, the player's values a GM sets, emptied bags and equipment, and the server
// notices every player hears.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "app/program/program_state.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/actions_feedback.h"
#include "state/handlers/event_params.h"
#include "state/handlers/items_slot_writes.h"
#include "state/handlers/misc_hooks.h"
#include "state/item_types.h"
#include "state/net_work.h"
#include "state/skill_stats.h"
#include "state/world_link.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"

namespace {

constexpr int32_t kGmChat = 54;  // the colour is the chat type
constexpr int32_t kNoticeChat = 10;
constexpr const char* kNewsSound = "ui_news001.wav";

void GmLine(int32_t id, int32_t colour) {
    AddSystemChatLine(id, colour, kGmChat);
}

// A server notice every player hears: the news sound and the text as <b> of message 356.
void ServerNotice(const char16_t* text) {
    actions::PlayInterfaceSound(kNewsSound);
    social::SetWideParamB(text != nullptr ? text : u"");
    AddSystemChatLine(356, 27, kNoticeChat);
}

// The message of a refused command, by the refused command's opcode.
int32_t RefusalMessage(uint16_t code) {
    struct Range {
        uint16_t first, last;
        int32_t message;
        bool counts;  // one message per opcode from `message` on
    };
    static constexpr Range kRanges[] = {
        {0xF601, 0xF602, 2038, false}, {0xF702, 0xF705, 2030, true},
        {0xF706, 0xF708, 2034, false}, {0xF709, 0xF70B, 2035, false},
        {0xF70C, 0xF70C, 2036, false}, {0xF70D, 0xF70E, 2037, false},
        {0xF801, 0xF801, 2024, false}, {0xF802, 0xF803, 2025, false},
        {0xF804, 0xF806, 2026, false}, {0xF809, 0xF80C, 2027, false},
        {0xF80D, 0xF810, 2028, false}, {0xF901, 0xF901, 2021, false},
        {0xF904, 0xF905, 2022, false}, {0xF906, 0xF90B, 2023, false},
        {0xFA01, 0xFA02, 2010, true},  {0xFA05, 0xFA08, 2012, true},
        {0xFA09, 0xFA0A, 2016, false}, {0xFA0B, 0xFA0C, 2017, true},
        {0xFA0D, 0xFA0E, 2019, false}, {0xFA0F, 0xFA10, 2020, false},
    };
    for (const Range& range : kRanges) {
        if (code >= range.first && code <= range.last) {
            return range.counts ? range.message + (code - range.first) : range.message;
        }
    }
    return 2029;
}

}  // namespace

void CNetWork::OnPacket_F204(uint16_t value) {
    g_MsgParams.ParamV = value;
    AddSystemChatLine(344, 25, kNoticeChat);
}

void CNetWork::OnPacket_FA0D() {
    GmLine(332, 49);
}

void CNetWork::OnPacket_FA0E() {
    GmLine(333, 48);
}

void CNetWork::OnPacket_FA0F() {
    GmLine(334, 49);
}

void CNetWork::OnPacket_FA10() {
    GmLine(335, 48);
}

// 0xFA25 and 0xFA31: a move the server refused; the move asked for is off.
void CNetWork::OnPacket_FA25() {
    GmLine(339, 45);
    InGameTransition = 0;
}

void CNetWork::OnPacket_FA31() {
    OnPacket_FA25();
}

// 0xF805 and 0xF70A.
void CNetWork::OnPacket_F805(uint16_t value) {
    if (value == 0) {
        GmLine(340, 45);
    } else {
        g_MsgParams.ParamV = value;
        GmLine(341, 45);
    }
    InGameTransition = 0;
}

void CNetWork::OnPacket_F70A(uint16_t value) {
    OnPacket_F805(value);
}

void CNetWork::OnPacket_F601(uint8_t level) {
    g_GameData.m_AuthLevel = level;
    g_MsgParams.ParamV = level;
    GmLine(342, 45);
}

void CNetWork::OnPacket_F602(uint8_t /*field1*/) {
    GmLine(343, 45);
}

void CNetWork::OnPacket_F603(const char* text) {
    char16_t wide[256] = {};
    AnsiToWide(wide, std::size(wide), text != nullptr ? text : "");
    AddTextChatLine(wide, 25, kNoticeChat);
}

void CNetWork::OnPacket_FA08(uint16_t mapId, float x, float /*y*/, float z) {
    const auto whole = [](float v) {
        return std::isfinite(v) && v > -2147483648.0f && v < 2147483648.0f ? static_cast<int>(v)
                                                                            : 0;
    };
    char line[64];
    std::snprintf(line, sizeof line, "[Map:%d, %d, %d]", mapId, whole(x), whole(z));
    char16_t wide[64] = {};
    AnsiToWide(wide, std::size(wide), line);
    AddTextChatLine(wide, 45, kGmChat);
}

void CNetWork::OnPacket_F906(const char16_t* text) {
    ServerNotice(text);
}
void CNetWork::OnPacket_F907(const char16_t* text) {
    ServerNotice(text);
}
void CNetWork::OnPacket_F908(const char16_t* text) {
    ServerNotice(text);
}
void CNetWork::OnPacket_F909(const char16_t* text) {
    ServerNotice(text);
}
void CNetWork::OnPacket_F90A(const char16_t* text) {
    ServerNotice(text);
}
void CNetWork::OnPacket_FA35(const char16_t* text) {
    ServerNotice(text);
}

// A message for the news ticker.
void CNetWork::OnPacket_F90F(const MSG_F90F& record) {
    actions::PlayInterfaceSound(kNewsSound);
    if (const auto& add = GetMiscHandlerHooks().addNewsNotice) {
        add(GetMsgW(static_cast<int32_t>(record.value2)), record.value1);
    }
}

// A command's result: 0 echoes the oldest command sent; anything else names the refused
// command's opcode.
void CNetWork::OnPacket_F501(uint16_t code) {
    if (code == 0) {
        if (!m_CommandTexts.empty()) {
            AddTextChatLine(m_CommandTexts.front(), 46, kGmChat);
            m_CommandTexts.pop_front();
        }
        return;
    }
    GmLine(RefusalMessage(code), 47);
    if (!m_CommandTexts.empty()) {
        m_CommandTexts.pop_front();
    }
}

// A player's petition for the game master. Its text gets a buffer of its own with room for its
// end.
void CNetWork::OnPacket_F201(uint16_t id, uint32_t field2, uint32_t field3, const char* name21,
                             uint16_t count, const char16_t* text) {
    if (id == 0) {
        return;
    }
    auto* petition = new (std::nothrow) USER_QUQUE;
    if (petition == nullptr) {
        return;
    }
    petition->id = id;
    petition->value1 = field2;
    petition->value2 = field3;
    if (name21 != nullptr) {
        std::memcpy(petition->name, name21, strnlen(name21, 21));
    }
    petition->text = new (std::nothrow) char16_t[count + 1u];
    if (petition->text == nullptr) {
        delete petition;
        return;
    }
    if (text != nullptr && count != 0) {
        std::memcpy(petition->text, text, count * sizeof(char16_t));
    }
    petition->text[count] = 0;
    g_GameData.m_UserQueue.Add(petition);
    m_PetitionFlag = 1;
}

// A player value the game master set.
void CNetWork::OnPacket_FA39(uint8_t kind, uint32_t value) {
    CGameData& game = g_GameData;
    const auto u16 = static_cast<uint16_t>(value);
    const auto u8 = static_cast<uint8_t>(value);
    static constexpr int kStatOfKind[] = {0, 1, 2, 3, 5, 4};  // kinds 5..10
    switch (kind) {
        case 0:
            game.m_Mode = u8;
            break;
        case 1:
            game.m_Level = value;
            break;
        case 2:
            game.m_Money = value;
            break;
        case 3:
            PlayerProgress().freeStatPoints = u16;
            break;
        case 4:
            PlayerProgress().skillPoints = u16;
            break;
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
            game.m_Stat[kStatOfKind[kind - 5]] = u16;
            break;
        case 11:
            game.m_HG = u16;
            break;
        case 12:
            game.m_VG = u16;
            break;
        case 13:
            game.m_CG = u8;
            break;
        case 14:
            game.m_OG = u8;
            break;
        case 15:
            game.m_IG = u8;
            break;
        case 16:
            game.m_Exp = value;
            break;
        case 17:
            game.m_RecordCounts[0] = value;
            break;
        case 18:
            game.m_RecordCounts[1] = value;
            break;
        default:
            break;
    }
}

// The inventory emptied: bags 1 and 2 and the extra bags in use, never past the last bag.
void CNetWork::OnPacket_F802() {
    CGameData& game = g_GameData;
    GmLine(337, 49);
    const int last = std::min(2 + static_cast<int>(game.m_ExtraBags), kBagCount - 1);
    for (int bag = 1; bag <= last; ++bag) {
        for (ITEM_DATA& item : game.m_Bags[bag]) {
            item = ITEM_DATA{};
        }
    }
}

// The equipment emptied: the slots, what the character shows of them (its cloak stays) and
// their dyes.
void CNetWork::OnPacket_F803() {
    CGameData& game = g_GameData;
    GmLine(338, 49);
    IWorldCharacter* own = OwnViewCharacter();
    static constexpr uint8_t kNoDye[27] = {};
    for (int slot = 0; slot < kEquipmentLookSlots; ++slot) {
        game.m_Bags[kEquipmentBag][slot] = ITEM_DATA{};
        if (own != nullptr) {
            CHARACTER_VALUES& v = own->Values();
            const uint8_t group = GetItemTypeGroup(v.equipType[slot]);
            if (group != 24 && group != 39) {
                DropEquipmentLook(*own, slot, false);
            }
            v.equipType[slot] = 0;
            v.equipTypeId[slot] = 0;
            own->SetSlotDye(slot, kNoDye);
        }
        game.m_EquipLookTypes[slot] = 0;
        game.m_EquipLookTypeIds[slot] = 0;
    }
}
