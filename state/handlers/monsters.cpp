// The zone's monsters (appear, move, attack, die, their points), the NPC-service answers, the
// world clock and the weather.
#include <bit>
#include <cmath>
#include <cstdlib>

#include "app/settings/settings.h"
#include "net/requests/world_requests.h"
#include "state/character_points.h"
#include "state/chat_lines.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/handlers/entity_steps.h"
#include "state/motion_state.h"
#include "state/net_work.h"
#include "state/world_link.h"

namespace {

using entity_steps::FacingOf;
using entity_steps::TurnToward;
using plat::math::Vec3;

constexpr int kAppearanceEffectRow = 4;
constexpr int32_t kAttackMotion = 2;
constexpr int32_t kActionAttacking = 2;
constexpr float kCharacterRange = 10.0f;
constexpr int32_t kNpcServiceMode = 105;
constexpr uint8_t kLastDeathCause = 5;
constexpr uint32_t kSkyFadeMs = 3000;
constexpr int kSnowEffects = 3;     // effects 0..2, level = place + 1
constexpr int kRainEffectFirst = 3;  // effects 3..5
constexpr int kGroundEffect = 6;
constexpr int kWeatherEffects = 7;

IWorldMonster* Monster(uint32_t id) {
    IWorldView* world = GetWorldView();
    return world != nullptr ? world->FindMonster(id) : nullptr;
}

}  // namespace

void entity_steps::ApplyHitNow(IWorldView& world, IWorldCharacter& target, uint8_t result,
                               uint16_t hp, uint16_t sp, uint16_t mp) {
    const uint32_t targetId = target.Values().objectId;
    SubtractCharacterPoints(0, targetId, hp);
    SubtractCharacterPoints(2, targetId, sp);
    SubtractCharacterPoints(1, targetId, mp);
    const float* p = target.Values().position;
    const Vec3 at{p[0], p[1], p[2]};
    const uint16_t amounts[3] = {hp, sp, mp};
    for (uint8_t colour = 0; colour < 3; ++colour) {
        if (amounts[colour] != 0) {
            world.AddHitRender(targetId, at, -1.0f, amounts[colour], result, colour);
        }
    }
    target.BeginReportedDeath();
}

void CNetWork::OnPacket_0601(const MSG_0601& record) {
    IWorldView* world = GetWorldView();
    if (world == nullptr || world->FindMonster(record.value1) != nullptr) {
        return;
    }
    std::unique_ptr<IWorldMonster> made = world->NewMonster();
    if (made == nullptr) {
        return;
    }
    MONSTER_VALUES& values = made->Values();
    values.objectId = record.value1;
    const float x = std::bit_cast<float>(record.value4);
    const float z = std::bit_cast<float>(record.value5);
    values.position = {x, 0.0f, z};
    values.targetPosition = values.position;
    values.facing = FacingOf(std::rand() % 360);
    values.targetFacing = values.facing;
    made->LoadType(record.value3);
    IWorldMonster* added = world->AddMonster(std::move(made));
    if (added != nullptr && record.value2 != 0) {
        added->AttachEffect(kAppearanceEffectRow, 0, 0);
    }
}

void CNetWork::OnPacket_0602(uint32_t monsterId) {
    if (Monster(monsterId) != nullptr) {
        GetWorldView()->EraseMonster(monsterId);
    }
}

void CNetWork::OnPacket_0604(uint32_t monsterId) {
    if (IWorldView* world = GetWorldView()) {
        world->EraseMonster(monsterId);
    }
}

void CNetWork::OnPacket_0611() {
    if (IWorldView* world = GetWorldView()) {
        world->ClearMonsters();
    }
}

void CNetWork::OnPacket_0603(uint32_t monsterId, uint8_t motion, float x, float z) {
    IWorldMonster* monster = Monster(monsterId);
    if (monster == nullptr) {
        return;
    }
    MONSTER_VALUES& values = monster->Values();
    values.targetPosition.x = x;
    values.targetPosition.z = z;
    values.running = motion;
    if (x != values.position.x || z != values.position.z) {
        TurnToward(values, x, z);
    }
}

void CNetWork::OnPacket_0605(uint8_t result, uint32_t monsterId, uint32_t targetId,
                             uint16_t hpDamage, uint16_t spDamage, uint16_t mpDamage) {
    CGameData& game = g_GameData;
    game.WearArmour(result, targetId);
    IWorldView* world = GetWorldView();
    if (world == nullptr) {
        return;
    }
    IWorldMonster* monster = world->FindMonster(monsterId);
    IWorldCharacter* target = world->FindCharacter(targetId);
    if (monster != nullptr) {
        // The monster table keeps no attack-sound choice: the first attack sound plays.
        const int variant = 0;
        MONSTER_VALUES& values = monster->Values();
        if (const uint32_t sound = monster->AttackSoundId(variant); sound != 0) {
            world->PlaySoundId(values.position, sound, kCharacterRange);
        }
        if (targetId == game.m_TargetIdNow) {
            SendChar_RequestState(targetId);
        }
        monster->PlayAttackEffect(variant);
        values.action = kActionAttacking;
        monster->RequestMotion(kAttackMotion + variant);
        monster->ApplyPendingHit();
        values.hitPending = 1;
        values.hitKind = result;
        values.attackTarget = targetId;
        values.pendingHp = hpDamage;
        values.pendingSp = spDamage;
        values.pendingMp = mpDamage;
        if (target != nullptr) {
            const float* at = target->Values().position;
            TurnToward(values, at[0], at[2]);
        }
        return;
    }
    if (target == nullptr) {
        return;
    }
    entity_steps::ApplyHitNow(*world, *target, result, hpDamage, spDamage, mpDamage);
}

