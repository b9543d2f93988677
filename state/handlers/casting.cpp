// Casting starts: a character begins a skill on a character, on a monster or without a target,
// or begins to use the item of its equipment slot 13; the server's leave for the next attack or
// skill request; the status information notice.

#include <cstdint>

#include "app/sound/sound_manager.h"
#include "effect/skill_effects.h"
#include "platform/core/clock.h"
#include "state/combat_rules.h"
#include "state/combat_sounds.h"
#include "state/game_data.h"
#include "state/item_helpers.h"
#include "state/motion_state.h"
#include "state/net_work.h"
#include "state/world_link.h"
#include "tables/excelxml/excel_xml_data.h"

namespace {

// Skill cast times are counted in steps of 250 ms: a stored 6 is 1500 ms.
constexpr uint32_t kCastUnitMs = 250;
constexpr uint16_t kSkillKindFasterCasting = 132;
constexpr uint8_t kAbilityCastingTime = 89;
constexpr int kAbilitySlots = 10;
constexpr int kItemSlot = 13;
constexpr int32_t kItemUseMotion = 85;
constexpr int32_t kItemUseEffectRow = 37;
constexpr const char* kItemUseSound = "ef_in_atrbu01.wav";
constexpr uint32_t kItemCastMs = 5000;
constexpr uint32_t kItemCastMsHighGrade = 3000;
constexpr uint16_t kHighGrade = 3;

// Decides which target fields the caster gets and where the position to face is looked up.
enum class CastTarget { kCharacter, kMonster, kNone };

plat::math::Vec3 At(const float p[3]) {
    return {p[0], p[1], p[2]};
}

// Starts the bar full. Callers that shorten the cast afterwards change total and remaining
// together and keep this start tick.
void StartCastingBar(CGameData& game, uint32_t total) {
    game.m_CastingBar.shown = 1;
    game.m_CastingBar.total = total;
    game.m_CastingBar.remaining = total;
    game.m_CastingBar.startTick = plat::Milliseconds();
}

// The first active effect of the faster-casting kind that shortens the cast: its percentage, or
// -1 for none.
int32_t CastTimeReduction(const CGameData& game) {
    for (const auto& [key, effect] : game.m_SetSkills) {
        if (effect == nullptr) {
            continue;
        }
        const SKILL_INFO* info = game.m_DataFile.GetSkillInfo(effect->skillId, effect->level);
        if (info == nullptr || SkillKind(*info) != kSkillKindFasterCasting) {
            continue;
        }
        // An effect of the right kind without ability 89 does not end the search; the next effect
        // is tried. Values of several effects are not added up.
        for (int i = 0; i < kAbilitySlots; ++i) {
            if (info->abilitytype[i] == kAbilityCastingTime) {
                return info->abilityvalue[i];
            }
        }
    }
    return -1;
}

// The casting motion and sound by the skill: the slow cast, an attack, anything else.
void PlayCastPose(IWorldCharacter& caster, const SKILL_INFO& skill) {
    int32_t motion = 91;
    uint32_t sound = 37;
    // The cast kind is tested before the type, so a skill that has 1 in both gets motion 88 and
    // sound 35.
    if (SkillCastKind(skill) == 1) {
        motion = 88;
        sound = 35;
    } else if (SkillTypeByte(skill) == 1) {
        motion = 85;
        sound = 33;
    }
    caster.StartActionMotion(motion_state::kCasting, motion);
    PlayEffectSound(sound, At(caster.Values().position), kCombatSoundRangeEverywhere);
}

// Shared by the three skill messages. The target, facing, pose and loop effect apply to whichever
// character casts; the casting bar is touched only for the player's own. An unknown caster ends it
// at once.
void StartSkillCast(CastTarget kind, uint32_t casterId, uint32_t targetId, uint16_t skillId,
                    uint8_t level) {
    IWorldView* world = GetWorldView();
    IWorldCharacter* caster = world != nullptr ? world->FindCharacter(casterId) : nullptr;
    if (caster == nullptr) {
        return;
    }
    CHARACTER_VALUES& c = caster->Values();
    // A character or monster target is stored before the skill lookup, so it changes even when the
    // skill is unknown. A cast without a target clears the old one only after the lookup succeeds.
    if (kind == CastTarget::kCharacter) {
        c.targetKind = 2;
        c.targetId = targetId;
    } else if (kind == CastTarget::kMonster) {
        c.targetKind = 0;
        c.targetId = targetId;
    }
    CGameData& game = g_GameData;
    const SKILL_INFO* skill = game.m_DataFile.GetSkillInfo(skillId, level);
    if (skill == nullptr) {
        return;
    }
    if (kind == CastTarget::kNone) {
        c.targetKind = 0;
        c.targetId = 0;
    }
    const float* targetAt = nullptr;
    if (kind == CastTarget::kCharacter) {
        if (IWorldCharacter* target = world->FindCharacter(targetId)) {
            targetAt = target->Values().position;
        }
    } else if (kind == CastTarget::kMonster) {
        if (IWorldMonster* target = world->FindMonster(targetId)) {
            // The position is passed on as three floats, which relies on x, y and z lying next to
            // each other.
            targetAt = &target->Values().position.x;
        }
    }
    plat::math::Vec3 facing;
    // The caster keeps its facing when the target is not found or no direction can be worked out.
    if (targetAt != nullptr && HorizontalDirection(c.position, targetAt, facing)) {
        c.direction[0] = facing.x;
        c.direction[1] = facing.y;
        c.direction[2] = facing.z;
    }
    PlayCastPose(*caster, *skill);
    const SkillEffectInfo* workbook = g_ExcelXmlData.GetSkillEffect(skillId);
    // A workbook row takes precedence even when its name list is empty: then no effect is set, and
    // the table lookup below is not tried.
    if (workbook != nullptr) {
        if (!workbook->IN_EffectName.empty()) {
            caster->SetLoopEffectByName(workbook->IN_EffectName.front().c_str());
        }
    } else if (const int32_t row = GetSkillCastEffect(skillId); row >= 0) {
        caster->SetLoopEffect(row);
    }
    // Other characters' casts end here, so they cannot restart the player's bar.
    if (casterId != game.m_CharId) {
        return;
    }
    // Widened before multiplying, so the product is calculated in 32 bits.
    const uint32_t castMs = uint32_t{SkillCastTime(*skill)} * kCastUnitMs;
    StartCastingBar(game, castMs);
    // The reduction counts only while the caster has an appearance override; otherwise the full
    // time set above stands.
    if (!caster->HasAppearanceOverride()) {
        return;
    }
    const int32_t percent = CastTimeReduction(game);
    if (percent < 0) {
        return;
    }
    // A reduction past 100 % would make the time negative: the bar then takes no time at all.
    const double reduced = (1.0 - percent / 100.0) * castMs;
    const uint32_t total = reduced > 0.0 ? static_cast<uint32_t>(reduced) : 0u;
    game.m_CastingBar.total = total;
    game.m_CastingBar.remaining = total;
}

}  // namespace

