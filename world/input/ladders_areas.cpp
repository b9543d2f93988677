// What the world input checks on the own player's position after it moved: the portal area
// boxes the server is told of, getting on, climbing and leaving ladders, and the NPC dialogue
// that closes when the player walks away.

#include <algorithm>
#include <cmath>

#include "app/input/input.h"
#include "app/render/frame_time.h"
#include "app/sound/sound_manager.h"
#include "net/requests/action_requests.h"
#include "net/requests/world_requests.h"
#include "platform/core/clock.h"
#include "platform/math/vector.h"
#include "scene/entity/entity.h"
#include "scene/world/world_areas.h"
#include "state/chat_add.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/motion_state.h"
#include "state/skill_bonus.h"
#include "tables/text/chat_log.h"
#include "tables/text/system_message.h"
#include "world/input/movement.h"
#include "world/world_input.h"
#include "world/world_mgr.h"
#include "world/world_window_hooks.h"

using plat::math::Vec3;

namespace {

// Indexes of key bindings for BindingDown, not keyboard codes; they match the forward and back
// bindings of the frame step.
constexpr int kKeyUp = 1;
constexpr int kKeyDown = 6;
constexpr float kLadderInset = 0.9f;
constexpr float kLadderStepOff = 0.6f;
constexpr float kLadderEyeBehind = 5.0f;
constexpr float kLookAtRise = 0.49999994f;
constexpr int32_t kMotionLadder = 18;
constexpr int32_t kMotionShapeIdle = 6;
constexpr uint32_t kAreaRepeatMs = 15000;
constexpr float kAreaLeaveDistance = 10.0f;
constexpr float kDialogueDistance = 3.0f;
constexpr int32_t kDialogueOpen = 100;
constexpr int32_t kDialogueKeptByMode = 103;
constexpr uint8_t kKeepingMode = 2;
constexpr int32_t kDialogueQuestOffer = 112;
constexpr int32_t kMsgBagsFull = 5174;
constexpr int32_t kChatTypeQuest = 3;
constexpr const char* kErrorSound = "ui_error001.wav";

Vec3 PositionOf(const CCharacter& c) {
    return {c.position[0], c.position[1], c.position[2]};
}
void SetPosition(CCharacter& c, const Vec3& p) {
    c.position[0] = p.x;
    c.position[1] = p.y;
    c.position[2] = p.z;
}

// The ladder's unit bottom-to-top axis and its horizontal unit normal (the way it faces).
bool LadderAxes(const SEntSadari& ladder, Vec3& axis, Vec3& normal) {
    const Vec3 along = ladder.top - ladder.bottom;
    Vec3 facing = ladder.facing;
    facing.y = 0.0f;
    const float length = plat::math::Length(along), width = plat::math::Length(facing);
    // Written as "not greater than zero" so that NaN is refused along with zero. A ladder without
    // length, or one whose facing is purely vertical, has no usable axes; the outputs then stay
    // unset, and the callers must not read them.
    if (!(length > 0.0f) || !(width > 0.0f) || !std::isfinite(length) || !std::isfinite(width)) {
        return false;
    }
    axis = along * (1.0f / length);
    normal = facing * (1.0f / width);
    return true;
}

// Off the ladder: standing again, idle unless a move follows.
void LeaveLadder(CCharacter& p, const SEntSadari& ladder, const Vec3& at) {
    p.onLadder = 0;
    SetPosition(p, at);
    // Remembered so that CheckAreaBoxesAndLadders doesn't put the player straight back on, as the
    // step-off point may still lie within the ladder's reach.
    g_PlayerMovement.ladderLeft = &ladder;
    if (p.shapeModel != nullptr) {
        p.shapeModel->RequestMotion(kMotionShapeIdle);
    } else if (p.motionPending == 0) {
        p.RequestMotion(0);
    }
    p.state = motion_state::kMoving;
}

// An active effect whose skill names this NPC (type and type id in its last ability slot)
// belongs to the dialogue: it stays open wherever the player goes.
bool EffectHoldsDialogue(const CGameData& game, const CNpc& npc) {
    for (const auto& [key, effect] : game.m_SetSkills) {
        if (effect == nullptr) {
            continue;
        }
        // The level kNpcSkillLevel marks an effect from the NPC skill table, where it is looked up
        // at level 1; other effects use the ordinary table and their own level.
        const SKILL_INFO* skill =
            effect->level == kNpcSkillLevel
                ? game.m_NpcSkillDataFile.GetSkillInfo(effect->skillId, 1)
                : game.m_DataFile.GetSkillInfo(effect->skillId, effect->level);
        if (skill != nullptr && skill->abilitytype[9] == npc.type &&
            skill->abilityvalue[9] == npc.typeId) {
            return true;
        }
    }
    return false;
}

}  // namespace

