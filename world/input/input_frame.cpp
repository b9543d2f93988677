// The own player's control step of each in-game frame: windows first, the mouse ray, the world
// hot keys and target keys, the commands windows leave for the world, the movement steps and the
// auto action, the clicks, the target announce and the end-of-frame steps.

#include <algorithm>
#include <cmath>

#include "app/input/input.h"
#include "app/input/input_hooks.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "app/sound/sound_manager.h"
#include "net/requests/action_requests.h"
#include "net/requests/world_requests.h"
#include "platform/core/clock.h"
#include "platform/math/vector.h"
#include "scene/render/camera.h"
#include "state/chat_add.h"
#include "state/game_data.h"
#include "tables/text/chat_log.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "world/input/input_state.h"
#include "world/input/movement.h"
#include "world/input/world_windows.h"
#include "world/world_input.h"
#include "world/world_mgr.h"
#include "world/world_window_hooks.h"

using plat::math::Vec3;

int32_t g_nPendingSkillSlot = 0;
// The announced id starts as kNoTarget, so a player who has selected nothing sends no target
// packet: the announce step of HandleMouseInput acts on a difference between this id and the
// player's own.
SWorldInputState g_WorldInput;

void ResetWorldInputState() {
    g_WorldInput = SWorldInputState{};
    // The pending skill slot lives outside the struct, so assigning a fresh SWorldInputState does
    // not reach it and it needs its own reset.
    g_nPendingSkillSlot = 0;
}

namespace {

// Fixed keys (keyboard codes).
constexpr int kKeyBackspace = 14;
constexpr int kKeyF = 33;
constexpr int kKeyGrave = 41;
constexpr int kKeySemicolon = 39;
constexpr int kKeyL = 38;
// PartyTargetKeys adds 0 to 7 to this code, which works because F1 to F8 are consecutive, 59 to
// 66. F11 and F12 do not continue the row, so they can't be reached by counting on from here.
constexpr int kKeyF1 = 59;
constexpr int kKeyF9 = 67;
constexpr int kKeyF10 = 68;
constexpr int kKeyF11 = 87;
constexpr int kKeyF12 = 88;
constexpr int kKeyPrintScreen = 183;
// Key bindings used here.
constexpr int kBindTurnLeft = 0, kBindForward = 1, kBindStrafeLeft = 2, kBindNextTarget = 3,
              kBindSit = 4, kBindTurnRight = 5, kBindBack = 6, kBindStrafeRight = 7,
              kBindJump = 9;
constexpr float kPassengerLookAtRise = 0.49999994f;
constexpr float kPassengerEyeAboveGround = 0.5f;
constexpr float kPassengerDungeonEyeCap = 3.0f;

constexpr int32_t kMsgScreenshot = 359;
constexpr int32_t kMsgScreenshotFailed = 360;
constexpr int32_t kMsgRestCountry0 = 459;
constexpr int32_t kMsgRestCountry1 = 460;
constexpr int32_t kChatTypeWorld = 5;
constexpr int32_t kScreenshotColour = 24;
constexpr uint32_t kAnnounceDelayMs = 500;
// Start value of the nearest searches, which accept strictly smaller distances; anything 9999 or
// more away is therefore not found at all.
constexpr float kNoDistance = 9999.0f;
// Inclusive: an item exactly 30 away can still be picked up by the command.
constexpr float kPickUpReach = 30.0f;

// Values of the game state's m_UiCommand that have their own handling. Other values from 6 up are
// sent as character motions with 110 added, and the shape and ride check drops everything above 5,
// so a new command's number decides which of those rules it falls under.
enum Command : uint16_t {
    kCommandSit = 1,
    kCommandNextTarget = 2,
    kCommandAutoRun = 3,
    kCommandPickUp = 4,
    kCommandAttackNearest = 5,
    kCommandRest = 16,
};

bool KeyPressed(int key) {
    return IsKeyPressed(g_Input.m_pKeyboard, key);
}

bool KeyDown(int key) {
    return IsKeyDown(g_Input.m_pKeyboard, key);
}

// The index goes straight into the settings' key array without a check, so callers pass one of the
// kBind constants.
int Binding(int index) {
    return g_Settings.OPTION.KEY[index];
}

// A hook that was not set counts as inactive, and HandleMouseInput then clears moveState and stops
// before any hot key or movement step.
bool ApplicationActive() {
    const auto& active = GetInputHooks().isApplicationActive;
    return active && active();
}

// The states in which HandleMouseInput runs the movement keys, the next-target keys and the auto
// action. State 7, which the sit key ends, is not among them, so a sitting player has to stand
// before these steps work again.
bool IsActionState(int32_t state) {
    return state == 0 || state == 1 || state == 3 || state == 8;
}

// A selection is split in two: the kind is in the game state and the id on the character. Both are
// written together here, since an id read with the wrong kind would be looked up in the wrong
// list. Progress and the armed flag stay as they are; ChooseTarget is the variant that also starts
// over.
void SetTarget(CCharacter& me, uint32_t kind, uint32_t id) {
    g_GameData.m_TargetKind = kind;
    me.targetId = id;
}

// A new target chosen by a key or command: the armed flag set, the progress cleared.
void ChooseTarget(CCharacter& me, uint32_t kind, uint32_t id) {
    SetTarget(me, kind, id);
    me.autoActionArmed = 1;
    g_WorldInput.ClearProgress();
    g_GameData.SetTarget(kind, id);
}

}  // namespace

