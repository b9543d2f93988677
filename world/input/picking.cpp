// Picking: the mouse ray, the nearest entity of a kind under it by camera-facing rectangles, the
// left click that selects or acts, the click on the ground and the right click on the selected
// player.

#include <cmath>
#include <functional>

#include "app/settings/settings.h"
#include "effect/effect_list.h"
#include "net/requests/world_requests.h"
#include "platform/math/geometry.h"
#include "platform/math/vector.h"
#include "platform/math/matrix.h"
#include "scene/render/camera.h"
#include "scene/core/geometry.h"
#include "state/chat_add.h"
#include "state/game_data.h"
#include "tables/text/chat_log.h"
#include "tables/text/system_message.h"
#include "world/input/input_state.h"
#include "world/input/world_windows.h"
#include "world/world_input.h"
#include "world/world_mgr.h"

using plat::math::Vec3;

namespace {

// Start value for SNearest; a hit has to be nearer than this to count.
constexpr float kNoPick = 999999.9f;
constexpr float kNoTerrainHit = 999999.0f;
constexpr float kHalfPi = 1.5707964f;
// The determinant is negative for a triangle facing away and near zero for one seen edge-on, so
// this one limit rejects both.
constexpr float kMinDeterminant = 0.0001f;
constexpr float kBodyHalfHeight = 0.9f;
constexpr float kFrustumSlack = 1.0f;
constexpr float kSegmentLength = 500.0f;
constexpr int kObjectTrees[] = {0, 1, 6};
constexpr int kMarkerRow = 6;
constexpr int32_t kMsgTooFar = 233;
constexpr int32_t kMsgGroundSkillOnObject = 604;
constexpr int32_t kChatTypeWorld = 5;

// The ray parameter of a hit on the triangle, the side facing away from the ray not counting.
bool RayTriangle(const Vec3& origin, const Vec3& direction, const Vec3& a, const Vec3& b,
                 const Vec3& c, float& t) {
    const Vec3 edge1 = b - a;
    const Vec3 edge2 = c - a;
    const Vec3 p = plat::math::Cross(direction, edge2);
    const float det = plat::math::Dot(edge1, p);
    if (det < kMinDeterminant) {
        return false;
    }
    const Vec3 s = origin - a;
    const float u = plat::math::Dot(s, p);
    // u and v are still multiplied by det, so they are compared with det instead of 1. The
    // division then happens only for a real hit.
    if (u < 0.0f || u > det) {
        return false;
    }
    const Vec3 q = plat::math::Cross(s, edge1);
    const float v = plat::math::Dot(direction, q);
    if (v < 0.0f || u + v > det) {
        return false;
    }
    // The result counts in lengths of the direction vector. BuildPickRay does not normalise that
    // vector, so these values can be compared with each other but are not world units.
    t = plat::math::Dot(edge2, q) / det;
    return true;
}

// The camera's yaw as the rectangles turn by it: sine and cosine.
struct SYaw {
    float s = 0.0f;
    float c = 1.0f;
};

// The angle runs from +z toward +x: dx = 1 with dz = 0 gives a quarter turn, dx = 1 with dz = 1 an
// eighth. The case dx = 0 is kept apart because the slope would divide by zero.
SYaw CameraYaw(const CWorldMgr& world) {
    const float dx = world.camera.m_vLookAt.x - world.camera.m_vEye.x;
    const float dz = world.camera.m_vLookAt.z - world.camera.m_vEye.z;
    float yaw = 0.0f;
    if (dx > 0.0f) {
        yaw = kHalfPi - std::atan(dz / dx);
    } else if (dx < 0.0f) {
        yaw = -std::atan(dz / dx) - kHalfPi;
    } else {
        yaw = dz >= 0.0f ? 0.0f : 2.0f * kHalfPi;
    }
    return {std::sin(yaw), std::cos(yaw)};
}

// The hit distance of the ray on the rectangle of half-width w from bottom to top at (x, z),
// turned to face the camera; false when missed.
bool HitRectangle(const CWorldMgr& world, const SYaw& yaw, float x, float z, float w,
                  float bottom, float top, float& distance) {
    auto corner = [&](float u, float y) {
        // Positive u lies to the camera's right: looking along +z it is +x, looking along +x it is
        // -z.
        return Vec3{x + u * yaw.c, y, z - u * yaw.s};
    };
    // The corners go bottom left, top left, top right, bottom right. RayTriangle accepts only this
    // winding from the camera's side; in reverse order every rectangle would be missed.
    const Vec3 a = corner(-w, bottom);
    const Vec3 b = corner(-w, top);
    const Vec3 c = corner(w, top);
    const Vec3 d = corner(w, bottom);
    float t = 0.0f;
    if (RayTriangle(world.pickOrigin, world.pickDirection, a, b, c, t) ||
        RayTriangle(world.pickOrigin, world.pickDirection, a, c, d, t)) {
        distance = t;
        return true;
    }
    return false;
}

// Whether a point lies more than the slack outside any plane of the scene camera's frustum.
bool OutsideFrustum(const Vec3& point) {
    for (const plat::math::Plane& plane : g_Camera.m_Planes) {
        // The plane distance is positive on the outside, so one plane is enough to reject a point.
        // The slack of 1 unit keeps things at the screen edge selectable.
        if (plat::math::PlaneDotCoord(plane, point) > kFrustumSlack) {
            return true;
        }
    }
    return false;
}

// Keeps the candidate whose distance is strictly below the best so far.
struct SNearest {
    float best = kNoPick;
    uint32_t id = kNoTarget;
    void Offer(uint32_t candidate, float distance) {
        // Of two candidates at equal distance the first one offered stays.
        if (distance < best) {
            best = distance;
            id = candidate;
        }
    }
};

// Sets only the client's own selection. For monsters and players the left click also calls
// g_GameData.SetTarget.
void SelectTarget(CCharacter& me, uint32_t kind, uint32_t id) {
    g_GameData.m_TargetKind = kind;
    me.targetId = id;
}

}  // namespace

