#pragma once
// Objects animated by whole vertex frames: SVertexAniModel (every part holds one vertex buffer
// per frame and one shared index buffer) and SEntAnimation, which steps through the frames at
// the model's frame time, looping.

#include <cstdint>
#include <vector>

#include "platform/gfx/device.h"
#include "scene/core/geometry.h"
#include "scene/entity/entity.h"
#include "scene/entity/static_model.h"

class qzByteReader;
class STexture;

struct SVertexAniPart {
    STexture* texture = nullptr;  // the cache's, not owned
    int32_t frameCount = 0;
    int32_t vertexCount = 0;
    int32_t triangleCount = 0;
    plat::gfx::Ref<plat::gfx::IIndexBuffer> indexBuffer;
    std::vector<plat::gfx::Ref<plat::gfx::IVertexBuffer>> vertexBuffers;
    // Frame 0's positions and the indices, for the collision builder.
    std::vector<plat::math::Vec3> positions;
    std::vector<uint16_t> indices;

    bool Load(qzByteReader& source, int32_t frames);
    void Release();
    void Draw(int32_t frame) const;
    void DrawShader(int32_t frame) const;
    void DrawPass(int32_t frame, IObjectShaderMgr& shader) const;
};

struct SVertexAniModel {
    char name[kEntityNameSize] = {};
    plat::math::Vec3 sphereCentre;
    float sphereRadius = 0;
    float box[6] = {};
    float secondBox[6] = {};
    int32_t partCount = 0;
    int32_t frameCount = 0;
    int32_t frameTime = 0;
    int32_t totalTriangles = 0;
    int32_t totalVertices = 0;
    std::vector<SVertexAniPart> parts;
    SCollisionMesh collision;

    // Reads data/entity/vani/name from the mounted assets.
    bool Load(const char* fileName);
    // False for a damaged file, which leaves the record freed.
    bool Read(qzByteReader& source);
    void Free();

    void ApplyCollisionMode(int32_t mode);
    bool BuildCollisionFromFrame();
    void UseBoundsAsCollision();
    void UseSecondBoxAsCollision();
};

class SEntAnimation : public SEntity {
public:
    void Update(int32_t elapsedMs) override;
    void Render() override;
    void RenderShader() override;
    bool IntersectRay(const plat::math::Vec3& start, const plat::math::Vec3& end, float& distance,
                      plat::math::Vec3& point, float limit) override;
    bool HitRay(const SRay& ray) override;
    virtual void UpdateAndRenderPass(int32_t elapsedMs, IObjectShaderMgr& shader);
    virtual void RenderPass(IObjectShaderMgr& shader);
    // The first vertex-animated manager's draw: the clock runs only while drawn.
    void UpdateAndRender(int32_t elapsedMs);

    void UpdateBounds();

    int32_t frame = 0;
    int32_t clock = 0;
    SVertexAniModel* model = nullptr;  // the manager's

private:
    bool SetWorld() const;
};