// Height is ignored: from (0, 5, 0) to (3, 90, 4) the result is 5. Both arrays must hold x, y and
// z, since the third element is read.
float HorizontalDistance(const float* a, const float* b) {
    const float dx = a[0] - b[0];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}

// ---- Targets ----

void CWorldMgr::TargetNextEnemy(bool playersOnly) {
    CCharacter* me = myCharacter;
    if (me == nullptr) {
        return;
    }
    const uint32_t current = me->targetId;
    // Distance of the current target, the mark the search steps outward from. It stays 0 when the
    // current id is neither a monster nor a character, so the first pass then simply finds the
    // nearest candidate.
    float e = 0.0f;
    if (CMonster* m = FindMonster(current)) {
        const float p[3] = {m->position.x, m->position.y, m->position.z};
        e = HorizontalDistance(me->position, p);
    } else if (CCharacter* c = FindCharacter(current)) {
        e = HorizontalDistance(me->position, c->position);
    }
    // Pass 1: the nearest beyond e (and below 9999); pass 2: the nearest at all. With players
    // only, monsters take no part (a nearer monster would otherwise keep every player out).
    float best = kNoDistance;
    uint32_t monster = kNoTarget;
    bool monsterPass1 = false;
    if (!playersOnly) {
        // With the current target at 10 and others at 14 and 22, repeated calls choose 14, then
        // 22, and then, nothing being further out, the second pass returns to 10. The current id
        // is skipped here because its own distance could otherwise come up again through rounding
        // or movement.
        for (auto& [id, entry] : monsters.Items()) {
            if (entry->dying != 0 || entry->alpha < 0.01f || id == current) {
                continue;
            }
            const float p[3] = {entry->position.x, entry->position.y, entry->position.z};
            const float d = HorizontalDistance(me->position, p);
            if (d > e && d < best) {
                best = d;
                monster = id;
                monsterPass1 = true;
            }
        }
        // This wrap-around pass does not skip the current id, so a lone monster is chosen again
        // rather than nothing.
        if (monster == kNoTarget) {
            for (auto& [id, entry] : monsters.Items()) {
                if (entry->dying != 0 || entry->alpha < 0.01f) {
                    continue;
                }
                const float p[3] = {entry->position.x, entry->position.y, entry->position.z};
                const float d = HorizontalDistance(me->position, p);
                if (d < best) {
                    best = d;
                    monster = id;
                }
            }
        }
        // The monster is selected before players are examined. A player found below replaces it by
        // a second ChooseTarget, so the later call decides the final target.
        if (monster != kNoTarget) {
            ChooseTarget(*me, kTargetMonster, monster);
        }
    }
    // An enemy player must be of another country, not locked in its motion, not in state 4 and not
    // in stealth 1. The current target is excluded in both player passes, so a lone enemy player
    // already selected leaves the selection unchanged.
    auto candidate = [&](uint32_t id, const CCharacter& c) {
        return id != current && &c != me && c.motionLock == 0 && c.state != 4 &&
               c.stealth != 1 && c.country != me->country;
    };
    uint32_t player = kNoTarget;
    for (auto& [id, entry] : characters.Items()) {
        if (!candidate(id, *entry)) {
            continue;
        }
        // The best distance is carried over from the monsters, so a player wins only by being
        // strictly nearer than the monster chosen above.
        const float d = HorizontalDistance(me->position, entry->position);
        if (d > e && d < best) {
            best = d;
            player = id;
        }
    }
    // Skipped when a monster lay beyond the current target: the wrap-around would pick a player
    // nearer than the mark and break the outward order.
    if (player == kNoTarget && !monsterPass1) {
        for (auto& [id, entry] : characters.Items()) {
            if (!candidate(id, *entry)) {
                continue;
            }
            const float d = HorizontalDistance(me->position, entry->position);
            if (d < best) {
                best = d;
                player = id;
            }
        }
    }
    if (player != kNoTarget) {
        ChooseTarget(*me, kTargetPlayer, player);
    }
}

