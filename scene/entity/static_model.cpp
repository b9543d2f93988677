/*
 * Turns a model file into drawable parts, bounds and a collision mesh, and also builds and draws
 * quads. A load walks one reader strictly in file order: bounds, parts, then the tail. Any step
 * that fails returns false up to SStaticModel::Read, which frees everything gathered so far.
 * Collision building starts from the parts' CPU copies, appends them into one mesh, sets its
 * counts and then welds it, in that order. The draw functions share the render context's device,
 * and the plain ones leave the choice of texture to their caller.
 */
#include "scene/entity/static_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/render/render_device.h"
#include "platform/math/vector.h"
#include "scene/core/scene_texture.h"
#include "scene/entity/section_reader.h"
#include "scene/render/object_shader_mgr.h"
#include "scene/render/render_context.h"

using plat::math::Vec3;
namespace gfx = plat::gfx;

namespace {

constexpr const char* kTextureFolder = "data\\entity\\texture";

gfx::IDevice* Device() {
    return SRenderContext::Get()->device;
}

// A null texture clears the stage, so a part without one is not drawn with the texture of the part
// before it.
void BindStage0(const STexture* texture) {
    gfx::IDevice* device = Device();
    if (device != nullptr) {
        device->SetTexture(0, texture != nullptr ? texture->m_pTexture.Get() : nullptr);
    }
}

// A cache entry can exist without a device texture behind it, so both are tested before the entry
// is used for drawing.
bool HasDeviceTexture(const STexture* texture) {
    return texture != nullptr && texture->m_pTexture;
}

// The triangles of a box by its corners, the same table as the corner-box ray test.
constexpr uint16_t kBoxTriangles[36] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 5, 1, 0, 5, 0, 6,
                                        3, 2, 4, 3, 4, 7, 1, 5, 4, 1, 4, 2, 0, 3, 7, 0, 7, 6};

}  // namespace

// A length of zero or less means the part has no texture: no further bytes are taken and the read
// succeeds. A texture the cache cannot supply does not fail the part either, since the lookup's
// result is stored without a test.
bool ReadPartTexture(qzByteReader& source, int32_t length, STexture*& texture) {
    texture = nullptr;
    if (length <= 0) {
        return true;
    }
    // 255 is the longest length accepted, which leaves the last of the 256 bytes for the
    // terminator written below.
    if (length >= kEntityNameSize) {
        source.Fail("texture name length " + std::to_string(length) + " is not below " +
                    std::to_string(kEntityNameSize));
        return false;
    }
    if (!source.Holds(length, 1, "texture name length")) {
        return false;
    }
    char name[kEntityNameSize] = {};
    if (!source.ReadBytes(name, static_cast<size_t>(length))) {
        return false;
    }
    name[length] = '\0';
    // A name field that starts with a zero byte has used up its bytes but names nothing, so the
    // cache is not asked.
    if (name[0] != '\0') {
        texture = g_SceneTextureCache.FindOrLoad(kTextureFolder, name, sizeof name);
    }
    return true;
}

// Compacts in one pass: kept never runs ahead of i, so a triangle is copied only onto itself or
// onto slots already examined. With 8 indices whose second triangle is bad, kept ends at 3 and
// whole is 6, so one triangle is reported and the array shrinks to 3.
void KeepValidTriangles(const qzByteReader& file, std::vector<uint16_t>& indices,
                        int32_t vertexCount, const char* what) {
    size_t kept = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        // The 16-bit indices are promoted to int here, so with a vertexCount of zero or less every
        // triangle fails the test.
        if (indices[i] < vertexCount && indices[i + 1] < vertexCount &&
            indices[i + 2] < vertexCount) {
            indices[kept] = indices[i];
            indices[kept + 1] = indices[i + 1];
            indices[kept + 2] = indices[i + 2];
            kept += 3;
        }
    }
    // A partial triangle at the end is no triangle.
    const size_t whole = indices.size() - indices.size() % 3;
    if (kept < whole) {
        char sentence[160];
        std::snprintf(sentence, sizeof sentence,
                      "%s: %zu triangles address missing vertices and were dropped (index "
                      "block ending at offset 0x%zx)",
                      what, (whole - kept) / 3, file.Position());
        qzReportFileProblem(file.Path(), sentence);
    }
    indices.resize(kept);
}