void CNetWork::OnPacket_0510(uint32_t casterId, uint32_t targetId, uint16_t skillId,
                             uint8_t level) {
    StartSkillCast(CastTarget::kCharacter, casterId, targetId, skillId, level);
}

void CNetWork::OnPacket_0516(uint32_t casterId, uint32_t monsterId, uint16_t skillId,
                             uint8_t level) {
    StartSkillCast(CastTarget::kMonster, casterId, monsterId, skillId, level);
}

void CNetWork::OnPacket_0540(const MSG_0540& record) {
    // There is no target, so 0 is passed as its id and the stored target is cleared.
    StartSkillCast(CastTarget::kNone, record.value1, 0, record.value3, record.value4);
}

void CNetWork::OnPacket_0217(uint32_t characterId) {
    IWorldView* world = GetWorldView();
    IWorldCharacter* character = world != nullptr ? world->FindCharacter(characterId) : nullptr;
    // A character already performing a skill ignores the message entirely: no motion, no sound
    // and, for the player, no bar.
    if (character == nullptr || character->Values().state == motion_state::kSkill) {
        return;
    }
    character->StartActionMotion(motion_state::kCasting, kItemUseMotion);
    plat::math::Vec3 at = At(character->Values().position);
    // The sound is played half a unit above the character's position.
    at.y += 0.5f;
    g_SoundManager.PlaySound(plat::SoundVector{at.x, at.y, at.z}, kItemUseSound, kCombatSoundRange);
    character->SetLoopEffect(kItemUseEffectRow);
    CGameData& game = g_GameData;
    if (characterId != game.m_CharId) {
        return;
    }
    // Started with 5000 ms before the item is looked up, so the bar runs even if slot 13 holds no
    // known item.
    StartCastingBar(game, kItemCastMs);
    const ITEM_DATA& slot = game.m_Bags[0][kItemSlot];
    const ITEM_INFO* item = game.m_DataFile.GetItemInfo(slot.type, slot.typeId);
    if (item == nullptr) {
        return;
    }
    // Grades 3 and above take 3000 ms, lower ones 5000 ms.
    const uint32_t total = item->grade >= kHighGrade ? kItemCastMsHighGrade : kItemCastMs;
    game.m_CastingBar.total = total;
    game.m_CastingBar.remaining = total;
    // Called last, so the item's own cast time is handled on a bar that already has its times
    // filled in.
    SetItemCastTime(*item, game.m_CastingBar);
}

void CNetWork::OnPacket_0221(uint32_t characterId) {
    OnPacket_0217(characterId);
}

void CNetWork::OnPacket_0527() {
    CGameData& game = g_GameData;
    game.m_RequestReady = 1;
    game.m_LastRequestTick = 0;
    game.m_AttackStance = 0;
}

void CNetWork::OnPacket_0558(uint32_t value1, uint16_t value2, uint8_t value3) {
    CGameData& game = g_GameData;
    game.m_StatusInfoValue1 = value1;
    game.m_StatusInfoValue2 = value2;
    game.m_StatusInfoValue3 = value3;
    game.m_StatusInfoPresent = 1;
    // The callback is optional. It runs after the values are stored, so it finds the new ones.
    if (game.m_OpenStatusInfoBar) {
        game.m_OpenStatusInfoBar();
    }
}
