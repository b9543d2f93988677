/*
 * Picks and plays the positional sounds of skills and hits, and applies a skill state's start or
 * end to a character in view. A skill's own effect record takes precedence; without one, the hit
 * row and a selector choose a fixed file name, and a row with no name stays silent. The state
 * handler changes the attached effect first, then plays the sound through that same path, and
 * lastly posts notices if the character is the player.
 */
#include "state/combat_sounds.h"

#include <string>

#include "app/sound/sound_manager.h"
#include "app/sound/sound_pool.h"
#include "effect/skill_effects.h"
#include "state/game_data.h"
#include "state/state_hooks.h"
#include "state/world_link.h"
#include "tables/excelxml/excel_xml_data.h"

namespace {

// The slot-effect window and its two notice sub-kinds.
constexpr int32_t kSlotEffectWindow = 44;
constexpr int32_t kNoticeEffectOn = 4;
constexpr int32_t kNoticeEffectOff = 5;
constexpr uint32_t kEffectSoundGroup = 0;

plat::SoundVector SoundAt(const plat::math::Vec3& at) {
    return plat::SoundVector{at.x, at.y, at.z};
}

// Selector 1: the hits on a target. Row 96's name has no extension, as the table has it. A
// switch, not a table walk: every hit asks, and most rows have no sound.
const char* TargetHitSound(int row) {
    switch (row) {
        case 79:
        case 166:
        case 180:
            return "ef_dmg_earth01.wav";
        case 81:
            return "ef_dmg_confusion01.wav";
        case 93:
        case 130:
            return "ef_dmg_boom01.wav";
        case 96:
            return "ef_dmg_water01";
        case 108:
            return "ef_dmg_hold01.wav";
        case 109:
            return "ef_dmg_light01.wav";
        case 124:
        case 136:
        case 164:
            return "ef_dmg_transf01.wav";
        default:
            return nullptr;
    }
}

// Any other selector: the element rows.
const char* ElementHitSound(int row) {
    switch (row) {
        case 85:
        case 89:
        case 94:
            return "ef_dmg_earth01.wav";
        case 86:
        case 95:
            return "ef_dmg_wind01.wav";
        case 87:
            return "ef_dmg_hail01.wav";
        case 88:
        case 102:
        case 183:
            return "ef_dmg_meteo01.wav";
        case 90:
            return "ef_dmg_light01.wav";
        case 91:
        case 101:
        case 231:
        case 244:
            return "ef_dmg_blizzard01.wav";
        case 93:
            return "ef_dmg_boom01.wav";
        default:
            return nullptr;
    }
}

}  // namespace

// True means the skill has an effect record, not that a sound was heard; callers use false as the
// cue to fall back to the hit row.
bool PlaySkillEffectSound(uint16_t skillId, const plat::math::Vec3& at) {
    const SkillEffectInfo* info = g_ExcelXmlData.GetSkillEffect(skillId);
    if (info == nullptr) {
        return false;
    }
    g_SoundManager.PlaySound(SoundAt(at), info->SkillSound + ".wav", kCombatSoundRange);
    return true;
}

// The same row can differ by selector: row 96 has a name under selector 1 and gives null under any
// other, while row 93 gives the same file under both. Callers must handle null.
const char* GetElementHitSoundName(int row, int selector) {
    return selector == 1 ? TargetHitSound(row) : ElementHitSound(row);
}

void PlayElementHitSound(int row, int selector, const plat::math::Vec3& at) {
    if (const char* name = GetElementHitSoundName(row, selector)) {
        g_SoundManager.PlaySound(SoundAt(at), name, kCombatSoundRange);
    }
}

void PlayEffectSound(uint32_t id, const plat::math::Vec3& at, float range) {
    g_SoundManager.PlaySoundById(SoundAt(at), kEffectSoundGroup, range, id);
}

void PlaySkillOrHitSound(uint16_t skillId, int row, int selector, const plat::math::Vec3& at) {
    if (!PlaySkillEffectSound(skillId, at)) {
        PlayElementHitSound(row, selector, at);
    }
}

// Acts only for the player or a party member who is in view; anyone else is dropped before any
// effect, sound or notice.
void ShowSkillStateEffect(const uint32_t& characterId, const int32_t& stateKind,
                          const uint16_t& skillId, const uint8_t& level) {
    IWorldView* world = GetWorldView();
    IWorldCharacter* character = world != nullptr ? world->FindCharacter(characterId) : nullptr;
    if (character == nullptr) {
        return;
    }
    const CGameData& game = g_GameData;
    const bool player = characterId == game.m_CharId;
    if (!player && !game.IsPartyMember(characterId)) {
        return;
    }
    // A negative row means no extra effect: attaching and removing are skipped, but the sound and
    // notices still follow.
    const int32_t row = GetSkillExtraHitEffect(skillId);
    int32_t subKind = 0;
    switch (stateKind) {
        case 1:
            if (row >= 0) {
                // The level is passed counted from zero, so level 1 becomes 0.
                character->AttachEffect(row, static_cast<int>(level) - 1, 0.0f);
            }
            subKind = kNoticeEffectOn;
            break;
        case 3:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
            if (row >= 0) {
                character->RemoveEffectsOfRow(row);
            }
            subKind = kNoticeEffectOff;
            break;
        // An unlisted state kind leaves here, so subKind is always set to on or off by the time
        // the notices are sent.
        default:
            return;
    }
    const float* p = character->Values().position;
    // Start and end play the same sound. With row -1 the fallback matches no case, so only a skill
    // with an effect record is heard.
    PlaySkillOrHitSound(skillId, row, 1, plat::math::Vec3{p[0], p[1], p[2]});
    if (player) {
        // The two notices differ only in the fourth argument, 1 and then 0. Party members get the
        // effect and sound without them.
        PushStateNotice(kSlotEffectWindow, subKind, skillId, 1, 0, 0);
        PushStateNotice(kSlotEffectWindow, subKind, skillId, 0, 0, 0);
    }
}