// The count is 64-bit because callers pass triangles times three, which can exceed 32 bits. It is
// checked against the bytes left before anything is allocated.
bool ReadIndices(qzByteReader& source, int64_t count, std::vector<uint16_t>& out) {
    out.clear();
    if (!source.Holds(count, 2, "index count")) {
        return false;
    }
    const uint8_t* raw = source.Take(static_cast<uint64_t>(count) * 2);
    if (raw == nullptr) {
        return false;
    }
    out.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < out.size(); ++i) {
        // Each index is assembled from its two bytes, so raw needs no particular alignment.
        out[i] = LoadLE16(raw + 2 * i);
    }
    return true;
}

// An empty result stands for no device, no indices, or a failed create or lock. SMeshPart::Load
// therefore returns before calling this when no triangle is left.
gfx::Ref<gfx::IIndexBuffer> MakeIndexBuffer(std::span<const uint16_t> indices) {
    gfx::IDevice* device = Device();
    if (device == nullptr || indices.empty()) {
        return {};
    }
    const uint32_t bytes = static_cast<uint32_t>(indices.size() * 2);
    gfx::Ref<gfx::IIndexBuffer> buffer = device->CreateIndexBuffer(
        bytes, gfx::usage::WriteOnly, gfx::Format::Index16, gfx::Pool::Managed);
    void* data = nullptr;
    if (!buffer || !gfx::Succeeded(buffer->Lock(0, 0, &data, gfx::lock::None))) {
        return {};
    }
    uint8_t* out = static_cast<uint8_t*>(data);
    for (size_t i = 0; i < indices.size(); ++i) {
        // Index16 data is stored low byte first: index 0x1234 goes out as 0x34, 0x12.
        out[2 * i] = static_cast<uint8_t>(indices[i]);
        out[2 * i + 1] = static_cast<uint8_t>(indices[i] >> 8);
    }
    buffer->Unlock();
    return buffer;
}

// False is returned only once the flag has announced a mesh; a file that ends earlier is complete
// without one. The collision record is filled in steps, so after a failure the caller has to clear
// it, as SStaticModel::Read does through Free.
bool ReadModelTail(qzByteReader& source, float (&secondBox)[6], SCollisionMesh& collision) {
    // The tail is optional: a missing second box or flag counts as zero.
    for (float& f : secondBox) {
        f = 0;
    }
    for (float& f : secondBox) {
        if (!source.ReadF32(f)) {
            // The values read before the failure stay, and this one and those after it are zero.
            f = 0;
            break;
        }
    }
    int32_t flag = 0;
    if (!source.ReadI32(flag) || flag == 0) {
        return true;
    }
    int32_t vertices = 0;
    if (!source.ReadI32(vertices) || !source.Holds(vertices, 12, "collision vertex count")) {
        return false;
    }
    collision.positions.resize(static_cast<size_t>(vertices));
    // The results need no test, because Holds has already found 12 bytes for each vertex.
    for (Vec3& p : collision.positions) {
        ReadVec3(source, p);
    }
    int32_t triangles = 0;
    std::vector<uint16_t> raw;
    // A triangle count of zero or less skips the index read and leaves a mesh of positions only.
    // The product is taken in 64 bits so that a large count cannot wrap into a small one.
    if (!source.ReadI32(triangles) ||
        (triangles > 0 && !ReadIndices(source, static_cast<int64_t>(triangles) * 3, raw))) {
        return false;
    }
    // Bad triangles must go before the counts are taken, so that triangleCount and indexCount
    // describe what is really in the array.
    KeepValidTriangles(source, raw, vertices, "collision mesh");
    collision.indices.assign(raw.begin(), raw.end());
    // A nonzero vertexCount is also the mark by which the later collision builders see that the
    // model brought its own mesh.
    collision.vertexCount = vertices;
    collision.triangleCount = static_cast<int32_t>(collision.indices.size() / 3);
    collision.indexCount = collision.triangleCount * 3;
    return true;
}

