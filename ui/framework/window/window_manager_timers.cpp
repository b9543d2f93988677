// The game UI's per-frame timers: the casting bar, the skills' and item groups' reuse delays,
// the cool-down list, the effects' times, the minutes of time-limited quests, the debuff pulse
// and the buff-cancel box. The loading, game and zone-change scenes run them every frame.

#include <algorithm>
#include <cmath>

#include "app/render/frame_time.h"
#include "net/requests/action_requests.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "state/skill_bonus.h"
#include "state/skill_roles.h"
#include "state/timed_effects.h"
#include "tables/datafile/skill_info.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/slot_overlays.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/window_manager.h"
#include "world/entity/character.h"
#include "world/entity/monster.h"
#include "world/world_mgr.h"

namespace {

constexpr int32_t kSlotEffectNotice = 44;
constexpr uint32_t kMinute = 60000;
constexpr int32_t kIdleRideMotion = 6;


// The casting bar ran out: the player goes back to idle.
void IdleAfterCasting(CCharacter& own) {
    own.state = 0;
    if (own.motionLock != 0) {
        return;
    }
    if (CMonster* model = own.rideModel != nullptr ? own.rideModel : own.shapeModel) {
        model->RequestMotion(kIdleRideMotion);
    } else if (!own.RideMotionFor(0) && own.motion != 0 && own.motionPending == 0) {
        own.nextMotion = 0;
        own.motionTime = 0.0f;
        own.motionPending = 1;
    }
}

}  // namespace

void CWindowManager::UpdateTimers() {
    UpdateSharedTimers();
    UpdateEffectTimes();
    UpdateDebuffPulse();
    UpdateBuffCancelBox();
}

void CWindowManager::UpdateSharedTimers() {
    CGameData& game = g_GameData;
    const uint32_t now = plat::Milliseconds();

    CASTING_BAR& bar = game.m_CastingBar;
    if (bar.shown != 0 && bar.remaining != 0) {
        if (AdvanceCountdown(bar.startTick, bar.remaining) != 0) {
            if (CCharacter* own = g_WorldMgr.myCharacter) {
                IdleAfterCasting(*own);
            }
            bar = CASTING_BAR{};
        }
    }

    for (size_t i = 0; i < game.m_Skills.Size(); ++i) {
        SKILL_DATA* skill = game.m_Skills.GetAt(i);
        if (skill == nullptr || skill->reuseLeft == 0) {
            continue;
        }
        if (AdvanceCountdown(skill->lastTick, skill->reuseLeft) != 0) {
            PushSlotNotice(kSlotEffectNotice, 4, skill->skillId, 2, 0, 0);
        }
    }
    for (int group = 0; group < kItemGroupCount; ++group) {
        if (game.m_ItemGroupDelay[group] != 0) {
            AdvanceCountdown(game.m_ItemGroupUseTick[group], game.m_ItemGroupDelay[group]);
        }
    }
    if (game.m_RideReuseRemaining != 0) {
        AdvanceCountdown(game.m_RideReuseStart, game.m_RideReuseRemaining);
    }
    TickCooldownList(game);

    // Whole seconds, for the effects that count their time in seconds.
    m_nWholeSeconds = 0;
    if (now - m_nSecondTick >= 1000) {
        m_nSecondAccumulator += now - m_nSecondTick;
        m_nSecondTick = now;
        if (m_nSecondAccumulator > 1000) {
            m_nWholeSeconds = (m_nSecondAccumulator - 1001) / 1000 + 1;
            m_nSecondAccumulator -= m_nWholeSeconds * 1000;
        }
    }

    // Quest minutes: never below 1 here; the server ends the quest.
    if (now - m_nMinuteTick > kMinute) {
        m_nMinuteAccumulator += now - m_nMinuteTick;
        m_nMinuteTick = now;
        while (m_nMinuteAccumulator > kMinute) {
            for (size_t i = 0; i < game.m_Quests.Size(); ++i) {
                QUEST_DATA* quest = game.m_Quests.GetAt(i);
                if (quest != nullptr && quest->value > 1) {
                    --quest->value;
                }
            }
            m_nMinuteAccumulator -= kMinute;
        }
    }
}

void CWindowManager::UpdateEffectTimes() {
    CGameData& game = g_GameData;
    for (const auto& [key, effect] : game.m_SetSkills) {
        if (effect == nullptr || effect->removalFlag == 1) {
            continue;
        }
        // An effect whose skill the tables lack keeps its time; the others go on.
        const SKILL_INFO* skill = LookUpSkill(game, effect->level, effect->skillId);
        if (skill == nullptr) {
            continue;
        }
        if (SkillDurationInHours(*skill)) {
            effect->timeLeft = m_nWholeSeconds >= effect->timeLeft
                                   ? 0
                                   : effect->timeLeft - m_nWholeSeconds;
        } else if (effect->timeLeft != 0) {
            AdvanceCountdown(effect->lastTick, effect->timeLeft);
        }
    }
}

void CWindowManager::UpdateDebuffPulse() {
    m_fDebuffPhase -= g_fFrameElapsedTime;
    if (m_fDebuffPhase < 0.0f) {
        m_fDebuffPhase = 1.0f;
    }
    const float alpha = m_fDebuffPhase <= 0.5f ? m_fDebuffPhase : std::fabs(m_fDebuffPhase - 1.0f);
    const auto byte = static_cast<uint32_t>(alpha * 255.0f);
    m_dwDebuffColor = (byte << 24) | 0x00FFFFFFu;
}

void CWindowManager::UpdateBuffCancelBox() {
    if (m_pBuffCancelBox == nullptr) {
        return;
    }
    const int answer = m_pBuffCancelBox->Update();
    if (answer == 1) {
        if (m_bBuffCancelHasEntry) {
            // A kind-130 buff sends the quick-slot layout first (the quick-slot upload's own
            // call comes with it).
            SendSkill_Use(255, m_nBuffCancelKey);
        }
        ModalMessageBox::Delete(m_pBuffCancelBox);
        m_bBuffCancelHasEntry = false;
    } else if (answer == 2) {
        ModalMessageBox::Delete(m_pBuffCancelBox);
        m_bBuffCancelHasEntry = false;
    }
}
