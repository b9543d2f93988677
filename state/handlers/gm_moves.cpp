// Game-master moves: characters put at a place the server names, or on the ground the client
// finds there, and the move the player then reports.

#include <cmath>
#include <cstdint>

#include "app/program/program_state.h"
#include "net/requests/action_requests.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/gm.h"
#include "state/net_work.h"
#include "state/world_link.h"

uint32_t WorldInputFlag = 1;

namespace {

constexpr float kStandHeight = 0.9f;
constexpr float kLowestHeight = -0.4f;
constexpr int32_t kRestMotion = 91;

// The facing of the player character in the ground plane, in whole degrees, as a move carries
// it: the angle to +z, turned the other way round when the facing points to +x.
uint16_t GroundFacing() {
    IWorldCharacter* own = OwnViewCharacter();
    if (own == nullptr) {
        return 0;
    }
    const float* d = own->Values().direction;
    const float length = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    if (!std::isfinite(length) || length <= 0.0f) {
        return 0;
    }
    const float cosine = std::fmax(-1.0f, std::fmin(1.0f, d[2] / length));
    auto degrees = static_cast<int32_t>(std::acos(cosine) * 57.2957763671875f);
    if (d[0] > 0.0f) {
        degrees = 360 - degrees;
    }
    return static_cast<uint16_t>(degrees);
}

// The ground under (x, z) plus the standing height; `keepOwnHeight` (0xFA0A with the world's
// input flag off) keeps the player character's height instead (the given y without one).
float PlacedHeight(float x, float y, float z, bool keepOwnHeight) {
    float h = y;
    if (keepOwnHeight) {
        if (IWorldCharacter* own = OwnViewCharacter()) {
            h = own->Values().position[1];
        }
    } else if (IWorldView* world = GetWorldView()) {
        h = world->GroundHeight(x, z) + kStandHeight;
    }
    return h < kLowestHeight ? kLowestHeight : h;
}

}  // namespace

// A character put at a place: the player moves there (inside the map or to another map),
// another character in view stands there at once.
void CNetWork::OnPacket_FA09(uint32_t characterId, uint16_t mapId, float x, float y, float z) {
    CGameData& game = g_GameData;
    if (characterId == game.m_CharId) {
        game.m_PosX = x;
        game.m_PosY = y;
        game.m_PosZ = z;
        if (mapId == game.m_MapId) {
            InGameTransition = 2;
        } else {
            InGameTransition = 3;
            game.m_MapId = mapId;
        }
        return;
    }
    if (IWorldCharacter* other = FindViewCharacter(characterId)) {
        float* position = other->Values().position;
        float* target = other->TargetPosition();
        position[0] = target[0] = x;
        position[1] = target[1] = y;
        position[2] = target[2] = z;
    }
}

// The same as a world move: the player first stops where it stands and comes to rest.
void CNetWork::OnPacket_FA24(uint32_t characterId, uint16_t mapId, float x, float y, float z) {
    CGameData& game = g_GameData;
    if (characterId == game.m_CharId) {
        AddSystemChatLine(336, 48, 54);
        if (IWorldCharacter* own = OwnViewCharacter()) {
            own->MoveFlag() = 1;
            own->Values().moving = 0;
            own->Values().state = 0;
            own->RequestMotion(kRestMotion);
            if (WorldInputFlag == 0) {
                y = own->Values().position[1];
            }
        }
    }
    OnPacket_FA09(characterId, mapId, x, y, z);
}

void CNetWork::OnPacket_FA0A(uint32_t characterId, uint16_t mapId, float x, float y, float z) {
    const float h = PlacedHeight(x, y, z, WorldInputFlag == 0);
    OnPacket_FA09(characterId, mapId, x, h, z);
    SendChar_Move(1, 4, 0, GroundFacing(), x, h, z);
}

// 0xFA11 and 0xFA12.
void CNetWork::OnPacket_FA11(uint32_t characterId, uint16_t mapId, float x, float y, float z) {
    const float h = PlacedHeight(x, y, z, false);
    OnPacket_FA09(characterId, mapId, x, h, z);
    SendChar_Move(1, 4, 0, GroundFacing(), x, h, z);
}

void CNetWork::OnPacket_FA37(uint32_t characterId, uint16_t mapId, float x, float y, float z) {
    const float h = PlacedHeight(x, y, z, false);
    OnPacket_FA24(characterId, mapId, x, h, z);
    SendChar_Move(1, 4, 0, GroundFacing(), x, h, z);
}

void CNetWork::OnPacket_F90C(uint32_t characterId, uint16_t mapId, float x, float y, float z) {
    OnPacket_FA37(characterId, mapId, x, y, z);
}