// The outputs are emptied first, so a count of zero or less succeeds with a null buffer and no
// positions. Any other count needs a device; without one the read fails.
bool ReadEntityVertices(qzByteReader& source, int32_t count, gfx::Ref<gfx::IVertexBuffer>& buffer,
                        std::vector<Vec3>& positions) {
    buffer.Reset();
    positions.clear();
    if (count <= 0) {
        return true;
    }
    // Checked before the multiplication and the buffer creation, so a damaged count is turned down
    // before it can ask for memory.
    if (!source.Holds(count, kEntityVertexSize, "vertex count")) {
        return false;
    }
    const uint32_t bytes = static_cast<uint32_t>(count) * kEntityVertexSize;
    const uint8_t* raw = source.Take(bytes);
    if (raw == nullptr) {
        return false;
    }
    gfx::IDevice* device = Device();
    if (device == nullptr) {
        return false;
    }
    buffer = device->CreateVertexBuffer(bytes, gfx::usage::WriteOnly, kEntityVertexFvf,
                                        gfx::Pool::Managed);
    void* data = nullptr;
    if (!buffer || !gfx::Succeeded(buffer->Lock(0, 0, &data, gfx::lock::None))) {
        buffer.Reset();
        return false;
    }
    // The file's vertex layout is the one kEntityVertexFvf describes, so the block is copied
    // unchanged.
    std::memcpy(data, raw, bytes);
    buffer->Unlock();
    positions.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < positions.size(); ++i) {
        // The position is the first 12 of the 36 bytes, so vertex 2 is read from offset 72. It
        // comes from raw because the buffer is write-only.
        const uint8_t* p = raw + kEntityVertexSize * i;
        positions[i] = Vec3{LoadLEF32(p), LoadLEF32(p + 4), LoadLEF32(p + 8)};
    }
    return true;
}

// ---- SMeshPart ---------------------------------------------------------------------------

bool SMeshPart::Load(qzByteReader& source) {
    // The order of reads is the file's: name length and name, vertex count and vertices, triangle
    // count and indices. Nothing is reset here and a failure leaves the part half filled, so it
    // expects an empty part and a caller that releases it.
    int32_t length = 0;
    if (!source.ReadI32(length) || !ReadPartTexture(source, length, texture)) {
        return false;
    }
    int32_t vertices = 0;
    if (!source.ReadI32(vertices) ||
        !ReadEntityVertices(source, vertices, vertexBuffer, positions)) {
        return false;
    }
    // A negative count reads as no vertices, so the stored count never goes below zero.
    vertexCount = vertices > 0 ? vertices : 0;
    bufferVertices = vertexCount;
    int32_t triangles = 0;
    if (!source.ReadI32(triangles)) {
        return false;
    }
    if (triangles <= 0) {
        return true;
    }
    std::vector<uint16_t> raw;
    if (!ReadIndices(source, static_cast<int64_t>(triangles) * 3, raw)) {
        return false;
    }
    // This runs before the index buffer is made, so the device never receives an index past the
    // vertex buffer.
    KeepValidTriangles(source, raw, vertexCount, "model part");
    indices = std::move(raw);
    triangleCount = static_cast<int32_t>(indices.size() / 3);
    indexCount = triangleCount * 3;
    // A part whose triangles were all dropped still loads, with no index buffer and zero
    // triangles.
    if (indices.empty()) {
        return true;
    }
    indexBuffer = MakeIndexBuffer(indices);
    return static_cast<bool>(indexBuffer);
}

// The texture pointer is only forgotten, because the cache owns it. The counts are cleared
// together with the buffers so that they never describe data that has gone.
void SMeshPart::Release() {
    vertexBuffer.Reset();
    indexBuffer.Reset();
    positions.clear();
    indices.clear();
    bufferVertices = indexCount = vertexCount = triangleCount = 0;
    texture = nullptr;
}

// Sets the vertex format, stream and indices itself but no texture or effect; those have to be in
// place beforehand, as the callers below arrange.
void SMeshPart::Draw() const {
    gfx::IDevice* device = Device();
    if (device == nullptr) {
        return;
    }
    device->SetFVF(kEntityVertexFvf);
    device->SetStreamSource(0, vertexBuffer.Get(), 0, kEntityVertexSize);
    device->SetIndices(indexBuffer.Get());
    device->DrawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0,
                                 static_cast<uint32_t>(vertexCount), 0,
                                 static_cast<uint32_t>(triangleCount));
}

// Without a device texture the part is drawn plainly with stage 0 empty and the effect is not
// touched.
void SMeshPart::DrawShader() const {
    if (!HasDeviceTexture(texture)) {
        BindStage0(nullptr);
        Draw();
        return;
    }
    SObjectShaderMgr& shader = SRenderContext::Get()->objectShader;
    shader.CommitFrame();
    if (gfx::IEffect* effect = shader.Effect()) {
        // The texture goes into the effect before the technique begins, so the pass starts with
        // this part's texture.
        effect->SetTexture(shader.Handle(SObjectShaderMgr::kMeshTexture),
                           texture->m_pTexture.Get());
    }
    shader.BeginTechnique();
    Draw();
    // The effect is fetched again and may be null, in which case the part has been drawn without
    // one. The pass is ended before the technique, the reverse of the order in which they are
    // opened.
    if (gfx::IEffect* effect = shader.Effect()) {
        effect->EndPass();
        effect->End();
    }
}