// Builds the ray that the picks and ClickGround read, so it has to run before them whenever the
// mouse or the camera has moved.
void CWorldMgr::BuildPickRay(int32_t mouseX, int32_t mouseY, int32_t screenWidth,
                             int32_t screenHeight, const plat::math::Matrix& view,
                             const plat::math::Matrix& projection) {
    // Maps the pixel to -1..1 and undoes the projection's scale. On a screen 800 wide, x = 600
    // gives 0.5. The y value is negated because screen rows count downwards.
    const float vx = (2.0f * static_cast<float>(mouseX) / static_cast<float>(screenWidth) - 1.0f) /
                     projection.m[0][0];
    const float vy =
        -(2.0f * static_cast<float>(mouseY) / static_cast<float>(screenHeight) - 1.0f) /
        projection.m[1][1];
    const plat::math::Matrix m = plat::math::MatrixInverse(view).value_or(plat::math::Matrix{});
    // The inverse view holds the camera's axes in its first three rows and its place in the
    // fourth, so this turns (vx, vy, 1) into world space.
    pickDirection = {vx * m.m[0][0] + vy * m.m[1][0] + m.m[2][0],
                     vx * m.m[0][1] + vy * m.m[1][1] + m.m[2][1],
                     vx * m.m[0][2] + vy * m.m[1][2] + m.m[2][2]};
    // The ray starts two direction lengths in front of the eye, and the distances measured along
    // it start there too.
    pickOrigin = Vec3{m.m[3][0], m.m[3][1], m.m[3][2]} + pickDirection * 2.0f;
    // Reset each time, so a dungeon or a ray into the sky leaves the no-hit value instead of the
    // last distance.
    pickDistance = kNoTerrainHit;
    Vec3 hit;
    if (isDungeon == 0 && terrain.IntersectRay(SRay{pickOrigin, pickDirection}, hit)) {
        pickDistance = plat::math::Length(hit - pickOrigin);
    }
}

