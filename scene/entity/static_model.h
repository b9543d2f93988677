#pragma once
// The static entities' model: textured render parts with a bounding sphere, two boxes and an
// optional collision mesh, read from a model file. Also the collision mesh builders (box,
// weld) and the scene's two quad parts (the screen overlay and the sea's ground quad).
//
// Parts keep CPU copies of their positions and indices so that the collision builders never
// read buffers back.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/device.h"
#include "scene/core/geometry.h"

class IObjectShaderMgr;
class qzByteReader;
class STexture;

// Position, normal, colour, one texture coordinate pair: 36 bytes.
constexpr uint32_t kEntityVertexFvf =
    plat::gfx::fvf::Xyz | plat::gfx::fvf::Normal | plat::gfx::fvf::Diffuse | plat::gfx::fvf::Tex1;
constexpr uint32_t kEntityVertexSize = 36;
constexpr uint32_t kScreenQuadFvf =
    plat::gfx::fvf::XyzRhw | plat::gfx::fvf::Diffuse | plat::gfx::fvf::Tex1;
constexpr uint32_t kGroundQuadFvf =
    plat::gfx::fvf::Xyz | plat::gfx::fvf::Diffuse | plat::gfx::fvf::Tex1;
// Longest texture name a part may carry, terminator included.
constexpr int32_t kEntityNameSize = 256;

// Reads a part's texture name field of length bytes (checked against kEntityNameSize and the
// bytes left) and looks it up in the scene texture cache; false for a bad length or short read.
bool ReadPartTexture(qzByteReader& source, int32_t length, STexture*& texture);
// Keeps, in place, the triangles whose three indices address one of vertexCount positions; the
// dropped ones are reported against the file being read (what names the block: "model part").
void KeepValidTriangles(const qzByteReader& file, std::vector<uint16_t>& indices,
                        int32_t vertexCount, const char* what);
// Reads count 16-bit indices.
bool ReadIndices(qzByteReader& source, int64_t count, std::vector<uint16_t>& out);
// The tail shared by model files: an optional second box (missing values read 0), then a flag
// and, when it is set, the collision mesh. False when a present mesh is cut or damaged.
bool ReadModelTail(qzByteReader& source, float (&secondBox)[6], SCollisionMesh& collision);
// Creates a managed write-only 16-bit index buffer holding the indices; null on failure.
plat::gfx::Ref<plat::gfx::IIndexBuffer> MakeIndexBuffer(std::span<const uint16_t> indices);
// Reads count entity vertices into a new managed buffer and their positions into positions.
bool ReadEntityVertices(qzByteReader& source, int32_t count,
                        plat::gfx::Ref<plat::gfx::IVertexBuffer>& buffer,
                        std::vector<plat::math::Vec3>& positions);

struct SMeshPart {
    plat::gfx::Ref<plat::gfx::IVertexBuffer> vertexBuffer;
    plat::gfx::Ref<plat::gfx::IIndexBuffer> indexBuffer;
    int32_t bufferVertices = 0;
    int32_t indexCount = 0;
    int32_t vertexCount = 0;
    int32_t triangleCount = 0;
    STexture* texture = nullptr;  // the cache's, not owned
    std::vector<plat::math::Vec3> positions;
    std::vector<uint16_t> indices;
    // The screen quad's size, stored by FitScreenQuad.
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;

    // False for a bad name length, a count beyond the bytes left, a short read or a buffer that
    // cannot be made.
    bool Load(qzByteReader& source);
    void Release();

    void Draw() const;
    // Through the render context's object shader manager when the part has a texture.
    void DrawShader() const;
    void DrawPass(IObjectShaderMgr& shader) const;
};

// Each part with its texture (or none) on stage 0.
void DrawPartsTextured(std::span<const SMeshPart> parts);

struct SStaticModel {
    int32_t partCount = 0;
    std::vector<SMeshPart> parts;
    char name[kEntityNameSize] = {};
    plat::math::Vec3 sphereCentre;
    float sphereRadius = 0;
    float box[6] = {};
    float secondBox[6] = {};
    SCollisionMesh collision;
    int32_t totalTriangles = 0;
    int32_t totalVertices = 0;

    // Reads folder/name from the mounted assets.
    bool Load(const char* folder, const char* fileName);
    // The file's contents; false for a damaged file, which leaves the record freed.
    bool Read(qzByteReader& source);
    void Free();

    // Collision modes 1 to 3; 0 and others do nothing.
    void ApplyCollisionMode(int32_t mode);
    bool BuildCollisionFromParts();
    void UseBoundsAsCollision();
    void UseSecondBoxAsCollision();
};

// Collision modes 1 to 3 of a model: 1 builds the mesh from the model's own geometry, 2 takes
// its bounds and 3 its second box; 0 and others do nothing.
template <typename Model>
void ApplyModelCollisionMode(Model& model, int32_t mode, bool (Model::*buildFromGeometry)()) {
    switch (mode) {
        case 1:
            (model.*buildFromGeometry)();
            break;
        case 2:
            model.UseBoundsAsCollision();
            break;
        case 3:
            model.UseSecondBoxAsCollision();
            break;
        default:
            break;
    }
}

// Model-space sphere from a box: the box centre, half the diagonal but at least 2.
void SphereFromBox(const float box[6], plat::math::Vec3& centre, float& radius);
void BoxCornersOf(const float box[6], plat::math::Vec3 (&corners)[8]);

void MakeBoxCollisionMesh(const plat::math::Vec3 (&corners)[8], SCollisionMesh& mesh);
// Two non-negative counts of a model added, held at INT32_MAX instead of wrapping.
int32_t AddCounts(int32_t total, int32_t count);
// A model with parts and no collision mesh yet collides as the box (twelve triangles).
void UseBoxAsCollision(int32_t partCount, const float box[6], SCollisionMesh& mesh);
// Building a collision mesh from a model's parts: each part's positions and triangles appended
// (the caller keeps the total within 16-bit indices), then the counts set and the mesh welded.
void AppendCollisionPart(SCollisionMesh& mesh, std::span<const plat::math::Vec3> positions,
                         std::span<const uint16_t> indices);
void FinishCollisionMesh(SCollisionMesh& mesh);
// Merges positions within 0.01 of each other on every axis; every triangle keeps its corners.
void WeldCollisionMesh(SCollisionMesh& mesh);

// Pre-transformed 4-vertex strip; false when its buffer cannot be made.
bool MakeScreenQuad(SMeshPart& part, float left, float top, float right, float bottom);
bool MakeGroundQuad(SMeshPart& part, float x1, float z1, float x2, float z2, float uMax,
                    float vMax);
void FitScreenQuad(SMeshPart& quad);
void SetScreenQuadColour(SMeshPart& quad, uint32_t colour);
void DrawScreenQuad(const SMeshPart& quad);
