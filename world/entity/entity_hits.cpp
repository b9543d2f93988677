/*
 * Carries a landed attack over to what the player sees and hears: chat lines, floating numbers,
 * camera shake, sounds, sparks, broken casting and the character's reaction. Most functions are
 * independent and pass their work on to the world manager, the sound manager or the character, so
 * the caller decides which to use. The exception is casting, where KeepsCastingWhenHit makes the
 * decision and InterruptCasting applies it. The own player is recognised by comparing object ids
 * with the game data.
 */
#include "world/entity/entity_hits.h"

#include "app/sound/sound_manager.h"
#include "platform/core/crt_rand.h"
#include "state/chat_add.h"
#include "state/game_data.h"
#include "state/motion_state.h"
#include "tables/datafile/monster_info.h"
#include "tables/text/chat_log.h"
#include "tables/text/msg_params.h"
#include "tables/text/text_convert.h"
#include "world/entity/character.h"
#include "world/entity/monster.h"
#include "world/world_mgr.h"

namespace {

}  // namespace

// The kind is stored in the row's `day` field, whatever that name suggests.
uint8_t MonsterModelKind(const MONSTER_INFO& info) {
    return info.day;
}

void ShowHitNumber(uint32_t characterId, const plat::math::Vec3& position, float heightOffset,
                   uint16_t value, uint8_t kind, uint8_t colour) {
    g_WorldMgr.AddHitRender(characterId, position, heightOffset, value, kind, colour);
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
    // The names are filled in before any line is added. Kinds 0 and 1 use them as set here, while
    // kinds 2 and 3 put the attacker into ParamP instead.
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
                // A critical raises the remaining shake to 0.2 but does not shorten a longer one:
                // 0.05 becomes 0.2, while 0.5 stays.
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
    // A transformation of job 5 casts on through hits until its death is reported; a blocked
    // hit never breaks the casting.
    return (character.overrideOn != 0 && character.job == 5 && character.motionLock != 1) ||
           character.hitBlock != 0 || character.hitReactionStop != 0;
}

void InterruptCasting(CCharacter& target, int flags) {
    if (target.state != motion_state::kCasting) {
        return;
    }
    const bool own = target.objectId == g_GameData.m_CharId;
    const uint8_t kept = KeepsCastingWhenHit(target) ? 1 : 0;
    // The casting bar and attack stance exist for the own player alone; the change to idle below
    // applies to any character.
    if (own) {
        g_GameData.m_CastingBar.shown = kept;
        if (flags >= 2) {
            g_GameData.m_AttackStance = kept;
        }
    }
    if (kept == 0) {
        target.state = motion_state::kIdle;
    }
}

void PlayHitSound(const plat::math::Vec3& at, uint8_t kind) {
    // A critical has a fixed group, and only the other kinds draw a random number to choose
    // between two.
    const uint32_t group =
        kind == 1 ? kSoundGroupHit1 + 2 : kSoundGroupHit1 + static_cast<uint32_t>(plat::Rand() % 2);
    g_SoundManager.PlaySoundById(plat::SoundVector{at.x, at.y, at.z}, group, 10.0f, 16);
}

void SpawnHitSpark(uint8_t kind, const plat::math::Vec3& at, const plat::math::Vec3& direction,
                   const plat::math::Vec3& up) {
    g_WorldMgr.SpawnEffectAt(kHitSparkRow, kind, at, direction, up, 5);
}

void StartCharacterDeath(CCharacter& target) {
    target.StartDeath();
}

void ReactCharacterToHit(CCharacter& target) {
    target.ReactToHit(0);
}

void ApplyCharacterHitToWorld(uint32_t targetId) {
    CCharacter* c = g_WorldMgr.FindCharacter(targetId);
    if (c == nullptr || c->state != motion_state::kSeated) {
        return;
    }
    // The state changes before the checks below, so a carried character leaves the seated state
    // even though no motion is requested.
    c->state = motion_state::kIdle;
    if (c->passenger != 0 || c->motionPending != 0) {
        return;
    }
    // The ride plays the motion in the rider's place, and the rider gets no request of its own.
    if (c->rideModel != nullptr) {
        c->rideModel->RequestMotion(kMonsterIdle);
        return;
    }
    c->RequestMotion(0);
}