void CNetWork::OnPacket_0606(uint32_t monsterId, uint8_t cause, uint32_t value) {
    CGameData& game = g_GameData;
    IWorldMonster* monster = Monster(monsterId);
    if (monster == nullptr) {
        return;
    }
    MONSTER_VALUES& values = monster->Values();
    values.dying = 1;
    values.deathCause = cause;
    values.deathValue = value;
    if (cause == 0) {
        monster->StartDeathMotion();
        monster->ApplyPendingHit();
    } else if (cause <= kLastDeathCause && values.hp <= 0) {
        monster->Die();  // the death motion, the pending hit and the kill hand-off
    } else {
        return;
    }
    GetWorldView()->ForEachCharacter([&](IWorldCharacter& character) {
        CHARACTER_VALUES& c = character.Values();
        if (c.state != motion_state::kCasting || c.targetKind != 0 || c.targetId != monsterId) {
            return;
        }
        c.state = 0;
        character.StopInPlace();  // a dead character keeps its pose
        if (c.objectId == game.m_CharId) {
            game.m_AttackStance = 0;
            game.m_CastingBar.shown = 0;
        }
    });
}

void CNetWork::OnPacket_0608(uint32_t monsterId, uint32_t maxHp, uint32_t hp) {
    if (IWorldMonster* monster = Monster(monsterId)) {
        monster->Values().maxHp = static_cast<int32_t>(maxHp);
        monster->Values().hp = static_cast<int32_t>(hp);
    }
}

void CNetWork::OnPacket_0304(uint32_t monsterId, uint32_t hp, uint8_t stateByte1,
                             uint8_t stateByte2) {
    if (IWorldMonster* monster = Monster(monsterId)) {
        MONSTER_VALUES& values = monster->Values();
        values.hp = static_cast<int32_t>(hp);
        values.stateBytes[0] = stateByte1;
        values.stateBytes[1] = stateByte2;
        values.statusKnown = 1;
    }
}

void CNetWork::OnPacket_0305(uint32_t monsterId, uint32_t hp) {
    if (IWorldMonster* monster = Monster(monsterId)) {
        monster->Values().hp = static_cast<int32_t>(hp);
    }
}

void CNetWork::OnPacket_0609(uint32_t monsterId, uint8_t stateByte1, uint8_t stateByte2) {
    if (IWorldMonster* monster = Monster(monsterId)) {
        monster->Values().stateBytes[0] = stateByte1;
        monster->Values().stateBytes[1] = stateByte2;
    }
}

void CNetWork::OnPacket_0610(uint32_t monsterId, uint32_t amount) {
    if (IWorldMonster* monster = Monster(monsterId)) {
        monster->Values().accumulated += amount;
    }
}

void CNetWork::OnPacket_0F01(uint8_t result, uint16_t promptValue1, uint16_t promptValue2,
                             uint8_t promptValue3, uint8_t promptValue4, uint8_t promptValue5) {
    CGameData& game = g_GameData;
    if (result != 1) {
        AddSystemChatLine(303, 5, 5);
        return;
    }
    game.m_NpcServicePrompt[0] = promptValue1;
    game.m_NpcServicePrompt[1] = promptValue2;
    game.m_NpcServicePrompt[2] = promptValue3;
    game.m_NpcServicePrompt[3] = promptValue4;
    game.m_NpcServicePrompt[4] = promptValue5;
    game.m_UIMode = kNpcServiceMode;
}

void CNetWork::OnPacket_0F02(uint8_t result) {
    if (result == 1) {
        g_GameData.m_NpcServiceFlag = 1;
    } else {
        AddSystemChatLine(303, 5, 5);
    }
}

void CNetWork::OnPacket_0404(uint32_t worldTimeSeconds) {
    g_GameData.m_WorldTime.seconds = worldTimeSeconds;
    SplitWorldTime(g_GameData.m_WorldTime);
}

void CNetWork::OnPacket_0451(uint8_t /*ignored*/, uint8_t weatherKind, uint8_t intensity) {
    IWorldView* world = GetWorldView();
    if (world == nullptr) {
        return;
    }
    switch (weatherKind) {
    case 0:
        world->SetWeatherFlags(false, false);
        for (int e = 0; e < kWeatherEffects; ++e) {
            world->SetWeatherEffect(e, false);
        }
        world->FadeOutSkyEffect(kSkyFadeMs);
        return;
    case 1:
        if (g_Settings.ADVANCED.MAPEFFECTS != 0) {
            world->AnnounceWeather(intensity);  // the environment applies it when it is due
            return;
        }
        world->SetWeatherFlags(true, false);
        for (int e = 0; e < kWeatherEffects; ++e) {
            // The rain effect of the intensity and the ground effect run.
            const bool on = intensity != 0 &&
                            (e == kRainEffectFirst + intensity - 1 || e == kGroundEffect);
            world->SetWeatherEffect(e, on);
        }
        return;
    case 2:
        world->SetWeatherFlags(false, true);
        for (int e = 0; e < kWeatherEffects; ++e) {
            world->SetWeatherEffect(e, intensity != 0 && e < kSnowEffects && e + 1 == intensity);
        }
        return;
    default: return;
    }
}