// Draws within a technique the caller has begun: only the pass is handled here, so several parts
// can share one Begin and End.
void SMeshPart::DrawPass(IObjectShaderMgr& shader) const {
    gfx::IEffect* effect = shader.Effect();
    if (effect == nullptr) {
        BindStage0(nullptr);
        Draw();
        return;
    }
    // The texture, or null, is handed over before CommitPass, so a part without one does not keep
    // the previous part's.
    shader.SetTextureByKind(1, HasDeviceTexture(texture) ? texture->m_pTexture.Get() : nullptr);
    shader.CommitPass();
    if (shader.m_nPassIndex < shader.m_nPassCount) {
        effect->BeginPass(static_cast<uint32_t>(shader.m_nPassIndex));
    }
    Draw();
    effect->EndPass();
}

void DrawPartsTextured(std::span<const SMeshPart> parts) {
    for (const SMeshPart& part : parts) {
        BindStage0(HasDeviceTexture(part.texture) ? part.texture : nullptr);
        part.Draw();
    }
}

// ---- SStaticModel ------------------------------------------------------------------------

void SphereFromBox(const float box[6], Vec3& centre, float& radius) {
    // A box from (0, 0, 0) to (6, 8, 0) gives the centre (3, 4, 0), a half diagonal of (3, 4, 0)
    // and the radius 5.
    centre = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
    const Vec3 half{(box[3] - box[0]) / 2, (box[4] - box[1]) / 2, (box[5] - box[2]) / 2};
    radius = plat::math::Length(half);
    // Written as a negated comparison so that a radius that is not a number also becomes 2.
    if (!(radius >= 2.0f)) {
        radius = 2.0f;
    }
}

// The six floats are the minimum x, y, z followed by the maximum x, y, z.
void BoxCornersOf(const float box[6], Vec3 (&corners)[8]) {
    MakeBoxCorners({box[0], box[1], box[2]}, {box[3], box[4], box[5]}, corners);
}

bool SStaticModel::Load(const char* folder, const char* fileName) {
    return LoadEntityRecord(*this, folder, fileName);
}

// Frees the record first, so it can be read into again without parts or totals of the earlier
// model remaining.
bool SStaticModel::Read(qzByteReader& source) {
    Free();
    // These four floats are read only to move past them; the sphere in use is computed from the
    // box below.
    float sphere[4];
    bool ok = source.ReadF32(sphere[0]) && source.ReadF32(sphere[1]) && source.ReadF32(sphere[2]) &&
              source.ReadF32(sphere[3]);
    for (float& f : box) {
        ok = ok && source.ReadF32(f);
    }
    if (!ok) {
        Free();
        return false;
    }
    SphereFromBox(box, sphereCentre, sphereRadius);

    int32_t count = 0;
    if (!source.ReadI32(count)) {
        Free();
        return false;
    }
    if (count > 0) {
        // Every part takes at least its three counts.
        if (!source.Holds(count, 12)) {
            Free();
            return false;
        }
        // The parts are sized once and loaded in place, so their buffers and arrays are never
        // moved during the load.
        parts.resize(static_cast<size_t>(count));
        partCount = count;
        for (SMeshPart& part : parts) {
            if (!part.Load(source)) {
                Free();
                return false;
            }
        }
    }

    if (!ReadModelTail(source, secondBox, collision)) {
        Free();
        return false;
    }
    // The totals are added up after loading, so they count the triangles that survived the index
    // check, not those the file announced.
    for (const SMeshPart& part : parts) {
        totalTriangles = AddCounts(totalTriangles, part.triangleCount);
        totalVertices = AddCounts(totalVertices, part.vertexCount);
    }
    return true;
}

// The name, the sphere and both boxes keep their values; only the parts, the collision mesh and
// the counts are cleared.
void SStaticModel::Free() {
    for (SMeshPart& part : parts) {
        part.Release();
    }
    parts.clear();
    partCount = 0;
    collision = SCollisionMesh{};
    totalTriangles = totalVertices = 0;
}

void SStaticModel::ApplyCollisionMode(int32_t mode) {
    ApplyModelCollisionMode(*this, mode, &SStaticModel::BuildCollisionFromParts);
}

