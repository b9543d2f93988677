#include "world/entity/entity_hits.h"

#include <memory>

#include "app/sound/sound_manager.h"
#include "effect/attach_effect.h"
#include "effect/effect_list.h"
#include "effect/hit_render.h"
#include "platform/core/crt_rand.h"
#include "state/game_data.h"
#include "tables/datafile/monster_info.h"
#include "tables/text/chat_log.h"
#include "tables/text/msg_params.h"
#include "tables/text/text_convert.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace {

constexpr int32_t kStateCasting = 8;
constexpr int32_t kStateIdle = 0;

}  // namespace

uint8_t MonsterModelKind(const MONSTER_INFO& info) {
    return info.day;
}

void ShowHitNumber(uint32_t characterId, const plat::math::Vec3& position, float heightOffset,
                   uint16_t value, uint8_t kind, uint8_t colour) {
    const bool own = characterId != 0 && characterId == g_GameData.m_CharId;
    if (!own && characterId != 0) {
        const CCharacter* character = g_WorldMgr.FindCharacter(characterId);
        if (character != nullptr && character->stealth == 1) {
            return;
        }
    }
    auto number = std::make_unique<CHitRender>();
    number->m_vPosition = position;
    number->m_vPosition.y += heightOffset > -1.0f ? heightOffset : 1.2f;
    number->m_wValue = value;
    number->m_byKind = kind;
    number->m_fSize = kind == 1 ? 0.18f : (characterId == 0 ? 0.15f : 0.13f);
    number->m_bOwnPlayer = own ? 1 : 0;
    number->m_fAlpha = 1.0f;
    number->m_fLife = 1.0f;
    number->m_byColour = colour;
    g_WorldMgr.hitRenders.Add(number.release());
}

void ReportHitOnCharacter(const CCharacter& target, const char* attackerName, uint16_t damage,
                          uint8_t kind) {
    if (kind > 3) {
        return;
    }
    const bool own = target.objectId == g_GameData.m_CharId;
    const bool party = !own && g_GameData.IsPartyMember(target.objectId);
    if (!own && !party) {
        return;
    }
    CopyAnsiToWide(target.name.c_str(), g_MsgParams.ParamP);
    CopyAnsiToWide(attackerName, g_MsgParams.ParamT);
    g_MsgParams.ParamV = damage;
    if (own) {
        switch (kind) {
            case 0:
                AddChatMsg(1001, 18, 2);
                break;
            case 1:
                AddChatMsg(1003, 18, 2);
                if (g_WorldMgr.camera.m_fShakeTime < 0.2f) {
                    g_WorldMgr.camera.m_fShakeTime = 0.2f;
                }
                break;
            default:
                CopyAnsiToWide(attackerName, g_MsgParams.ParamP);
                AddChatMsg(1005, 18, 1);
                break;
        }
        return;
    }
    switch (kind) {
        case 0:
            AddChatMsg(1007, 18, 6);
            break;
        case 1:
            AddChatMsg(1009, 18, 6);
            break;
        default:
            CopyAnsiToWide(attackerName, g_MsgParams.ParamP);
            CopyAnsiToWide(target.name.c_str(), g_MsgParams.ParamT);
            AddChatMsg(1010, 18, 6);
            break;
    }
}

bool KeepsCastingWhenHit(const CCharacter& character) {
    // A transformation of job 5 casts on through hits while its bearer has not died.
    return character.overrideOn != 0 && character.job == 5 && character.deathForm != 1;
}

void InterruptCasting(CCharacter& target) {
    if (target.state != kStateCasting || KeepsCastingWhenHit(target)) {
        return;
    }
    target.state = kStateIdle;
}

void PlayHitSound(const plat::math::Vec3& at, uint8_t kind) {
    const uint32_t group =
        kind == 1 ? kSoundGroupHit1 + 2 : kSoundGroupHit1 + static_cast<uint32_t>(plat::Rand() % 2);
    g_SoundManager.PlaySoundById(plat::SoundVector{at.x, at.y, at.z}, group, 10.0f, 16);
}

void SpawnHitSpark(uint8_t kind, const plat::math::Vec3& at, const plat::math::Vec3& direction,
                   const plat::math::Vec3& up) {
    CEffectData* row = GetEffectListRow(kHitSparkRow);
    if (row == nullptr) {
        return;
    }
    SEffectAttach attach;
    attach.row = kHitSparkRow;
    attach.position = at;
    attach.direction = direction;
    attach.up = up;
    attach.limit = CWorldMgr::kMaxWorldEffects;
    AttachEffect(*row, kind, attach, g_WorldMgr.effects);
}

void StartCharacterDeath(CCharacter& /*target*/) {
    // The character's own death check comes with its combat work.
}

void ReactCharacterToHit(CCharacter& /*target*/) {
    // The character's hit reaction comes with its combat work.
}
