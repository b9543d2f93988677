// Where a duel or guild challenge stands: the centre on the ground, and the effects drawn there.

#include <algorithm>
#include <iterator>
#include <list>
#include <memory>

#include "effect/effect_list.h"
#include "effect/particle_system.h"
#include "state/game_data.h"
#include "ui/social/duel_state.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

using plat::math::Vec3;

namespace {

// The probe runs from 2 above the player's height to 1 below it, since the depth of 3 is measured
// from the raised top: a player at height 10 gives a segment from 12 down to 9.
constexpr float kProbeRise = 2.0f;
constexpr float kProbeDepth = 3.0f;
constexpr float kSearchDistance = 999999.0f;
// An entity search that ends below this found something.
constexpr float kHitDistance = 900000.0f;
// The effect-list row the systems take their textures from.
constexpr int32_t kEffectRow = 19;
// The scene's building tree, searched by node, then the shape and tree trees.
constexpr int kFirstTree = 0;
constexpr int kFurtherTrees[] = {1, 2};

// Members are destroyed in reverse order, so the systems go before the file they were created
// from. Keep the file declared first.
struct DuelEffectSet {
    CEffectData file;
    std::list<std::unique_ptr<CParticleSystem>> systems;
};

DuelEffectSet& Effects() {
    static DuelEffectSet set;
    return set;
}

Vec3 Centre() {
    const float* c = g_GameData.m_Duel.duelCentre;
    return {c[0], c[1], c[2]};
}

// The first hit of the segment: the dungeon mesh, else the scene's entities.
bool FirstSegmentHit(const Vec3& start, const Vec3& end, Vec3& hit) {
    CWorldMgr& world = g_WorldMgr;
    // Three minimums, then three maximums. For the vertical probe the x and z pairs are equal, so
    // the box is only a line.
    const float box[6] = {std::min(start.x, end.x), std::min(start.y, end.y),
                          std::min(start.z, end.z), std::max(start.x, end.x),
                          std::max(start.y, end.y), std::max(start.z, end.z)};
    float distance = kSearchDistance;
    if (world.isDungeon != 0 &&
        world.dungeonMesh.IntersectSegment(&world.dungeonMesh.root, start, end, box, distance, hit,
                                           kSearchDistance)) {
        return true;
    }
    SEntityQuadTree& first = world.quadTrees[kFirstTree];
    // Reset before every search: a small distance left by an earlier one would pass the test below
    // as a hit.
    distance = kSearchDistance;
    first.IntersectSegmentNode(&first.root, start, end, box, distance, hit, kSearchDistance);
    if (distance < kHitDistance) {
        return true;
    }
    // The first tree with a hit ends the search, so the result follows the search order and is not
    // the nearest hit across all trees.
    for (int tree : kFurtherTrees) {
        distance = kSearchDistance;
        if (world.quadTrees[tree].IntersectSegment(start, end, distance, hit, kSearchDistance)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Has to run before the effects are loaded and before distances to the centre are measured, as
// both read the stored centre. Without a character the saved player height stands in.
void SetDuelCentre(float x, float z) {
    const CCharacter* own = g_WorldMgr.myCharacter;
    const float playerHeight = own != nullptr ? own->position[1] : g_GameData.m_PosY;
    const float top = playerHeight + kProbeRise;
    float height = g_WorldMgr.GetGroundHeight(x, z);
    Vec3 hit;
    // A hit can only raise the centre: ground at 8 and a floor at 10.5 give 10.5, while a hit at
    // 9.5 over ground at 10 leaves 10.
    if (FirstSegmentHit({x, top, z}, {x, top - kProbeDepth, z}, hit) && hit.y > height) {
        height = hit.y;
    }
    float* centre = g_GameData.m_Duel.duelCentre;
    centre[0] = x;
    centre[1] = height;
    centre[2] = z;
}

void LoadDuelEffects(bool guild) {
    // Cleared before loading, so a failed load leaves an empty list and not the last fight's
    // effects.
    ClearDuelEffects();
    DuelEffectSet& set = Effects();
    if (set.file.LoadFile(guild ? "Guild.EFT" : "Duel.EFT", kEffectFolder) == 0) {
        return;
    }
    int32_t count = 0;
    const EFFECT_ENTRY* entries = set.file.GetEffect(0, count);
    const CCharacter* own = g_WorldMgr.myCharacter;
    // The facing is taken once, at loading; only the position is renewed at each draw.
    const Vec3 facing = own != nullptr
                            ? Vec3{own->direction[0], own->direction[1], own->direction[2]}
                            : Vec3{0.0f, 0.0f, 1.0f};
    for (int32_t i = 0; entries != nullptr && i < count; ++i) {
        std::unique_ptr<CParticleSystem> system =
            CreateParticleSystem(set.file, entries[i].particleTemplate);
        if (!system) {
            continue;
        }
        system->m_nRow = kEffectRow;
        system->m_fStartDelay = entries[i].startDelay;
        system->m_vPosition = Centre();
        system->m_vDirection = facing;
        system->m_vUp = {0.0f, 1.0f, 0.0f};
        set.systems.push_back(std::move(system));
    }
}

void UpdateDuelEffects() {
    auto& systems = Effects().systems;
    for (auto it = systems.begin(); it != systems.end();) {
        // Erasing yields the next valid iterator, so a finished system can be dropped in the
        // middle of the walk.
        it = (*it)->Update() == 0 ? systems.erase(it) : std::next(it);
    }
}

void RenderDuelEffects() {
    for (const auto& system : Effects().systems) {
        // The centre is read again here, so systems already running follow a centre that has been
        // set anew.
        system->m_vPosition = Centre();
        system->Render();
    }
}

const std::list<std::unique_ptr<CParticleSystem>>& DuelEffects() {
    return Effects().systems;
}

void EmptyDuelEffects() {
    Effects().systems.clear();
}

void ClearDuelEffects() {
    EmptyDuelEffects();
    Effects().file.Release();
}