uint32_t CWorldMgr::PickItem() {
    const SYaw yaw = CameraYaw(*this);
    SNearest nearest;
    for (auto& [id, entry] : items.Items()) {
        CItem& item = *entry;
        // The hover flag is cleared on every item before any of them is skipped, so only the
        // winner of this pass carries it.
        item.hovered = 0;
        // An item cannot be picked until its drop delay is exactly zero.
        if (item.dropDelay != 0.0f) {
            continue;
        }
        const Vec3& p = item.position;
        if (OutsideFrustum({p.x, p.y + 1.0f, p.z})) {
            continue;
        }
        float t = 0.0f;
        if (HitRectangle(*this, yaw, p.x, p.z, 0.3f, p.y, p.y + 1.0f, t)) {
            nearest.Offer(id, std::fabs(t));
        }
    }
    if (CItem* winner = FindItem(nearest.id)) {
        winner->hovered = 1;
    }
    return nearest.id;
}

uint32_t CWorldMgr::PickMonster() {
    const SYaw yaw = CameraYaw(*this);
    SNearest nearest;
    for (auto& [id, entry] : monsters.Items()) {
        CMonster& monster = *entry;
        // Dying, culled and almost invisible monsters are passed over, so a click goes through
        // them to whatever lies behind.
        if (monster.dying != 0 || monster.inView == 0 || monster.alpha < 0.01f) {
            continue;
        }
        const Vec3& p = monster.position;
        float t = 0.0f;
        // The rectangle stands on the monster's position and takes its own width and height.
        // Characters are different: their position is the middle of the body.
        if (HitRectangle(*this, yaw, p.x, p.z, monster.width * 0.5f, p.y, p.y + monster.height,
                         t)) {
            nearest.Offer(id, t);
        }
    }
    return nearest.id;
}

uint32_t CWorldMgr::PickNpc() {
    const SYaw yaw = CameraYaw(*this);
    SNearest nearest;
    for (auto& [id, entry] : npcs.Items()) {
        CNpc& npc = *entry;
        npc.hovered = 0;
        // Tested after the hover flag is cleared, so an NPC that becomes unselectable loses its
        // highlight.
        if (npc.unselectable != 0 || npc.inView == 0) {
            continue;
        }
        const Vec3& p = npc.position;
        float t = 0.0f;
        if (HitRectangle(*this, yaw, p.x, p.z, npc.pickHalfWidth, p.y, p.y + npc.titleHeight,
                         t)) {
            nearest.Offer(id, std::fabs(t));
        }
    }
    if (CNpc* winner = FindNpc(nearest.id)) {
        winner->hovered = 1;
    }
    return nearest.id;
}

uint32_t CWorldMgr::PickCharacter() {
    const SYaw yaw = CameraYaw(*this);
    SNearest nearest;
    for (auto& [id, entry] : characters.Items()) {
        CCharacter& character = *entry;
        // The own character and players in stealth are left out, so neither can be selected by a
        // click.
        if (character.visible == 0 || character.stealth == 1 || &character == myCharacter) {
            continue;
        }
        const float* p = character.position;
        float t = 0.0f;
        if (HitRectangle(*this, yaw, p[0], p[2], 0.3f, p[1] - kBodyHalfHeight,
                         p[1] + kBodyHalfHeight, t)) {
            nearest.Offer(id, t);
        }
    }
    return nearest.id;
}

uint32_t CWorldMgr::PickCorpse() {
    const SYaw yaw = CameraYaw(*this);
    SNearest nearest;
    // Only the player's own corpse can be picked. Without a character the id stays kNoTarget.
    const uint32_t own = myCharacter != nullptr ? myCharacter->objectId : kNoTarget;
    for (auto& [id, entry] : corpses.Items()) {
        CCharacter& corpse = *entry;
        corpse.hovered = 0;
        const float* p = corpse.position;
        if (id != own || OutsideFrustum({p[0], p[1] + 1.0f, p[2]})) {
            continue;
        }
        float t = 0.0f;
        // Half-width 2 makes a wide target, for a body that lies on the ground instead of
        // standing.
        if (HitRectangle(*this, yaw, p[0], p[2], 2.0f, p[1] - kBodyHalfHeight,
                         p[1] + kBodyHalfHeight, t)) {
            nearest.Offer(id, std::fabs(t));
        }
    }
    if (CCharacter* winner = FindCorpse(nearest.id)) {
        winner->hovered = 1;
    }
    return nearest.id;
}

