// The obelisk war: the obelisks and their owners, the war state summarised from them on the war
// maps, and the war's news lines.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/actions_feedback.h"
#include "state/handlers/event_hooks.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tables/datafile/monster_info.h"

namespace {

constexpr int32_t kNewsChat = 10;
constexpr int32_t kColour = 0;  // the chat type decides the colour
constexpr uint16_t kWarMaps[] = {68, 69, 70, 75, 76, 81};
constexpr uint16_t kNewsMaps[] = {0, 18, 30, 70, 81};

template <size_t N>
bool IsOneOf(uint16_t mapId, const uint16_t (&maps)[N]) {
    return std::find(std::begin(maps), std::end(maps), mapId) != std::end(maps);
}

bool OnWarMap() {
    return IsOneOf(g_GameData.m_MapId, kWarMaps);
}

// The war state an owner gives: 'e' 1, 'f' 2, 'g' 3; anything else none.
uint8_t StateOf(uint8_t ownerCode) {
    switch (ownerCode) {
        case 'e':
            return 1;
        case 'f':
            return 2;
        case 'g':
            return 3;
        default:
            return 0;
    }
}

void OpenWarStatusIfAtWar() {
    if (g_GameData.m_ObeliskWarState == 0) {
        return;
    }
    if (const auto& open = GetSocialHandlerHooks().openWarStatus) {
        open();
    }
}

// The monster's name into <p>; false when the monster table does not hold it.
bool SetMonsterName(uint16_t monsterId) {
    const MONSTER_INFO* monster = g_GameData.m_DataFile.GetMonsterInfo(monsterId);
    if (monster == nullptr) {
        return false;
    }
    actions::SetNameParam(monster->name != nullptr ? monster->name : "", SIZE_MAX);
    return true;
}

}  // namespace

// The obelisks of the map; on a war map the first 'e' or 'f' sets the state unless one did
// already, and any 'g' makes it 3.
void CNetWork::OnPacket_2101(uint8_t count, const uint8_t* obelisks13) {
    CGameData& game = g_GameData;
    game.m_Obelisks.RemoveAll();
    game.m_ObeliskWarState = 0;
    const bool warMap = OnWarMap();
    for (uint32_t i = 0; obelisks13 != nullptr && i < count; ++i) {
        const uint8_t* entry = obelisks13 + 13 * i;
        auto* obelisk = new OBELISK_DATA;
        std::memcpy(&obelisk->id, entry, 4);
        obelisk->ownerCode = entry[4];
        std::memcpy(&obelisk->value1, entry + 5, 4);
        std::memcpy(&obelisk->value2, entry + 9, 4);
        const uint8_t state = StateOf(obelisk->ownerCode);
        game.m_Obelisks.Set(obelisk->id, obelisk);
        if (!warMap) {
            continue;
        }
        if (state == 3 || ((state == 1 || state == 2) && game.m_ObeliskWarState == 0)) {
            game.m_ObeliskWarState = state;
        }
    }
    OpenWarStatusIfAtWar();
}

// One obelisk changed hands; on a war map the last obelisk (in id order) with a known owner
// decides the state.
void CNetWork::OnPacket_2102(const MSG_2102& record) {
    CGameData& game = g_GameData;
    OBELISK_DATA* obelisk = game.m_Obelisks.Find(record.value1);
    if (obelisk == nullptr) {
        return;
    }
    game.m_ObeliskWarState = 0;
    obelisk->ownerCode = record.value2;
    if (!OnWarMap()) {
        return;
    }
    for (const auto& [id, each] : game.m_Obelisks) {
        const uint8_t state = each != nullptr ? StateOf(each->ownerCode) : 0;
        if (state != 0) {
            game.m_ObeliskWarState = state;
        }
    }
    OpenWarStatusIfAtWar();
}

// A guardian's news, told to each faction from its own side.
void CNetWork::OnPacket_2103(uint16_t monsterId, uint8_t kind, uint8_t faction) {
    const uint8_t own = g_GameData.m_CharCountry;
    int32_t message = 0;
    if (kind == 0) {
        if ((faction == 1 && own == 0) || (faction == 2 && own == 1)) {
            message = 463;
        }
    } else if (kind == 1 && faction == 2) {
        message = own == 0 ? 462 : own == 1 ? 463 : 0;
    } else if (kind == 2 && faction == 1) {
        message = own == 0 ? 463 : own == 1 ? 462 : 0;
    }
    if (message == 0) {
        return;
    }
    const int32_t chat = IsOneOf(g_GameData.m_MapId, kNewsMaps) ? kNewsChat : 1;
    if (!SetMonsterName(monsterId)) {
        actions::SetNameParam("", 0);
    }
    AddSystemChatLine(message, kColour, chat);
}

// The guardians' fall by owner.
void CNetWork::OnPacket_2104(uint16_t id, uint8_t /*field2*/, uint8_t ownerCode) {
    const bool first = id == 1060 || id == 1061;
    const bool second = id == 1065 || id == 1066;
    if ((!first && !second) || (ownerCode != 'e' && ownerCode != 'f')) {
        return;
    }
    const int32_t base = ownerCode == 'e' ? 5514 : 5515;
    AddSystemChatLine(first ? base : base + 32, kColour, kNewsChat);
}

void CNetWork::OnPacket_2110(uint16_t /*field1*/) {
    PushStateNotice(16, 16);
}

void CNetWork::OnPacket_2111(uint16_t messageId) {
    AddSystemChatLine(messageId, kColour, kNewsChat);
}

void CNetWork::OnPacket_2120(uint16_t monsterId) {
    if (SetMonsterName(monsterId)) {
        AddSystemChatLine(13865, kColour, kNewsChat);
    }
}