void MakeBoxFromCorners(const Vec3 (&points)[8], Vec3& min, Vec3& max) {
    // The box starts inside out, so the first point sets both ends. This holds for coordinates
    // within 99999 of the origin.
    min = {99999.0f, 99999.0f, 99999.0f};
    max = {-99999.0f, -99999.0f, -99999.0f};
    for (const Vec3& p : points) {
        min = plat::math::Minimize(min, p);
        max = plat::math::Maximize(max, p);
    }
}

// Moves the player along the ladder's axis while a key is held, and takes it off past either end.
// It runs in place of the normal movement steps, so it also has to set moveState and carry the
// camera along itself.
void CWorldMgr::UpdateLadderClimb() {
    CCharacter* p = myCharacter;
    if (p == nullptr) {
        return;
    }
    g_PlayerMovement.frameStart = PositionOf(*p);
    const SEntSadari* ladder = ladderManager.current;
    Vec3 axis, normal;
    // Without a usable ladder, or with the motion locked, the player comes off where it is,
    // without the step to the side or the idle motion of LeaveLadder.
    if (p->motionLock != 0 || ladder == nullptr || !LadderAxes(*ladder, axis, normal)) {
        p->onLadder = 0;
        return;
    }
    const float speed = LadderClimbSpeed(p->moveSpeed);
    const float dt = g_fFrameElapsedTime;
    if (!g_GameData.IsMovementLocked() && speed > 0.0f) {
        Vec3 position = PositionOf(*p);
        if (BindingDown(kKeyUp)) {
            moveState = 1;
            p->StepLadderAnimation(1);
            // Scaled by the frame time, so the climb doesn't depend on the frame rate: speed 2
            // over 0.05 s gives 0.1 units. Up is tested first and wins when both keys are held.
            position = position + axis * (speed * dt);
            SetPosition(*p, position);
            // With the top at 10 the player leaves above 10.9 and is set to exactly 10.9, moved
            // 0.6 against the normal, to the side behind the ladder. At the bottom the step goes
            // the other way, out in front.
            if (position.y > ladder->top.y + kLadderInset) {
                LeaveLadder(*p, *ladder,
                            ladder->top + Vec3{0.0f, kLadderInset, 0.0f} - normal * kLadderStepOff);
            }
        } else if (BindingDown(kKeyDown)) {
            moveState = 1;
            p->StepLadderAnimation(0);
            position = position - axis * (speed * dt);
            SetPosition(*p, position);
            if (position.y < ladder->bottom.y + kLadderInset) {
                LeaveLadder(
                    *p, *ladder,
                    ladder->bottom + Vec3{0.0f, kLadderInset, 0.0f} + normal * kLadderStepOff);
            }
        }
    }
    const Vec3 player = PositionOf(*p);
    camera.m_vTargetLookAt = player + Vec3{0.0f, kLookAtRise, 0.0f};
    // The eye shifts by the same amount as the player, the jump of a step-off included, so the
    // view keeps its distance and angle.
    camera.m_vTargetEye = camera.m_vTargetEye + (player - g_PlayerMovement.frameStart);
    UpdateCamera(1);
}

