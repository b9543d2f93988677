#pragma once
// What the whole field terrain shares: the grid and height parameters, the terrain's own
// culling frustum (an enlarged copy of the camera's that decides when the triangle trees are
// tessellated again) and the pool of triangle-tree nodes.
//
// Heights are unsigned 16-bit steps: world height = step * 0.02 - 200. A block of 1024 units
// holds 513 x 513 samples 2 units apart; block grid units count samples from its first one.

#include <array>
#include <cstdint>

#include "platform/math/types.h"

class SCamera;
struct STriTreeNode;

struct STerrainParams {
    float spacing = 2.0f;
    float inverseSpacing = 0.5f;
    float heightScale = 0.02f;
    float heightOffset = -200.0f;
    float inverseHeightScale = 50.0f;
    float splitDistance = 75.0f;
    float errorScale = 1024.0f;
    float errorThreshold = 80.0f;
};
extern STerrainParams g_TerrainParams;

struct STerrainGrid {
    float worldSize = 0;
    int32_t gridWidth = 0;
    int32_t blockSize = 1024;
    int32_t patchSize = 32;
    int32_t patchesPerBlock = 32;
    int32_t samplesPerBlock = 513;
    int32_t cellsPerPatch = 16;
    int32_t maxForcedDepth = 7;
    int32_t varianceTreeSize = 32;
    float textureStep = 1.0f / 512.0f;
};
extern STerrainGrid g_TerrainGrid;

void SetupTerrainGrid(float worldSize, float spacing);

// Planes near, far, left, right, top, bottom; a point is outside when a*x + b*y + c*z + d > 0.
using STerrainPlanes = std::array<plat::math::Plane, 6>;

struct STerrainFrustum {
    plat::math::Vec3 eye;
    plat::math::Vec3 direction;
    STerrainPlanes planes{};
    bool valid = false;
};
extern STerrainFrustum g_TerrainFrustum;
extern SCamera* g_pTerrainCamera;

// Points the terrain at a camera and builds the frustum from it at distance 1024.
void SetTerrainCamera(SCamera* camera);
// The terrain camera's frustum moved back by backOff along the view, widened by extraDegrees
// and made 2 * backOff deeper; the near plane passes through the moved eye.
void BuildTerrainFrustum(STerrainFrustum& frustum, float distance, float backOff,
                         float extraDegrees);
// True when the terrain must be tessellated again: the frustum was invalid, or the camera's eye
// or a far corner left it. Then the frustum is rebuilt and the dynamic batches emptied.
bool UpdateTerrainFrustum();
bool PointInTerrainFrustum(const plat::math::Vec3& point, const STerrainPlanes& planes);
// False when all eight corners lie on the outer side of one plane.
bool BoxInPlanes(const plat::math::Vec3 (&corners)[8], const STerrainPlanes& planes);

// ---- Node pool ----
// A free list of tree nodes. Taking the last node allocates a new one instead, so the list
// never runs dry while the heap answers. Tests can cap the nodes it may ever hold.
struct STerrainNodePool {
    STriTreeNode* head = nullptr;
    int32_t freeCount = 0;
    int32_t allocated = 0;  // nodes alive, in the pool or in trees
    int32_t limit = -1;     // most nodes ever alive; -1 no limit
    int32_t inUse = 0;      // nodes in trees (2 per split)

    // Whether n nodes can be taken now (one node always stays in the list).
    bool CanTake(int32_t n) const;
    // Null only when the cap is reached.
    STriTreeNode* Take();
    void Give(STriTreeNode* node);
};
extern STerrainNodePool g_TerrainNodePool;

// Fills the pool with 10000 nodes and makes the terrain draw buffers; false when they cannot
// be made.
bool InitTerrainPools();
// Deletes every node held by the pool (at exit; nodes in trees are given back first).
void FreeTerrainNodePool();