// False means only that there are no parts to build from. A model with too many vertices, or with
// a mesh already, returns true and is left as it is.
bool SStaticModel::BuildCollisionFromParts() {
    // Appended indices are computed in 16 bits, so a larger total would wrap and join the wrong
    // vertices.
    if (totalVertices > 65535) {
        return true;
    }
    if (partCount <= 0) {
        return false;
    }
    if (collision.vertexCount != 0) {
        return true;
    }
    collision.positions.clear();
    collision.indices.clear();
    for (const SMeshPart& part : parts) {
        // A part without triangles would add positions that nothing refers to.
        if (part.vertexCount <= 0 || part.triangleCount <= 0) {
            continue;
        }
        AppendCollisionPart(collision, part.positions, part.indices);
    }
    FinishCollisionMesh(collision);
    return true;
}

void SStaticModel::UseBoundsAsCollision() {
    UseBoxAsCollision(partCount, box, collision);
}

void SStaticModel::UseSecondBoxAsCollision() {
    UseBoxAsCollision(partCount, secondBox, collision);
}

// The sum is formed in 64 bits and then clamped: INT32_MAX plus 1 stays INT32_MAX. The vertex
// limit in BuildCollisionFromParts relies on a total that cannot wrap to a small number.
int32_t AddCounts(int32_t total, int32_t count) {
    const int64_t sum = int64_t{total} + count;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX));
}

// A mesh that came with the file, or was built earlier, wins over the box.
void UseBoxAsCollision(int32_t partCount, const float box[6], SCollisionMesh& mesh) {
    if (partCount > 0 && mesh.vertexCount == 0) {
        Vec3 corners[8];
        BoxCornersOf(box, corners);
        MakeBoxCollisionMesh(corners, mesh);
    }
}

void AppendCollisionPart(SCollisionMesh& mesh, std::span<const Vec3> positions,
                         std::span<const uint16_t> indices) {
    // Taken before the insert, since it is the place of this part's first position. If the mesh
    // holds 4 positions, the new part's index 2 becomes 6.
    const auto base = static_cast<uint16_t>(mesh.positions.size());
    mesh.positions.insert(mesh.positions.end(), positions.begin(), positions.end());
    for (uint16_t index : indices) {
        mesh.indices.push_back(static_cast<uint16_t>(index + base));
    }
}

// The counts must be set before the weld, which reads vertexCount to know how many positions to
// treat. The weld then lowers vertexCount but leaves the triangle counts alone.
void FinishCollisionMesh(SCollisionMesh& mesh) {
    mesh.vertexCount = static_cast<int32_t>(mesh.positions.size());
    mesh.triangleCount = static_cast<int32_t>(mesh.indices.size() / 3);
    mesh.indexCount = mesh.triangleCount * 3;
    WeldCollisionMesh(mesh);
}

// Replaces whatever the mesh held. The corners must be in the order MakeBoxCorners gives, because
// the triangle table refers to them by number.
void MakeBoxCollisionMesh(const Vec3 (&corners)[8], SCollisionMesh& mesh) {
    mesh.positions.assign(std::begin(corners), std::end(corners));
    mesh.indices.assign(std::begin(kBoxTriangles), std::end(kBoxTriangles));
    mesh.vertexCount = 8;
    mesh.triangleCount = 12;
    mesh.indexCount = 36;
}

namespace {

// A hash of grid cells four times the weld tolerance wide, each holding the kept positions that
// fall in it. A position within the tolerance of another lies in the same cell or, only when it
// is near a cell side, in the neighbour across that side.
class WeldGrid {
public:
    static constexpr double kInverseCell = 25.0;  // cells of 0.04

    // The slot count is a power of two, so a mask can replace the modulo, and at least twice the
    // positions: 100 positions get 256 slots. There is at most one cell per position, so empty
    // slots remain and every probe comes to an end.
    explicit WeldGrid(size_t positions) : m_Next(positions, kNone) {
        size_t size = 16;
        while (size < positions * 2) {
            size *= 2;
        }
        m_Slots.assign(size, kNone);
        m_Cells.reserve(positions);
    }