// Tries items, NPCs, monsters, players and the own corpse in that order. The first kind with a hit
// takes the click, even if something of a later kind is nearer. The caller passes the target from
// before the click, because SelectTarget overwrites it. Returns 1 when something was picked.
int CWorldMgr::PickOnLeftClick(uint32_t previousTargetId) {
    CCharacter* me = myCharacter;
    if (me == nullptr) {
        return 0;
    }
    doorManager.UseDoorAt(Vec3{me->position[0], me->position[1], me->position[2]},
                          SRay{pickOrigin, pickDirection});
    g_nPendingSkillSlot = 0;
    const uint32_t now = plat::Milliseconds();
    // A first click selects, a second on the same entity starts its action.
    auto selectOrAct = [&](uint32_t id, int32_t action) {
        g_WorldInput.ClearProgress();
        if (id == previousTargetId) {
            g_nAutoAction = action;
        } else {
            g_nAutoAction = 0;
            g_WorldInput.selectionTime = now;
        }
    };

    if (const uint32_t id = PickItem(); id != kNoTarget) {
        SelectTarget(*me, kTargetItem, id);
        // Items skip the two-click rule: the first click already starts the action.
        g_nAutoAction = 1;
        return 1;
    }
    if (const uint32_t id = PickNpc(); id != kNoTarget) {
        SelectTarget(*me, kTargetNpc, id);
        selectOrAct(id, 4);
        return 1;
    }
    if (const uint32_t id = PickMonster(); id != kNoTarget) {
        // Leaves out the request when this monster is already announced and being acted on, so
        // repeated clicks do not repeat it. It has to come before selectOrAct, which changes
        // g_nAutoAction.
        if (!(g_WorldInput.announcedId == id && g_nAutoAction == 3)) {
            SendChar_RequestOp0305(id);
        }
        SelectTarget(*me, kTargetMonster, id);
        selectOrAct(id, 3);
        g_GameData.SetTarget(kTargetMonster, id);
        return 1;
    }
    if (const uint32_t id = PickCharacter(); id != kNoTarget) {
        if (!(g_WorldInput.announcedId == id && g_nAutoAction == 2)) {
            SendChar_RequestState(id);
        }
        SelectTarget(*me, kTargetPlayer, id);
        selectOrAct(id, 2);
        g_GameData.SetTarget(kTargetPlayer, id);
        return 1;
    }
    if (const uint32_t id = PickCorpse(); id != kNoTarget) {
        SelectTarget(*me, kTargetPlayer, id);
        selectOrAct(id, 5);
        return 1;
    }
    return 0;
}

