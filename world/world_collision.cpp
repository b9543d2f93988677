// The own player's collide-and-slide and the line-of-sight test.
//
// The sweep works in ellipsoid space, where every coordinate is divided by the body's radius
// along its axis so that the body is a unit sphere; the scene engine's collision tests read the
// sweep from collisionState and leave the nearest contact in it.

#include <cmath>

#include "app/sound/sound_manager.h"
#include "platform/math/vector.h"
#include "scene/world/world_areas.h"
#include "state/chat_add.h"
#include "state/chat_lines.h"
#include "tables/text/chat_log.h"
#include "tables/text/system_message.h"
#include "world/world_mgr.h"

using plat::math::Vec3;

namespace {

// How far short of a contact the sphere stops, and the shortest slide worth another step.
constexpr float kVeryCloseDistance = 0.05f;
constexpr float kEyeHeight = 0.5f;
constexpr float kNoHitDistance = 999999.0f;
constexpr int32_t kMsgNoLineOfSight = 457;
constexpr int32_t kChatTypeLineOfSight = 5;
constexpr const char* kErrorSound = "ui_error001.wav";

// The solid entity trees in the order the sweep tests them: buildings, shapes, trees, the first
// vertex-animation group and the dungeon pieces (grass and the second group are not solid).
constexpr int kSolidTrees[] = {0, 1, 2, 4, 6};
// The trees that block a line of sight: buildings, shapes and dungeon pieces.
constexpr int kSightTrees[] = {0, 1, 6};

Vec3 Scaled(const Vec3& v, const Vec3& by) {
    return {v.x * by.x, v.y * by.y, v.z * by.z};
}

Vec3 Divided(const Vec3& v, const Vec3& by) {
    return {v.x / by.x, v.y / by.y, v.z / by.z};
}

bool IsUsableLength(float length) {
    return length > 0.0f && std::isfinite(length);
}

}  // namespace

Vec3& CWorldMgr::CollideAndSlide(Vec3& position, float x, float y, float z, float vx, float vy,
                                 float vz, int32_t slide) {
    SCollisionQuery& q = collisionState;
    q.radii = kBodyRadii;
    q.requestedPosition = {x, y, z};
    q.requestedVelocity = {vx, vy, vz};

    // Across.
    const Vec3 start = Divided(q.requestedPosition, q.radii);
    collisionSteps = 0;
    Vec3 across;
    CollideAndSlideStep(across, start, {vx / q.radii.x, 0.0f, vz / q.radii.z}, slide);
    if (across.y < start.y) {
        across = start;  // sliding down a slanted obstacle is not walking
    }

    // Up or down, one step without sliding.
    q.requestedPosition = Scaled(across, q.radii);
    q.requestedVelocity = {0.0f, vy, 0.0f};
    collisionSteps = 0;
    Vec3 result;
    CollideAndSlideStep(result, Divided(q.requestedPosition, q.radii), {0.0f, vy / q.radii.y, 0.0f},
                        0);
    position = Scaled(result, q.radii);
    return position;
}

Vec3& CWorldMgr::CollideAndSlideStep(Vec3& point, Vec3 base, Vec3 velocity, int32_t slide) {
    if (collisionSteps >= kMaxSlides) {
        point = base;
        return point;
    }
    SCollisionQuery& q = collisionState;
    q.sweepVelocity = velocity;
    q.sweepPosition = base;
    q.worldVelocity = Scaled(velocity, q.radii);
    q.worldPosition = Scaled(base, q.radii);
    q.velocity = velocity;
    q.normalizedVelocity = plat::math::Normalize(velocity);  // zero for no move
    q.basePoint = base;
    q.found = 0;
    if (!IsUsableLength(plat::math::Length(velocity))) {
        point = base;  // nothing moves: no contact and no direction to slide in
        return point;
    }

    if (isDungeon != 0) {
        dungeonMesh.CollideEllipsoid(q);
    }
    for (const int tree : kSolidTrees) {
        quadTrees[tree].CollideEllipsoid(q);
    }
    CollideWorldBoxes(q);

    if (q.found == 0) {
        point = base + velocity;
        return point;
    }

    // Up to 0.05 short of the contact; the contact moves back with it so that the sliding plane
    // keeps its place relative to the sphere.
    Vec3 newBase = base;
    if (q.nearestDistance >= kVeryCloseDistance) {
        const float travel = static_cast<float>(q.nearestDistance) - kVeryCloseDistance;
        newBase = base + q.normalizedVelocity * travel;
        q.contactPoint = q.contactPoint - q.normalizedVelocity * kVeryCloseDistance;
    }

    // The sliding plane runs through the contact, facing the sphere's centre.
    const Vec3 toCentre = newBase - q.contactPoint;
    const float toCentreLength = plat::math::Length(toCentre);
    if (!IsUsableLength(toCentreLength)) {
        point = newBase;
        return point;
    }
    const Vec3 normal = toCentre * (1.0f / toCentreLength);
    const Vec3 destination = base + velocity;
    const float beyond =
        plat::math::Dot(normal, destination) - plat::math::Dot(normal, q.contactPoint);
    const Vec3 newVelocity = destination - normal * beyond - q.contactPoint;
    const float newLength = plat::math::Length(newVelocity);
    if (!(newLength >= kVeryCloseDistance) || !std::isfinite(newLength) || slide == 0) {
        point = newBase;
        return point;
    }
    ++collisionSteps;
    return CollideAndSlideStep(point, newBase, newVelocity, slide);
}

int32_t CWorldMgr::CheckLineOfSight(float x1, float y1, float z1, float x2, float y2, float z2) {
    const Vec3 from{x1, y1 + kEyeHeight, z1};
    const Vec3 to{x2, y2 + kEyeHeight, z2};
    const Vec3 direction = plat::math::Normalize(to - from);

    bool blocked = false;
    Vec3 hit;
    if (terrain.IntersectRay(SRay{from, direction}, hit) &&
        plat::math::Length(hit - from) < plat::math::Length(to - from)) {
        blocked = true;
    }
    if (!blocked && isDungeon != 0) {
        float distance = kNoHitDistance;
        blocked = dungeonMesh.PickSegment(from, to, distance, hit, kNoHitDistance);
    }
    for (const int tree : kSightTrees) {
        if (blocked) {
            break;
        }
        float distance = kNoHitDistance;
        blocked = quadTrees[tree].IntersectSegment(from, to, distance, hit, kNoHitDistance);
    }
    if (!blocked) {
        return 1;
    }
    AddChatLine(GetMsg(kMsgNoLineOfSight), kSystemLineColour, kChatTypeLineOfSight);
    const Vec3& at = camera.m_vTargetEye;
    g_SoundManager.PlaySound({at.x, at.y, at.z}, kErrorSound, CSoundManager::kRange2D);
    return 0;
}