    // The cell of a coordinate and which neighbour (-1, 0, 1) a close position may lie in;
    // false for coordinates too large or not numbers.
    static bool CellOf(float v, int32_t& cell, int& side) {
        // Doubles keep the fraction exact enough far from the origin too.
        const double scaled = static_cast<double>(v) * kInverseCell;
        // The limit leaves room in an int32_t for the cell and its neighbours, and the negated
        // form also turns away values that are not numbers.
        if (!(scaled > -2.0e9 && scaled < 2.0e9)) {
            return false;
        }
        const double floor = std::floor(scaled);
        cell = static_cast<int32_t>(floor);
        const double fraction = scaled - floor;
        // The tolerance of 0.01 is 0.25 of a cell, and 0.3 adds some slack for rounding. For 1.005
        // the scaled value is 25.125, so the cell is 25 with side -1, and a close 0.998 is indeed
        // found in cell 24.
        side = fraction < 0.3 ? -1 : fraction > 0.7 ? 1 : 0;
        return true;
    }

    // The first kept position in the cell, or kNone.
    uint32_t Head(int32_t x, int32_t y, int32_t z) const {
        // Linear probing: different cells may share a hash, so the coordinates are compared, and
        // the first empty slot proves the cell absent.
        for (size_t slot = Hash(x, y, z);; slot = (slot + 1) & (m_Slots.size() - 1)) {
            const uint32_t cell = m_Slots[slot];
            if (cell == kNone) {
                return kNone;
            }
            const Cell& c = m_Cells[cell];
            if (c.x == x && c.y == y && c.z == z) {
                return c.head;
            }
        }
    }
    uint32_t Next(uint32_t position) const { return m_Next[position]; }

    // Follows the same probe path as Head, which is what lets Head find the cell again. Each
    // position may be added once, since it has a single link in m_Next.
    void Add(int32_t x, int32_t y, int32_t z, uint32_t position) {
        for (size_t slot = Hash(x, y, z);; slot = (slot + 1) & (m_Slots.size() - 1)) {
            uint32_t& cell = m_Slots[slot];
            if (cell == kNone) {
                cell = static_cast<uint32_t>(m_Cells.size());
                m_Cells.push_back({x, y, z, position});
                return;
            }
            Cell& c = m_Cells[cell];
            if (c.x == x && c.y == y && c.z == z) {
                // The new position goes to the front of the chain and links to the former head, so
                // adding takes no walk along the chain.
                m_Next[position] = c.head;
                c.head = position;
                return;
            }
        }
    }

    static constexpr uint32_t kNone = UINT32_MAX;

private:
    struct Cell {
        int32_t x, y, z;
        uint32_t head;
    };
    // The casts to unsigned give negative cells a defined value, and the shift folds high bits
    // into the low ones that the mask keeps.
    size_t Hash(int32_t x, int32_t y, int32_t z) const {
        const uint64_t h = (static_cast<uint64_t>(static_cast<uint32_t>(x)) * 0x9E3779B1u) ^
                           (static_cast<uint64_t>(static_cast<uint32_t>(y)) * 0x85EBCA77u) ^
                           (static_cast<uint64_t>(static_cast<uint32_t>(z)) * 0xC2B2AE3Du);
        return static_cast<size_t>(h ^ (h >> 17)) & (m_Slots.size() - 1);
    }

    // A slot holds an index into m_Cells, a cell holds its chain's head, and m_Next links
    // positions by their index in the mesh; kNone ends each of the three lookups.
    std::vector<uint32_t> m_Slots;
    std::vector<Cell> m_Cells;
    std::vector<uint32_t> m_Next;
};

// Compares axis by axis, not by distance, so the region is a cube. A value that is not a number is
// close to nothing.
bool Close(const Vec3& a, const Vec3& b) {
    constexpr float kTolerance = 0.01f;
    return std::fabs(a.x - b.x) <= kTolerance && std::fabs(a.y - b.y) <= kTolerance &&
           std::fabs(a.z - b.z) <= kTolerance;
}

}  // namespace