// Finds the nearest point under the mouse on terrain, dungeon mesh or scene objects, makes it the
// walking goal and places the marker. False means that nothing was hit; a refused ground skill
// still returns true, so the click counts as used.
bool CWorldMgr::ClickGround() {
    CCharacter* me = myCharacter;
    if (me == nullptr) {
        return false;
    }
    bool terrainHit = false;
    bool objectHit = false;
    Vec3 point;
    if (isDungeon == 0) {
        Vec3 hit;
        if (terrain.IntersectRay(SRay{pickOrigin, pickDirection}, hit)) {
            pickDistance = plat::math::Length(hit - pickOrigin);
            // The goal is raised by half a body, because character positions are measured at the
            // middle of the body.
            point = {hit.x, GetGroundHeight(hit.x, hit.z) + kBodyHalfHeight, hit.z};
            terrainHit = true;
        }
    }
    const Vec3 end = pickOrigin + pickDirection * kSegmentLength;
    // Starts from the terrain distance, so an object counts only if it lies in front of the
    // ground.
    float nearest = pickDistance;
    auto offer = [&](bool hit, const Vec3& at) {
        if (!hit) {
            return;
        }
        const float distance = plat::math::Length(at - pickOrigin);
        if (distance < nearest) {
            nearest = distance;
            point = {at.x, at.y + kBodyHalfHeight, at.z};
            objectHit = true;
        }
    };
    Vec3 hit;
    float distance = kNoTerrainHit;
    if (isDungeon != 0) {
        // The dungeon mesh goes through the same offer as scene objects, so its floor sets
        // objectHit too.
        offer(dungeonMesh.PickSegment(pickOrigin, end, distance, hit, kNoTerrainHit), hit);
    }
    for (const int tree : kObjectTrees) {
        distance = kNoTerrainHit;
        offer(quadTrees[tree].IntersectSegment(pickOrigin, end, distance, hit, kNoTerrainHit), hit);
    }
    if (!terrainHit && !objectHit) {
        return false;
    }
    if (g_GameData.m_GroundSkill != 0) {
        // A ground skill is refused on an object: the player gets a message, the skill is dropped
        // and no walk starts.
        if (objectHit) {
            AddChatLine(GetMsg(kMsgGroundSkillOnObject), kChatTypeWorld, kChatTypeWorld);
            g_GameData.m_GroundSkill = 0;
            return true;
        }
        g_nPendingSkillSlot = g_GameData.m_GroundSkill;
    }
    me->targetPosition[0] = point.x;
    me->targetPosition[1] = point.y;
    me->targetPosition[2] = point.z;
    g_nAutoAction = 6;

    // Takes the half body off again so that the marker lies on the surface and not at waist
    // height.
    const Vec3 at{point.x, point.y - kBodyHalfHeight, point.z};
    CEffectData* row = GetEffectListRow(kMarkerRow);
    for (int slot = 0; slot < kMarkerEffects; ++slot) {
        // The array owns its effects. Each slot is set to null right after the delete, so the
        // early exits below leave no dangling pointer.
        delete markerEffects[slot];
        markerEffects[slot] = nullptr;
        if (row == nullptr) {
            continue;
        }
        std::unique_ptr<CParticleSystem> system = CreateParticleSystem(*row, slot);
        if (!system) {
            continue;
        }
        system->m_nRow = kMarkerRow;
        system->m_vPosition = (slot == 2 || slot == 4) ? Vec3{} : at;
        system->m_vDirection = {0.0f, 0.0f, 1.0f};
        system->m_vUp = {0.0f, 1.0f, 0.0f};
        // Ownership passes from the unique_ptr to the slot, and the next ground click deletes the
        // effect.
        markerEffects[slot] = system.release();
    }
    g_GameData.m_PartySelection = -1;
    WorldWindows().SetPartyRow(-1);
    g_GameData.m_GroundSkill = 0;
    return true;
}

// Opens the menu only for the player who is already selected, so a right click never changes the
// target. The wrong player or country ends it silently; only the distance check tells the user
// why.
void CWorldMgr::RightClickPlayer() {
    CCharacter* me = myCharacter;
    if (me == nullptr) {
        return;
    }
    const uint32_t id = PickCharacter();
    if (id == kNoTarget || id != me->targetId) {
        return;
    }
    CCharacter* target = FindCharacter(id);
    if (target == nullptr) {
        return;
    }
    const uint16_t map = g_GameData.m_MapId;
    // Players of another country are refused, except on maps 40 and 42.
    if (target->country != me->country && map != 40 && map != 42) {
        return;
    }
    // Rival guild masters may open the menu from 60 units away, everyone else from 10.
    const float allowed =
        WorldWindows().AreRivalGuildMasters(id, me->objectId) ? 60.0f : 10.0f;
    const Vec3 a{me->position[0], me->position[1], me->position[2]};
    const Vec3 b{target->position[0], target->position[1], target->position[2]};
    if (plat::math::Length(b - a) > allowed) {
        AddChatLine(GetMsg(kMsgTooFar), kChatTypeWorld, kChatTypeWorld);
        return;
    }
    g_GameData.m_TargetKind = kTargetPlayer;
    WorldWindows().OpenPlayerMenu(id);
}