void CWorldMgr::CheckAreaBoxesAndLadders() {
    CCharacter* p = myCharacter;
    if (p == nullptr) {
        return;
    }
    SPlayerMovement& m = g_PlayerMovement;
    const Vec3 position = PositionOf(*p);
    const uint32_t now = plat::Milliseconds();

    // Portal boxes: the server hears of the box once, a box of a guild-house kind again every
    // 15 s, others again only after the player went well away.
    if (SAreaBox* box = FindWorldAreaBoxAt(position)) {
        // Boxes of this kind re-arm on a timer while the player stays inside; the rest re-arm by
        // leaving.
        const bool repeating =
            g_GameData.IsKind50AwayFromMap50(static_cast<uint32_t>(box->values[2]));
        if (m.areaTriggered == 0) {
            SendMoveStop();
            if (const auto& release = GetWorldInputHooks().releaseFocusedWindow) {
                release();
            }
            // The stop goes out before the area request. Only the low eight bits of the index are
            // sent, so 300 would arrive as 44.
            SendWorld_Op020A(static_cast<uint8_t>(box->index & 0xFF));
            m.areaTriggered = 1;
            currentAreaBox = box;
            if (repeating) {
                areaBoxTriggerTime = now;
            }
        } else if (repeating && now - areaBoxTriggerTime > kAreaRepeatMs) {
            // Re-arms without sending; the request itself follows in the next frame if the player
            // is still in the box.
            m.areaTriggered = 0;
        }
    }
    if (currentAreaBox != nullptr) {
        const float* b = currentAreaBox->box;
        const bool outside = position.x < b[0] || position.y < b[1] || position.z < b[2] ||
                             position.x > b[3] || position.y > b[4] || position.z > b[5];
        Vec3 min, max;
        MakeBoxFromCorners(currentAreaBox->corners, min, max);
        const Vec3 centre = (min + max) * 0.5f;
        // Both conditions are needed: in a box reaching 15 from its centre, a player at 12 is
        // still inside and must not trigger it again, while one just past a small box's edge could
        // step in and out repeatedly.
        if (outside && plat::math::Length(position - centre) > kAreaLeaveDistance) {
            m.areaTriggered = 0;
            currentAreaBox = nullptr;
        }
    }

    // Ladders.
    if (p->onLadder != 0) {
        return;
    }
    // Comes before the reads of current and end below, which describe the ladder it found. Being
    // near no ladder also forgets the one just left, so that it can be climbed again.
    if (!ladderManager.FindLadderAt(position.x, position.y, position.z)) {
        m.ladderLeft = nullptr;
        return;
    }
    if (p->deathForm != 0 || p->motionLock != 0) {
        return;
    }
    const SEntSadari* ladder = ladderManager.current;
    Vec3 axis, normal;
    if (ladder == nullptr || !LadderAxes(*ladder, axis, normal)) {
        p->onLadder = 0;
        return;
    }
    // Stepping off an end puts the player where that end is found again: it takes a step away.
    if (ladder == m.ladderLeft) {
        return;
    }
    SendMoveStop();
    moveState = 2;
    p->onLadder = 1;
    // The climber looks at the ladder, against its normal. The vertical part is zero, as
    // LadderAxes works with a flattened facing.
    const Vec3 facing = -normal;
    p->direction[0] = p->moveDirection[0] = facing.x;
    p->direction[1] = p->moveDirection[1] = 0.0f;
    p->direction[2] = p->moveDirection[2] = facing.z;
    // On a vertical ladder from 0 to 8 the climb starts at 0.9 from the bottom end and at 7.1 from
    // the top. Getting on at the top turns the player round, so the camera eye is placed anew, 5
    // behind it.
    if (ladderManager.end != 0) {
        SetPosition(*p, ladder->bottom + axis * kLadderInset);
    } else {
        const Vec3 at = ladder->top - axis * kLadderInset;
        SetPosition(*p, at);
        camera.m_vTargetEye = at - facing * kLadderEyeBehind;
    }
    // Set directly with the time at zero and any pending change dropped, so that the climb
    // animation starts at once.
    p->motion = kMotionLadder;
    p->motionTime = 0.0f;
    p->motionPending = 0;
}

// A missing NPC leaves the dialogue open, as there is no distance to judge. The distance includes
// height, and exactly 3 still counts as near.
void CWorldMgr::CheckNpcDialogueDistance() {
    CGameData& game = g_GameData;
    const CCharacter* p = myCharacter;
    if (p == nullptr || game.m_UIMode < kDialogueOpen) {
        return;
    }
    const CNpc* npc = FindNpc(game.m_NpcId);
    if (npc == nullptr || EffectHoldsDialogue(game, *npc) ||
        plat::math::Length(npc->position - PositionOf(*p)) <= kDialogueDistance) {
        return;
    }
    // The quest check has side effects, so it must stay behind the test for mode 112. A kept
    // dialogue retains its mode, but the interaction windows are closed in either case.
    const bool kept =
        (game.m_UIMode == kDialogueKeptByMode && game.m_DialogueMode == kKeepingMode) ||
        (game.m_UIMode == kDialogueQuestOffer && AcceptOfferedQuestOnLeave() == 1);
    if (!kept) {
        game.m_UIMode = 0;
    }
    if (const auto& close = GetWorldWindowHooks().closeInteractionWindows) {
        close();
    }
}

// Returns 1 only when the quest's accept flag is 0, which tells the caller to keep the mode. The
// other paths return 0, whether the quest was started, refused or stopped by full bags, and the
// caller then resets the mode.
int CWorldMgr::AcceptOfferedQuestOnLeave() {
    const WorldInputHooks& hooks = GetWorldInputHooks();
    SOfferedQuest quest;
    if (!hooks.offeredQuest || !hooks.offeredQuest(quest)) {
        return 0;
    }
    if (quest.acceptFlag == 0) {
        return 1;
    }
    if (quest.refuseFlag != 0) {
        return 0;
    }
    CGameData& game = g_GameData;
    // Each non-zero reward count asks for room of its own kind. This is tested before the pending
    // item is used, so full bags don't cost the player that item.
    if (!game.HasFreeInventorySlots(quest.rewardCounts[0] != 0, quest.rewardCounts[1] != 0,
                                    quest.rewardCounts[2] != 0)) {
        AddChatLine(GetMsg(kMsgBagsFull), kSystemLineColour, kChatTypeQuest);
        const Vec3& at = camera.m_vTargetEye;
        g_SoundManager.PlaySound({at.x, at.y, at.z}, kErrorSound, CSoundManager::kRange2D);
        return 0;
    }
    if (game.m_PendingItemBag != 0) {
        SendItem_Use(game.m_PendingItemBag, game.m_PendingItemSlot);
        // Bag 0 means no item is pending; clearing it keeps the same item from being used a second
        // time.
        game.m_PendingItemBag = 0;
    }
    if (hooks.startQuest) {
        hooks.startQuest(game.m_NpcId);
    }
    return 0;
}
