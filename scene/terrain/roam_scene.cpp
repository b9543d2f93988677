/*
 * Decides when the field terrain has to be tessellated again and hands out the nodes its triangle
 * trees are made of. The culling frustum is larger than the camera's, so UpdateTerrainFrustum can
 * answer false for small moves and turns, and the batches already built stay in use. Once the eye
 * or a far corner leaves it, the frustum is rebuilt around the camera and the batches are emptied.
 * Nodes come from one shared free list, topped up from the heap when it runs down to its last
 * node.
 */
#include "scene/terrain/roam_scene.h"

#include <cmath>
#include <new>

#include "scene/render/camera.h"
#include "scene/render/render_context.h"
#include "scene/terrain/roam_tree.h"
#include "scene/terrain/terrain_draw.h"

using plat::math::Plane;
using plat::math::Vec3;

STerrainParams g_TerrainParams;
STerrainGrid g_TerrainGrid;
STerrainFrustum g_TerrainFrustum;
SCamera* g_pTerrainCamera = &g_Camera;
STerrainNodePool g_TerrainNodePool;

void SetupTerrainGrid(float worldSize, float spacing) {
    STerrainGrid& g = g_TerrainGrid;
    g.worldSize = worldSize;
    g.gridWidth = static_cast<int32_t>(worldSize / spacing) + 1;
    g.blockSize = 1024;
    g.patchSize = 32;
    g.patchesPerBlock = 32;
    // With a spacing of 2 this is 1 + 512 = 513 samples; a patch then has 16 cells, whose root 4
    // gives a forced depth of 7 and 1 << 5 = 32 variance entries.
    g.samplesPerBlock = 1 - static_cast<int32_t>(-1024.0f / spacing);
    g.cellsPerPatch = static_cast<int32_t>(32.0f / spacing);
    const double root = std::sqrt(static_cast<double>(g.cellsPerPatch));
    g.maxForcedDepth = static_cast<int32_t>(root + 3);
    g.varianceTreeSize = 1 << static_cast<int32_t>(root + 1);
    g.textureStep = 1.0f / static_cast<float>(g.samplesPerBlock - 1);
}

void SetTerrainCamera(SCamera* camera) {
    g_pTerrainCamera = camera;
    BuildTerrainFrustum(g_TerrainFrustum, g_TerrainParams.errorScale, 0.0f, 0.0f);
}

void BuildTerrainFrustum(STerrainFrustum& frustum, float distance, float backOff,
                         float extraDegrees) {
    if (g_pTerrainCamera == nullptr) {
        return;
    }
    SCamera cam = *g_pTerrainCamera;
    const Vec3 dir = cam.m_vViewDirUnit;
    cam.m_vEye = cam.m_vEye - dir * backOff;
    cam.m_fFov += extraDegrees * 0.017453292f;
    // Moved back by 20 and made 40 deeper, the frustum still ends 20 beyond the distance asked
    // for.
    cam.UpdateFrustum(distance + 2 * backOff);
    Plane& nearPlane = cam.m_Planes[SCamera::kNear];
    nearPlane.d =
        -(nearPlane.a * cam.m_vEye.x + nearPlane.b * cam.m_vEye.y + nearPlane.c * cam.m_vEye.z);
    frustum.eye = cam.m_vEye;
    frustum.direction = dir;
    for (size_t i = 0; i < frustum.planes.size(); ++i) {
        frustum.planes[i] = cam.m_Planes[i];
    }
}

bool PointInTerrainFrustum(const Vec3& p, const STerrainPlanes& planes) {
    for (const Plane& pl : planes) {
        if (pl.a * p.x + pl.b * p.y + pl.c * p.z + pl.d > 0) {
            return false;
        }
    }
    return true;
}

// A box beyond a corner of the frustum, but not wholly outside one single plane, still passes: the
// test may keep too much.
bool BoxInPlanes(const Vec3 (&corners)[8], const STerrainPlanes& planes) {
    for (const Plane& pl : planes) {
        bool anyInside = false;
        for (const Vec3& p : corners) {
            if (pl.a * p.x + pl.b * p.y + pl.c * p.z + pl.d < 0) {
                anyInside = true;
                break;
            }
        }
        if (!anyInside) {
            return false;
        }
    }
    return true;
}

bool UpdateTerrainFrustum() {
    const SCamera* cam = g_pTerrainCamera;
    if (cam == nullptr) {
        return false;
    }
    if (g_TerrainFrustum.valid) {
        bool inside = PointInTerrainFrustum(cam->m_vEye, g_TerrainFrustum.planes);
        // Turning the view moves the far corners even when the eye stands still, so they are
        // tested too.
        for (const Vec3& corner : cam->m_FarCorners) {
            inside = inside && PointInTerrainFrustum(corner, g_TerrainFrustum.planes);
        }
        if (inside) {
            return false;
        }
    }
    g_TerrainFrustum.valid = true;
    BuildTerrainFrustum(g_TerrainFrustum, cam->m_fFrustumDist, 20.0f, 10.0f);
    EmptyTerrainBatches();
    return true;
}

bool STerrainNodePool::CanTake(int32_t n) const {
    if (limit < 0) {
        return true;
    }
    // The list keeps its last node; beyond the free ones new nodes may be made up to the cap.
    const int32_t spare = (freeCount > 0 ? freeCount - 1 : 0) + (limit - allocated);
    // With 3 free, 8 allocated and a limit of 10 this gives 2 + 2 = 4 nodes.
    return spare >= n;
}

// Does not touch inUse. A node made here never was in the list, so freeCount stays; null means the
// cap is reached or the heap refused.
STriTreeNode* STerrainNodePool::Take() {
    if (head != nullptr && head->link != nullptr) {
        STriTreeNode* node = head;
        head = node->link;
        node->link = nullptr;
        --freeCount;
        return node;
    }
    if (limit >= 0 && allocated >= limit) {
        return nullptr;
    }
    auto* node = new (std::nothrow) STriTreeNode();
    if (node != nullptr) {
        ++allocated;
    }
    return node;
}

void STerrainNodePool::Give(STriTreeNode* node) {
    node->Clear();
    node->link = head;
    head = node;
    ++freeCount;
}

bool InitTerrainPools() {
    for (int i = 0; i < 10000; ++i) {
        auto* node = new (std::nothrow) STriTreeNode();
        if (node == nullptr) {
            break;
        }
        ++g_TerrainNodePool.allocated;
        g_TerrainNodePool.Give(node);
    }
    return AllocTerrainBatches();
}

void FreeTerrainNodePool() {
    STerrainNodePool& pool = g_TerrainNodePool;
    while (pool.head != nullptr) {
        // The link is read before the node that holds it is deleted.
        STriTreeNode* next = pool.head->link;
        delete pool.head;
        pool.head = next;
        --pool.allocated;
    }
    pool.freeCount = 0;
}