// With x values 0, 0.008 and 0.016, the second joins the first, but the third is 0.016 from it and
// is kept, giving the new indices 0, 0, 1. A triangle may thus end up with equal corners; it stays
// in the mesh, so triangleCount remains right.
void WeldCollisionMesh(SCollisionMesh& mesh) {
    // The smaller of the two sizes is used, so a vertexCount larger than the array cannot lead
    // past its end.
    const size_t n =
        std::min(mesh.positions.size(), static_cast<size_t>(std::max(0, mesh.vertexCount)));
    if (n < 2) {
        return;
    }
    // Each position joins the first kept position close to it, otherwise it is kept itself;
    // kept positions therefore never lie within the tolerance of each other.
    const std::vector<Vec3>& p = mesh.positions;
    WeldGrid grid(n);
    std::vector<uint32_t> newIndex(n);
    std::vector<Vec3> kept;
    kept.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        int32_t cell[3];
        int side[3];
        const float v[3] = {p[i].x, p[i].y, p[i].z};
        bool gridded = true;
        for (int a = 0; a < 3; ++a) {
            gridded = gridded && WeldGrid::CellOf(v[a], cell[a], side[a]);
        }
        uint32_t into = WeldGrid::kNone;
        // A position that has no cell is kept as it is and never added to the grid, so nothing is
        // merged with it.
        if (gridded) {
            // The position's own cell comes first, then the neighbours across the sides it is
            // near. Each axis contributes one or two cells, so between 1 and 8 are searched, and
            // the search stops at the first match.
            for (int dx = 0; dx <= (side[0] != 0 ? 1 : 0) && into == WeldGrid::kNone; ++dx) {
                for (int dy = 0; dy <= (side[1] != 0 ? 1 : 0) && into == WeldGrid::kNone; ++dy) {
                    for (int dz = 0; dz <= (side[2] != 0 ? 1 : 0) && into == WeldGrid::kNone;
                         ++dz) {
                        for (uint32_t k = grid.Head(cell[0] + dx * side[0], cell[1] + dy * side[1],
                                                    cell[2] + dz * side[2]);
                             k != WeldGrid::kNone; k = grid.Next(k)) {
                            if (Close(p[i], p[k])) {
                                into = k;
                                break;
                            }
                        }
                    }
                }
            }
        }
        if (into == WeldGrid::kNone) {
            newIndex[i] = static_cast<uint32_t>(kept.size());
            kept.push_back(p[i]);
            if (gridded) {
                // The grid stores the index in the old array, because Close compares against p;
                // newIndex translates it when a later position joins.
                grid.Add(cell[0], cell[1], cell[2], i);
            }
        } else {
            // The matched position came earlier and was kept, so its new index is already known.
            newIndex[i] = newIndex[into];
        }
    }
    for (uint32_t& index : mesh.indices) {
        if (index < n) {
            index = newIndex[index];
        }
    }
    mesh.positions = std::move(kept);
    mesh.vertexCount = static_cast<int32_t>(mesh.positions.size());
}

// ---- Quads ---------------------------------------------------------------------------------

namespace {

// Screen vertices are 28 bytes: four floats, the colour at offset 16 and two floats.
struct QuadVertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

// Copies the bytes and advances the caller's pointer, so the order of the calls is the vertex
// layout.
void PutF(uint8_t*& out, float f) {
    std::memcpy(out, &f, 4);
    out += 4;
}
void PutU(uint8_t*& out, uint32_t v) {
    std::memcpy(out, &v, 4);
    out += 4;
}

constexpr uint32_t kScreenQuadStride = 28;
constexpr uint32_t kGroundQuadStride = 24;

}  // namespace

// Releases the part first and sets the counts only after the buffer is filled, so a failed call
// leaves an empty part.
bool MakeScreenQuad(SMeshPart& part, float left, float top, float right, float bottom) {
    part.Release();
    gfx::IDevice* device = Device();
    if (device == nullptr) {
        return false;
    }
    part.vertexBuffer = device->CreateVertexBuffer(4 * kScreenQuadStride, gfx::usage::WriteOnly,
                                                   kScreenQuadFvf, gfx::Pool::Managed);
    void* data = nullptr;
    if (!part.vertexBuffer ||
        !gfx::Succeeded(part.vertexBuffer->Lock(0, 0, &data, gfx::lock::None))) {
        part.vertexBuffer.Reset();
        return false;
    }
    // Bottom left, top left, bottom right, top right: the order a strip needs to cover the
    // rectangle with two triangles. FitScreenQuad relies on this numbering.
    const QuadVertex vertices[4] = {{left, bottom, 0, 1, 0x00FFFFFF, 0, 1},
                                    {left, top, 0, 1, 0x00FFFFFF, 0, 0},
                                    {right, bottom, 0, 1, 0x00FFFFFF, 1, 1},
                                    {right, top, 0, 1, 0x00FFFFFF, 1, 0}};
    uint8_t* out = static_cast<uint8_t*>(data);
    for (const QuadVertex& v : vertices) {
        PutF(out, v.x);
        PutF(out, v.y);
        PutF(out, v.z);
        PutF(out, v.rhw);
        PutU(out, v.colour);
        PutF(out, v.u);
        PutF(out, v.v);
    }
    part.vertexBuffer->Unlock();
    part.bufferVertices = part.vertexCount = 4;
    part.triangleCount = 2;
    return true;
}

