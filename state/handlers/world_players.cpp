// Other players in view: leaving the view, hit points, state bytes, the display byte and marks.
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/skill_stats.h"
#include "state/world_link.h"

namespace {

IWorldCharacter* Character(uint32_t id) {
    IWorldView* world = GetWorldView();
    return world != nullptr ? world->FindCharacter(id) : nullptr;
}

}  // namespace

void CNetWork::OnPacket_0202(uint32_t characterId) {
    if (characterId == g_GameData.m_CharId) {
        return;
    }
    IWorldCharacter* character = Character(characterId);
    if (character == nullptr) {
        return;
    }
    character->ApplyPendingAttack();
    GetWorldView()->EraseCharacter(characterId);
}

void CNetWork::OnPacket_0229(uint32_t characterId, uint32_t markValue) {
    SetCharacterMark(g_GameData, characterId, markValue);
}

void CNetWork::OnPacket_0301(uint32_t characterId, uint32_t maxHp, uint32_t hp,
                             uint8_t stateByte1, uint8_t stateByte2) {
    CGameData& game = g_GameData;
    if (characterId == game.m_CharId) {
        game.m_MaxHP = maxHp;
        game.m_PlayerState1 = stateByte1;
        game.m_PlayerState2 = stateByte2;
        return;
    }
    if (IWorldCharacter* character = Character(characterId)) {
        CHARACTER_VALUES& values = character->Values();
        values.maxHp = maxHp;
        values.hp = hp;
        values.stateBytes[0] = stateByte1;
        values.stateBytes[1] = stateByte2;
        values.statusKnown = 1;
    }
}

void CNetWork::OnPacket_0302(uint32_t characterId, uint32_t maxHp, uint32_t hp) {
    CGameData& game = g_GameData;
    if (characterId == game.m_CharId) {
        game.m_MaxHP = maxHp;
        return;
    }
    if (IWorldCharacter* character = Character(characterId)) {
        character->Values().maxHp = maxHp;
        character->Values().hp = hp;
    }
}

void CNetWork::OnPacket_0520(uint32_t characterId, uint8_t displayByte) {
    if (IWorldCharacter* character = Character(characterId)) {
        character->Values().displayByte = displayByte;
    }
}
