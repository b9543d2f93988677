// The world half of a game frame: the own player's move requests (every 500 ms while it moves,
// one standing request when it stops), the camera's easing toward the game camera and the
// world's update.

#include "world/game_scene_step.h"

#include <cmath>

#include "app/render/game_camera.h"
#include "net/requests/action_requests.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "state/motion_state.h"
#include "state/net_work.h"
#include "world/input/movement.h"
#include "world/world_mgr.h"

namespace {

constexpr uint32_t kMoveSendMs = 500;
constexpr uint8_t kMotionLadder = 3;
constexpr uint8_t kMotionStanding = 4;
// 180 / pi as the single-precision constant the angle has always been computed with: facings
// a hair off the axes send 89 and 179, not 90 and 180.
constexpr double kDegreesPerRadian = 57.2957763671875;

}  // namespace

SMoveSync g_MoveSync;

bool FacingAngle(const float direction[3], uint16_t& angle) {
    const float x = direction[0], z = direction[2];
    const float length = std::sqrt(x * x + z * z);
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return false;
    }
    // The dot product of two unit vectors can come out a hair beyond 1.
    const float cosine = std::fmax(-1.0f, std::fmin(1.0f, z / length));
    const float radians = std::acos(cosine);
    int32_t degrees = static_cast<int32_t>(static_cast<double>(radians) * kDegreesPerRadian);
    if (x > 0.0f) {
        degrees = 360 - degrees;
    }
    angle = static_cast<uint16_t>(degrees);
    return true;
}

void SendPlayerMove(const CCharacter& player, uint32_t moving, uint8_t motion) {
    uint16_t angle = 0;
    if (!FacingAngle(player.direction, angle)) {
        return;
    }
    SendChar_Move(moving, motion, player.onObject, angle, player.position[0], player.position[1],
                  player.position[2]);
}

void CWorldMgr::SendMoveStop() {
    if (myCharacter != nullptr) {
        SendPlayerMove(*myCharacter, 1, kMotionStanding);
    }
}

namespace {

void SendMoveSync(const CWorldMgr& world, const CCharacter& player, bool stopping) {
    const uint8_t running = static_cast<uint8_t>(player.running);
    if (player.onLadder != 0) {
        SendPlayerMove(player, 1, kMotionLadder);
    } else if (world.chasing != 0) {
        SendPlayerMove(player, 0, running);
    } else {
        SendPlayerMove(player, 1, stopping ? kMotionStanding : running);
    }
}

}  // namespace

void StepGameScene() {
    CWorldMgr& world = g_WorldMgr;
    SMoveSync& sync = g_MoveSync;
    const uint32_t now = plat::Milliseconds();
    if (sync.started == 0) {
        sync.started = 1;
        sync.lastSendTime = now;
    }
    if (sync.wasMoving != 0) {
        g_GameData.m_ActionWait = 0;
    }

    const CCharacter* player = world.myCharacter;
    const bool held = g_pNetWork != nullptr && g_pNetWork->m_ZoneMoveFlag != 0;
    if (player != nullptr && player->state != motion_state::kSittingDown &&
        player->state != motion_state::kSeated && !held) {
        if (world.moveState == 1) {
            sync.wasMoving = 1;
            if (now - sync.lastSendTime > kMoveSendMs) {
                SendMoveSync(world, *player, false);
                sync.lastSendTime = now;
            }
        } else {
            if (world.moveState == 2) {
                sync.wasMoving = 0;  // the stop at the goal was already sent
            }
            sync.lastSendTime = now;
            if (sync.wasMoving != 0) {
                SendMoveSync(world, *player, true);
            }
            sync.wasMoving = 0;
        }
    }

    UpdateGameCamera();
    world.Update();
}
