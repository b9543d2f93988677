#pragma once
// SDungeonMesh: one dungeon, a large static mesh of lightmapped triangle batches cut into an
// octree for culling, picking and collision. The world manager keeps one for a dungeon world;
// every dungeon-piece entity shares one loaded by its manager.
//
// The file is read defensively: every count is compared with the bytes left, triangles that
// address missing vertices are dropped (and reported), and collision indices are 32-bit in
// memory so that a node rebuilt from its chunks may hold more than 65536 positions.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/device.h"
#include "scene/core/geometry.h"

class qzByteReader;
class STexture;

// Position, normal, colour, texture and lightmap coordinates: 44 bytes.
constexpr uint32_t kDungeonVertexFvf =
    plat::gfx::fvf::Xyz | plat::gfx::fvf::Normal | plat::gfx::fvf::Diffuse | plat::gfx::fvf::Tex2;
constexpr uint32_t kDungeonVertexSize = 44;

struct SDungeonChunk {
    plat::gfx::Ref<plat::gfx::IVertexBuffer> vertexBuffer;
    plat::gfx::Ref<plat::gfx::IIndexBuffer> indexBuffer;
    int32_t bufferVertices = 0;
    int32_t indexCount = 0;
    int32_t vertexCount = 0;
    int32_t triangleCount = 0;
    int32_t reserved = 0;
    int32_t lightmap = 0;

    void Draw() const;
};

struct SDungeonBatch {
    int32_t texture = -1;
    int32_t chunkCount = 0;
    std::vector<SDungeonChunk> chunks;
};

struct SDungeonNode {
    int32_t header[3] = {};
    float region[6] = {};
    plat::math::Vec3 regionCorners[8];
    float geometry[6] = {};
    plat::math::Vec3 geometryCorners[8];
    plat::math::Vec3 geometryCentre;
    float geometryRadius = 0;
    int32_t batchCount = 0;
    std::vector<SDungeonBatch> batches;
    std::unique_ptr<SDungeonNode> children[8];
    int32_t triangles = 0;
    int32_t vertices = 0;
    SCollisionMesh collision;

    // The nearest two-sided hit of the node's own collision mesh on start..end, nearer than
    // best.
    bool IntersectSegment(const plat::math::Vec3& start, const plat::math::Vec3& end, float& best,
                          plat::math::Vec3& point) const;
    bool HitRay(const SRay& ray) const;
    bool HitRayOwn(const SRay& ray) const;
};

class SDungeonMesh {
public:
    static constexpr int kNameSize = 256;
    // More lightmap files than any dungeon has; a larger count marks a damaged file.
    static constexpr int32_t kMaxLightmaps = 4096;

    SDungeonMesh();
    ~SDungeonMesh();
    SDungeonMesh(const SDungeonMesh&) = delete;
    SDungeonMesh& operator=(const SDungeonMesh&) = delete;

    // Reads data/world/dungeon\<name>. The mesh must be empty (new or freed). False for a
    // missing, cut or damaged file; what was read stays until Free.
    bool Load(const char* name);
    // The same from an open source; the name still picks the lightmap files.
    bool Read(qzByteReader& source, const char* name);
    // Empties the mesh for the next load.
    void Free();

    // ---- Drawing (render_dungeon.cpp) ----
    void SetRenderStates();
    void Render(SFrustumPlanes planes);
    // Through the render context's object shader manager, whose technique the caller chose.
    void RenderShader(SFrustumPlanes planes);
    static void RestoreSamplers();
    // The walk of a placed piece: node corners go through the world matrix before each test.
    // The caller sets the world transform and resets the bind caches and drawn totals.
    void RenderNodeTransformed(const SDungeonNode& node, int state, SFrustumPlanes planes,
                               const plat::math::Matrix& world);
    void ResetDrawState();

    // ---- Queries (dungeon_queries.cpp) ----
    // The floor under (x, z) by a downward ray from height 200; 0 when nothing is hit.
    float GetFloorHeight(float x, float z) const;
    float GetFloorHeightBelow(float x, float y, float z) const;
    bool PickSegment(const plat::math::Vec3& start, const plat::math::Vec3& end, float& distance,
                     plat::math::Vec3& point, float limit) const;
    bool IntersectSegment(const SDungeonNode* node, const plat::math::Vec3& start,
                          const plat::math::Vec3& end, const float (&queryBox)[6], float& distance,
                          plat::math::Vec3& point, float limit) const;
    bool HitRay(const SRay& ray) const;
    // Adds contacts to the query; always false.
    bool CollideEllipsoid(SCollisionQuery& query) const;
    bool CollideEllipsoidNode(const SDungeonNode& node, SCollisionQuery& query,
                              const plat::math::Matrix& matrix,
                              const plat::math::Matrix& inverse) const;

    char name[kNameSize] = {};
    char baseName[kNameSize] = {};
    int32_t textureCount = 0;
    std::vector<STexture*> textures;  // the scene texture cache's; null entries bind nothing
    int32_t lightmapCount = 0;
    std::vector<std::unique_ptr<STexture>> lightmaps;
    SDungeonNode root;
    int32_t currentTexture = -1;
    int32_t currentLightmap = -1;
    uint8_t lightmapsOn = 1;
    int32_t loadedTriangles = 0;
    int32_t loadedVertices = 0;
    int32_t drawnTriangles = 0;
    int32_t drawnVertices = 0;
    float box[6] = {};
    plat::math::Vec3 centre;
    float radius = 0;

private:
    bool LoadNode(qzByteReader& source, SDungeonNode& node, int depth);
    // The chunks' positions and indices (moved past the positions before them) go into built,
    // the node's collision mesh unless the file gives one; buffers are never read back.
    bool LoadBatch(qzByteReader& source, SDungeonBatch& batch, SCollisionMesh& built);
    bool LoadChunk(qzByteReader& source, SDungeonChunk& chunk, SCollisionMesh& built);
    bool LoadCollision(qzByteReader& source, SDungeonNode& node);
    static void BuildCollision(SDungeonNode& node, SCollisionMesh& built);
    void LoadLightmaps();
    static void FreeNode(SDungeonNode& node);

    void RenderNode(const SDungeonNode& node, int state, SFrustumPlanes planes, bool shader);
    void BindTexture(int32_t index);
    void BindTextureShader(int32_t index);
    void BindLightmap(int32_t index);
    void BindLightmapShader(int32_t index);
    void DrawBatch(const SDungeonBatch& batch);
    void DrawBatchShader(const SDungeonBatch& batch);
    void DrawWithAnisotropy(SFrustumPlanes planes, bool shader);
};