// Measures in three dimensions, unlike TargetNextEnemy, and takes no account of the current
// target, so repeated calls give the same player while nobody moves. The result is 0 when nobody
// qualifies, which the next-target key tests before choosing.
uint32_t CWorldMgr::FindNearestEnemyPlayer() {
    CCharacter* me = myCharacter;
    if (me == nullptr) {
        return 0;
    }
    float best = kNoDistance;
    uint32_t found = 0;
    for (auto& [id, entry] : characters.Items()) {
        const CCharacter& c = *entry;
        if (&c == me || c.country == me->country || c.motionLock != 0 || c.state == 4 ||
            c.stealth == 1) {
            continue;
        }
        const Vec3 d{c.position[0] - me->position[0], c.position[1] - me->position[1],
                     c.position[2] - me->position[2]};
        const float distance = plat::math::Length(d);
        if (distance < best) {
            best = distance;
            found = id;
        }
    }
    return found;
}

// The limit is inclusive and measured with height, so an enemy exactly 80 away counts. Stealth is
// not looked at here, so a character FindNearestEnemyPlayer passes over for stealth can still make
// this true.
bool CWorldMgr::EnemyNearby() const {
    constexpr float kEnemyNear = 80.0f;
    const CCharacter* me = myCharacter;
    if (me == nullptr) {
        return false;
    }
    for (const auto& [id, entry] : characters.Items()) {
        const CCharacter& c = *entry;
        if (&c == me || c.country == me->country || c.motionLock != 0 || c.state == 4) {
            continue;
        }
        const Vec3 d{c.position[0] - me->position[0], c.position[1] - me->position[1],
                     c.position[2] - me->position[2]};
        if (plat::math::Length(d) <= kEnemyNear) {
            return true;
        }
    }
    return false;
}

// ---- Hot keys, commands and the announce (the frame's own steps) ----