// The quad lies in the plane y = 0. Its texture coordinates run from 0 at (x1, z1) to uMax at x2
// and vMax at z2, so values above 1 span more than one texture width.
bool MakeGroundQuad(SMeshPart& part, float x1, float z1, float x2, float z2, float uMax,
                    float vMax) {
    part.Release();
    gfx::IDevice* device = Device();
    if (device == nullptr) {
        return false;
    }
    part.vertexBuffer = device->CreateVertexBuffer(6 * kGroundQuadStride, gfx::usage::WriteOnly,
                                                   kGroundQuadFvf, gfx::Pool::Managed);
    void* data = nullptr;
    if (!part.vertexBuffer ||
        !gfx::Succeeded(part.vertexBuffer->Lock(0, 0, &data, gfx::lock::None))) {
        part.vertexBuffer.Reset();
        return false;
    }
    // Each row holds x, z, u, v; the height and the colour are the same for all vertices and are
    // put in between.
    const float v[6][4] = {{x1, z1, 0, 0},       {x1, z2, 0, vMax}, {x2, z1, uMax, 0},
                           {x2, z2, uMax, vMax}, {x1, z1, 0, 0},    {x1, z2, 0, vMax}};
    uint8_t* out = static_cast<uint8_t*>(data);
    for (const auto& vertex : v) {
        PutF(out, vertex[0]);
        PutF(out, 0);
        PutF(out, vertex[1]);
        PutU(out, 0x50FFFFFF);
        PutF(out, vertex[2]);
        PutF(out, vertex[3]);
    }
    part.vertexBuffer->Unlock();
    part.bufferVertices = part.vertexCount = 6;
    part.triangleCount = 2;
    return true;
}

void FitScreenQuad(SMeshPart& quad) {
    // The size is stored before the lock is tried, so it is recorded even when the vertices cannot
    // be updated.
    quad.screenWidth = g_nScreenWidth;
    quad.screenHeight = g_nScreenHeight;
    void* data = nullptr;
    if (!quad.vertexBuffer ||
        !gfx::Succeeded(quad.vertexBuffer->Lock(0, 0, &data, gfx::lock::Discard))) {
        return;
    }
    uint8_t* bytes = static_cast<uint8_t*>(data);
    // The edge lies half a pixel short of the full size: a width of 1280 gives 1279.5.
    const float right = static_cast<float>(g_nScreenWidth) - 0.5f;
    const float bottom = static_cast<float>(g_nScreenHeight) - 0.5f;
    // Vertices 2 and 3 are the right edge, 0 and 2 the bottom.
    std::memcpy(bytes + 2 * kScreenQuadStride, &right, 4);
    std::memcpy(bytes + 3 * kScreenQuadStride, &right, 4);
    // The added 4 skips x to reach y within the vertex.
    std::memcpy(bytes + 0 * kScreenQuadStride + 4, &bottom, 4);
    std::memcpy(bytes + 2 * kScreenQuadStride + 4, &bottom, 4);
    quad.vertexBuffer->Unlock();
}

// Changes only the colour of the four vertices, so the quad's place and texture coordinates stay
// as they were.
void SetScreenQuadColour(SMeshPart& quad, uint32_t colour) {
    void* data = nullptr;
    if (!quad.vertexBuffer ||
        !gfx::Succeeded(quad.vertexBuffer->Lock(0, 0, &data, gfx::lock::None))) {
        return;
    }
    uint8_t* bytes = static_cast<uint8_t*>(data);
    for (int i = 0; i < 4; ++i) {
        std::memcpy(bytes + i * kScreenQuadStride + 16, &colour, 4);
    }
    quad.vertexBuffer->Unlock();
}

// Takes its vertices in buffer order without indices and binds no texture, so stage 0 has to be
// set beforehand.
void DrawScreenQuad(const SMeshPart& quad) {
    gfx::IDevice* device = Device();
    if (device == nullptr) {
        return;
    }
    device->SetFVF(kScreenQuadFvf);
    device->SetStreamSource(0, quad.vertexBuffer.Get(), 0, kScreenQuadStride);
    device->DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0,
                          static_cast<uint32_t>(quad.triangleCount));
}