namespace {

void TakeScreenshot() {
    char name[260] = {};
    // Success needs both a non-zero result and a name written to the buffer; an empty name gives
    // the failure line. The name is copied to the message parameters before the line is fetched,
    // and snprintf cuts one that is too long.
    if (CRenderDevice::Get().SaveScreenshot(name, sizeof(name)) != 0 && name[0] != '\0') {
        snprintf(g_MsgParams.ParamS, sizeof(g_MsgParams.ParamS), "%s", name);
        AddChatLine(GetMsg(kMsgScreenshot), kScreenshotColour, kChatTypeWorld);
    } else {
        AddChatLine(GetMsg(kMsgScreenshotFailed), kChatTypeWorld, kChatTypeWorld);
    }
}

bool ScreenshotKey() {
    return KeyPressed(kKeyF12) || KeyPressed(kKeyPrintScreen);
}

void RestorePreviousTarget(CCharacter& me) {
    uint32_t kind = 0;
    // Starting from kNoTarget means the player ends up without a target if the swap leaves the id
    // untouched.
    uint32_t id = kNoTarget;
    g_GameData.SwapTarget(kind, id);
    SetTarget(me, kind, id);
}

// F1..F8: a union row, a party member or the player itself.
void PartyTargetKeys(CCharacter& me) {
    // The lowest pressed key wins and ends the loop, so two keys in one frame give one selection.
    // Text input is not checked: these keys also work while the player types.
    for (int index = 0; index < 8; ++index) {
        if (!KeyPressed(kKeyF1 + index)) {
            continue;
        }
        if (g_GameData.m_InUnion != 0) {
            // A union group has six rows, so F7 and F8 do nothing in a union. Group 2 with F3
            // (index 2) gives row 2 + 6 * 2 = 14.
            if (index < 6) {
                const unsigned long row = index + 6ul * g_GameData.m_UnionGroup;
                if (PARTY_DATA* member = g_GameData.m_PartyMap.Find(row)) {
                    SetTarget(me, kTargetPlayer, member->memberId);
                    g_GameData.SetTarget(kTargetPlayer, member->memberId);
                }
            }
        } else if (g_GameData.m_InParty != 0) {
            if (PARTY_DATA* member = g_GameData.m_PartyList.GetAt(index)) {
                SetTarget(me, kTargetPlayer, member->memberId);
                g_GameData.SetTarget(kTargetPlayer, member->memberId);
                // The stored selection and the highlighted row of the party window are set
                // together so that they name the same member.
                g_GameData.m_PartySelection = index;
                WorldWindows().SetPartyRow(index);
            }
        } else {
            SetTarget(me, kTargetPlayer, me.objectId);
            g_GameData.SetTarget(kTargetPlayer, me.objectId);
        }
        return;
    }
}

// A passenger on another character's ride: the jump key asks to get off, once per press, unless
// the player is busy or held; the carrier learns who rides with it and the camera follows.
void RideAsPassenger(CWorldMgr& world, CCharacter& me) {
    // In states 2, 3 and 9, while typing or while movement is locked, the jump key sends no
    // request.
    const bool busy = me.state == 2 || me.state == 3 || me.state == 9;
    if (g_bTextInputActive == 0 && !busy && !g_GameData.IsMovementLocked() &&
        BindingPressed(kBindJump)) {
        SendWorld_Op021C();
    }
    // HandleMouseInput has already cleared moveState for this frame and returns right after this
    // call, so a moving passenger has to be marked as moving here.
    if (me.state == 1) {
        world.moveState = 1;
    }
    if (CCharacter* carrier = world.FindCharacter(static_cast<uint32_t>(me.passenger))) {
        carrier->passengerId = me.objectId;
    }
    const Vec3 player{me.position[0], me.position[1], me.position[2]};
    SCameraFollow& camera = world.camera;
    camera.m_vTargetLookAt = player + Vec3{0.0f, kPassengerLookAtRise, 0.0f};
    if (!world.IsCameraNearPlayer()) {
        Vec3& eye = camera.m_vTargetEye;
        // The eye is only raised, not lowered. With ground at 12 the limit is 12.5; in a dungeon
        // with the player at 5 it is cut to 8, so an eye at 2 goes up to 8 and one at 10 stays.
        // The cut keeps high ground found above the player from pulling the camera up there.
        float lowest = world.GetGroundHeight(eye.x, eye.z) + kPassengerEyeAboveGround;
        if (world.isDungeon != 0) {
            lowest = std::min(lowest, player.y + kPassengerDungeonEyeCap);
        }
        eye.y = std::max(eye.y, lowest);
    }
    world.UpdateCamera(1);
}

}  // namespace

int CWorldMgr::HandleKeyboardInput() {
    if (ScreenshotKey()) {
        TakeScreenshot();
    }
    return 1;
}

// A window that took the input, or an open modal box, blocks only the mouse part: camera turning,
// leftover commands, quick slots and clicks. Hot keys, movement, the announce and the end steps
// still run. Each early return, however, skips everything after it, the announce and physics
// included, so a step that must happen in every frame can't simply be added at the end.
int CWorldMgr::HandleMouseInput(bool windowTookInput) {
    const bool mousePart = !windowTookInput && g_nOpenModalBoxes <= 0;
    IWorldWindows& windows = WorldWindows();
    if (windows.SceneSubState() == 6 || zoneMovePending != 0) {
        return 1;
    }
    if (!ApplicationActive()) {
        moveState = 0;
        return 1;
    }
    CCharacter* me = myCharacter;
    if (me == nullptr) {
        return 1;
    }

    // The NPC shop under the mouse stops the player.
    if (windows.ShopUnderMouse(g_Cursor.m_nX, g_Cursor.m_nY)) {
        if (me->motionLock == 0) {
            // A shaped player changes motion through the shape model, not through its own motion.
            // A change already under way is left alone in both cases, so hovering over the shop
            // doesn't restart it each frame.
            if (me->shapeModel != nullptr) {
                if (me->shapeModel->motion != 6 && me->shapeModel->blending == 0) {
                    me->shapeModel->nextMotion = 6;
                    me->shapeModel->blending = 1;
                }
            } else if (me->motion != 0 && me->motionPending == 0) {
                me->RequestMotion(0);
            }
        }
        me->state = 0;
        moveState = 0;
        return 1;
    }

    // The device's transforms are used when there is one; without it the camera's own matrices
    // serve, so the ray can be built either way.
    plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    const plat::math::Matrix view =
        device != nullptr ? device->GetTransform(plat::gfx::TransformType::View) : g_Camera.m_matView;
    const plat::math::Matrix projection =
        device != nullptr ? device->GetTransform(plat::gfx::TransformType::Projection)
                          : g_Camera.m_matProjection;
    BuildPickRay(g_Cursor.m_nX, g_Cursor.m_nY, g_nScreenWidth, g_nScreenHeight, view, projection);

    if (me->motion == 101) {
        return 1;
    }
    // Moving is told afresh each frame by whatever moves the player; a stop at a goal (2) stands
    // until the player moves again.
    if (moveState == 1) {
        moveState = 0;
    }
    // Taken before any step below can alter the state. The check after the movement steps compares
    // against it to notice that state 8 ended in this frame.
    g_PlayerMovement.previousState = me->state;
    // On a ladder the climb replaces the rest of the frame, hot keys, physics and area checks
    // included. While the player types the climb is not stepped either, and the player hangs where
    // it is.
    if (me->onLadder != 0) {
        if (g_bTextInputActive == 0) {
            UpdateLadderClimb();
        }
        return 1;
    }
    UpdateStepAndFacing();

    // Hot keys, text input or not.
    if (ScreenshotKey()) {
        TakeScreenshot();
    }
    if (KeyPressed(kKeyF9)) {
        firstPerson = 0;
        SetCameraFromPlayer(me, false);
    }
    if (KeyPressed(kKeyF10)) {
        // Only leaving first person places the camera anew; F9 leaves it from either view and
        // always does so.
        firstPerson = firstPerson != 0 ? 0 : 1;
        if (firstPerson == 0) {
            SetCameraFromPlayer(me, false);
        }
    }
    if (g_bTextInputActive == 0 && KeyPressed(kKeyBackspace)) {
        RestorePreviousTarget(*me);
    }
    if (KeyPressed(kKeyF11)) {
        g_Settings.m_bInterfaceVisible = g_Settings.m_bInterfaceVisible != 0 ? 0 : 1;
    }
    PartyTargetKeys(*me);

    // Assist: the party member's own target.
    if (g_bTextInputActive == 0 && KeyPressed(kKeyF) && g_GameData.m_TargetKind == kTargetPlayer &&
        me->targetId != me->objectId && g_GameData.IsPartyMember(me->targetId)) {
        CCharacter* member = FindCharacter(me->targetId);
        if (member != nullptr && member->stealth != 1) {
            SetTarget(*me, member->targetKind, member->targetId);
        }
    }

    // A passenger's frame ends here, so no movement step, click or announce runs. A command a
    // window left is not touched and waits until the ride is over.
    if (me->passenger != 0) {
        RideAsPassenger(*this, *me);
        return 1;
    }

    // A reference, so writing 0 clears the game state's own value. Each branch clears what it
    // handles, since a command left standing would be carried out again in the next frame.
    uint16_t& command = g_GameData.m_UiCommand;
    if (command == kCommandAttackNearest) {
        command = 0;
        // A player target that is present but not hostile is dropped first, so that the search
        // below runs; a hostile one is kept and attacked.
        if (g_GameData.m_TargetKind == kTargetPlayer) {
            CCharacter* target = FindCharacter(me->targetId);
            if (target != nullptr && !IsHostile(*me, *target)) {
                SetTarget(*me, g_GameData.m_TargetKind, kNoTarget);
            }
        }
        if (me->targetId == kNoTarget || g_GameData.m_TargetKind == kTargetItem) {
            // Both loops share this distance. With a monster at 12, a hostile player at 9 takes
            // the target, while one at exactly 12 leaves it with the monster.
            float best = kNoDistance;
            for (auto& [id, entry] : monsters.Items()) {
                if (entry->dying != 0) {
                    continue;
                }
                const float p[3] = {entry->position.x, entry->position.y, entry->position.z};
                const float d = HorizontalDistance(me->position, p);
                if (d < best) {
                    best = d;
                    SetTarget(*me, kTargetMonster, id);
                }
            }
            for (auto& [id, entry] : characters.Items()) {
                const CCharacter& c = *entry;
                if (&c == me || c.stealth == 1 || c.motionLock != 0 || c.state == 4 ||
                    !IsHostile(*me, c)) {
                    continue;
                }
                const float d = HorizontalDistance(me->position, c.position);
                if (d < best) {
                    best = d;
                    SetTarget(*me, kTargetPlayer, id);
                }
            }
        }
        // Action 2 attacks a player and 3 a monster. The progress is cleared so that the attack
        // begins from its first step, and because of the return StepAutoAction takes it up in the
        // next frame.
        g_nAutoAction = g_GameData.m_TargetKind == kTargetPlayer ? 2 : 3;
        g_WorldInput.ClearProgress();
        me->autoActionArmed = 1;
        return 1;
    }
    if (command == kCommandPickUp) {
        command = 0;
        // An item already selected and still on the ground is preferred over a nearer one.
        // Otherwise the nearest within reach is taken, and if there is none the running auto
        // action stays unchanged. There is no return, so the pick-up can start in this same frame.
        if (g_GameData.m_TargetKind == kTargetItem && FindItem(me->targetId) != nullptr) {
            g_nAutoAction = 1;
        } else {
            float best = kPickUpReach;
            uint32_t nearest = kNoTarget;
            for (auto& [id, entry] : items.Items()) {
                const float p[3] = {entry->position.x, entry->position.y, entry->position.z};
                const float d = HorizontalDistance(me->position, p);
                if (d <= best) {
                    best = d;
                    nearest = id;
                }
            }
            if (nearest != kNoTarget) {
                SetTarget(*me, kTargetItem, nearest);
                g_nAutoAction = 1;
            }
        }
    }

    if (g_bTextInputActive == 0) {
        if (KeyPressed(kKeySemicolon)) {
            g_WorldInput.detailDisplay = g_WorldInput.detailDisplay != 0 ? 0 : 1;
        }
        if (me->inWater == 0) {
            const bool sitKey = !g_GameData.IsMovementLocked() && KeyPressed(Binding(kBindSit));
            // The key and the window command act as one toggle: state 0 asks for motion 1, state 7
            // for motion 0. The player's state is not written here, and the frame ends after the
            // request so that no movement is stepped on top of it.
            if (sitKey || command == kCommandSit) {
                if (me->state == 0) {
                    command = 0;
                    SendChar_Motion(1);
                    return 1;
                }
                if (me->state == 7) {
                    command = 0;
                    SendChar_Motion(0);
                    return 1;
                }
                if (me->state != 3) {
                    command = 0;
                }
            }
            if (me->state == 7) {
                const bool stand =
                    (!g_GameData.IsMovementLocked() && KeyDown(Binding(kBindTurnLeft))) ||
                    KeyDown(Binding(kBindTurnRight)) || KeyDown(Binding(kBindForward)) ||
                    KeyDown(Binding(kBindBack)) || KeyDown(Binding(kBindStrafeLeft)) ||
                    KeyDown(Binding(kBindStrafeRight));
                if (stand) {
                    SendChar_Motion(0);
                    return 1;
                }
            }
        }
    }

    if (command == kCommandAutoRun) {
        command = 0;
        g_bAutoRun = 1;
    }
    RunWhileTyping();

    // The order matters: the keys act first, then the auto action, and the motion is chosen last
    // from what both left behind. StopMovingAttack runs on either side of the auto action because
    // each of the two may have changed the movement.
    if (me->motionLock == 0 && IsActionState(me->state)) {
        StepMovementKeys();
        if (g_bTextInputActive == 0) {
            const bool nextKey =
                !g_GameData.IsMovementLocked() && KeyPressed(Binding(kBindNextTarget));
            if (nextKey || command == kCommandNextTarget) {
                if (command == kCommandNextTarget) {
                    command = 0;
                }
                // With setting 0 the key picks the nearest enemy player every time; with other
                // values it steps outward from player to player.
                if (g_Settings.ADVANCED.TARGET == 0) {
                    if (const uint32_t id = FindNearestEnemyPlayer(); id != 0) {
                        ChooseTarget(*me, kTargetPlayer, id);
                    }
                } else {
                    TargetNextEnemy(true);
                }
            }
            if (KeyPressed(kKeyGrave)) {
                TargetNextEnemy(false);
            }
            if (KeyPressed(kKeyL)) {
                me->fullBright = me->fullBright != 0 ? 0 : 1;
            }
        }
        StopMovingAttack();
        StepAutoAction();
        StopMovingAttack();
        ChoosePlayerMotion();
    } else if (me->motionLock != 0 && me->state == 4) {
        me->motion = 9;
    }
    // Leaving state 8 by whatever step above ends the movement: the server is told of the stop,
    // and moveState 2 holds until the player moves again.
    if (g_PlayerMovement.previousState == 8 && me->state != 8) {
        moveState = 2;
        SendMoveStop();
    }

    if (mousePart) {
        UpdateCamera(1);
        // The commands left for the mouse part.
        if ((me->shapeModel != nullptr || me->rideModel != nullptr) && command > 5) {
            command = 0;
        }
        if (command == kCommandRest) {
            const uint16_t map = g_GameData.m_MapId;
            const uint8_t country = g_GameData.m_CharCountry;
            // After a duel was fought the rest command is sent as an ordinary motion, 16 + 110 =
            // 126. Otherwise map 42 allows resting to both countries, 35 to country 0 and 36 to
            // country 1: country 1 on map 35 hears the error sound and gets message 460.
            if (g_GameData.m_Duel.DuelFought()) {
                SendChar_Motion(static_cast<uint8_t>(command + 110));
            } else if (map == 42 || (map == 35 && country == 0) || (map == 36 && country == 1)) {
                if (me->state != 5 && me->state != 7) {
                    SendChar_Motion(1);
                }
                // Mode 13 is entered only from mode 0, so a mode already active is not replaced.
                if (g_GameData.m_UIMode == 0) {
                    g_GameData.m_UIMode = 13;
                }
            } else {
                const Vec3& eye = camera.m_vEye;
                g_SoundManager.PlaySound({eye.x, eye.y, eye.z}, "ui_error001.wav",
                                         CSoundManager::kRange2D);
                AddChatLine(GetMsg(country == 0 ? kMsgRestCountry0 : kMsgRestCountry1),
                            kChatTypeWorld, kChatTypeWorld);
            }
        } else if (command >= 6) {
            SendChar_Motion(static_cast<uint8_t>(command + 110));
        }
        // Clears whatever is left, also a command no step above could use, such as next target
        // while typing; it would otherwise fire later, at a moment the player doesn't expect.
        command = 0;
        UseQuickSlotSkill();

        const int32_t right = g_Input.m_nRButton;
        // Acts on the change from up to pressed, so one press gives one click even if the button
        // reads as pressed in several frames.
        if (right == kButtonPressed && g_WorldInput.previousRight == kButtonUp) {
            RightClickPlayer();
        }
        g_WorldInput.previousRight = right;
        if (g_Input.m_nLButton == kButtonPressed) {
            const uint32_t before = me->targetId;
            // A pick that returns 0 hit nothing usable: the earlier target id is put back, and the
            // click counts as a walk order if mouse movement is switched on.
            if (PickOnLeftClick(before) == 0) {
                me->targetId = before;
                if (g_Settings.USER.USE_MOUSE != 0) {
                    ClickGround();
                }
            }
        }
    }

    // The target announce.
    const uint32_t now = plat::Milliseconds();
    const uint32_t kind = g_GameData.m_TargetKind;
    const bool announceable = kind == kTargetMonster || kind == kTargetPlayer;
    // Each change of target restarts the wait, so stepping quickly through targets announces just
    // the last. With changes at 1000 and 1300 ms, the send comes in the first frame after 1800.
    if (me->targetId != g_WorldInput.announcedId) {
        if (me->targetId != kNoTarget && announceable) {
            g_WorldInput.announceRunning = 1;
            g_WorldInput.announceStart = now;
        } else {
            g_WorldInput.announceRunning = 0;
            if (g_WorldInput.announcedKind == kTargetMonster ||
                g_WorldInput.announcedKind == kTargetPlayer) {
                SendTarget_Clear();
            }
        }
        g_WorldInput.announcedId = me->targetId;
        // No target is recorded under the item kind, which is not announceable, so the next change
        // doesn't send a second clear.
        g_WorldInput.announcedKind = me->targetId != kNoTarget ? kind : kTargetItem;
    }
    // The unsigned subtraction stays right when the millisecond counter wraps past its maximum.
    if (g_WorldInput.announceRunning != 0 && now - g_WorldInput.announceStart > kAnnounceDelayMs) {
        g_WorldInput.announceRunning = 0;
        if (g_WorldInput.announcedKind == kTargetMonster) {
            SendTarget_Monster(g_WorldInput.announcedId);
        } else if (g_WorldInput.announcedKind == kTargetPlayer) {
            SendTarget_Player(g_WorldInput.announcedId);
        }
    }

    EndActionsOfGhost();
    StartPendingJump();
    // Physics moves the player first; the camera, the dialogue distance and the area and ladder
    // checks then work on the new position.
    StepPlayerPhysics();
    FollowCamera();
    CheckNpcDialogueDistance();
    CheckAreaBoxesAndLadders();
    // Set after the ladder check, which may have put the player on a ladder in this very frame.
    markerShown = (g_nAutoAction == 6 && me->state != 7 && me->onLadder == 0) ? 1 : 0;
    return 1;
}
