/*
 * Reads a dungeon mesh from an asset into a tree of nodes, filling device buffers for drawing and
 * a collision mesh for each node. Everything is read strictly in file order, each step starting
 * where the last one stopped, so a failure at any level ends the whole load. The chunks of a node
 * append their triangles to one shared mesh, which becomes the node's collision geometry when the
 * file brings no positions for it. What was read before a failure stays until Free, and the
 * triangle and vertex totals add up across loads, so call Free before loading into the same object
 * again.
 */
#include "scene/dungeon/dungeon_mesh.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/math/vector.h"
#include "scene/core/scene_texture.h"
#include "scene/entity/section_reader.h"
#include "scene/entity/static_model.h"
#include "scene/render/render_context.h"

using plat::math::Vec3;
namespace gfx = plat::gfx;

namespace {

constexpr const char* kDungeonFolder = "data/world/dungeon";
constexpr const char* kTextureFolder = "data\\entity\\texture";
// Deeper than any octree the dungeon tools write; stops a crafted file from exhausting the
// stack.
constexpr int kMaxNodeDepth = 64;
// Smallest encodings, for bounding counts by the bytes left.
constexpr int64_t kMinBatchBytes = 8;
// Both minimums are two 32-bit values: a batch has at least its texture and chunk count, a chunk
// its lightmap and vertex count. With a count of zero nothing more follows.
constexpr int64_t kMinChunkBytes = 8;

// The six floats are min x, y, z and then max x, y, z, the order CentreOf and CornersOf rely on.
bool ReadBox(qzByteReader& source, float (&box)[6]) {
    for (float& f : box) {
        if (!source.ReadF32(f)) {
            return false;
        }
    }
    return true;
}

// The sphere around the box: its radius is half the diagonal. A box from (0, 0, 0) to (2, 4, 4)
// has the half extents 1, 2, 2, so the centre is (1, 2, 2) and the radius 3.
void CentreOf(const float (&box)[6], Vec3& centre, float& radius) {
    const Vec3 half{(box[3] - box[0]) * 0.5f, (box[4] - box[1]) * 0.5f, (box[5] - box[2]) * 0.5f};
    centre = Vec3{box[0] + half.x, box[1] + half.y, box[2] + half.z};
    radius = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
}

Vec3 Vec3At(const uint8_t* p) {
    return Vec3{LoadLEF32(p), LoadLEF32(p + 4), LoadLEF32(p + 8)};
}

// count positions of three floats.
bool ReadPositionBlock(qzByteReader& source, int64_t count, std::vector<Vec3>& out) {
    // Checked before the resize, so that a damaged count cannot ask for more memory than the
    // file's remaining bytes justify.
    if (!source.Holds(count, 12, "position count")) {
        return false;
    }
    const uint8_t* raw = source.Take(static_cast<uint64_t>(count) * 12);
    if (raw == nullptr) {
        return false;
    }
    out.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = Vec3At(raw + 12 * i);
    }
    return true;
}

void CornersOf(const float (&box)[6], Vec3 (&corners)[8]) {
    MakeBoxCorners(Vec3{box[0], box[1], box[2]}, Vec3{box[3], box[4], box[5]}, corners);
}

}  // namespace

SDungeonMesh::SDungeonMesh() {
    // Free also sets the starting state, so a new mesh and a freed one have the same zero counts.
    Free();
}

SDungeonMesh::~SDungeonMesh() {
    Free();
}

// meshName must not be null, as it is appended to a std::string. A failure inside Read is reported
// here, once, from the reader's state.
bool SDungeonMesh::Load(const char* meshName) {
    const std::string path = std::string(kDungeonFolder) + "\\" + meshName;
    SAssetBytes file;
    if (!file.Open(path.c_str())) {
        return false;
    }
    if (!Read(file.Reader(), meshName)) {
        qzReportFileProblem(file.Reader());
        return false;
    }
    return true;
}

bool SDungeonMesh::Read(qzByteReader& source, const char* meshName) {
    if (!ReadBox(source, box)) {
        return false;
    }
    CentreOf(box, centre, radius);

    int32_t count = 0;
    if (!source.ReadI32(count) || !source.Holds(count, kNameSize, "texture count")) {
        return false;
    }
    textureCount = count;
    // Every slot starts null and keeps its place: an empty name or a texture that cannot be loaded
    // leaves null there, and the positions after it still match the file's order.
    textures.assign(static_cast<size_t>(count), nullptr);
    for (STexture*& texture : textures) {
        char textureName[kNameSize];
        if (!source.ReadString(textureName)) {
            return false;
        }
        if (textureName[0] != '\0') {
            texture =
                g_SceneTextureCache.FindOrLoad(kTextureFolder, textureName, sizeof textureName);
        }
    }

    if (!source.ReadI32(count, "lightmap count")) {
        return false;
    }
    // The limit is tested before the count decides how many lightmap files are opened. A negative
    // count passes and becomes 0 below.
    if (count > kMaxLightmaps) {
        source.Fail("lightmap count " + std::to_string(count) + " is above " +
                    std::to_string(kMaxLightmaps));
        return false;
    }
    lightmapCount = count > 0 ? count : 0;

    std::snprintf(name, sizeof name, "%s", meshName);
    std::snprintf(baseName, sizeof baseName, "%s", name);
    const size_t length = std::strlen(baseName);
    // Drops the last three characters: a name of 9 keeps its first 6, one shorter than 3 stays
    // whole. This has to come before LoadLightmaps, which builds its file names from baseName.
    if (length >= 3) {
        baseName[length - 3] = '\0';
    }
    LoadLightmaps();

    int32_t octree = 0;
    if (!source.ReadI32(octree)) {
        return false;
    }
    // Zero means that no nodes follow; the mesh then has its box, textures and lightmaps only, and
    // the load still succeeds.
    if (octree == 0) {
        return true;
    }
    return LoadNode(source, root, 0);
}

void SDungeonMesh::LoadLightmaps() {
    lightmaps.clear();
    if (lightmapCount <= 0) {
        return;
    }
    // Lightmaps are always read at their own size, whatever the texture quality.
    const int32_t savedSize = g_nSceneTextureSize;
    // STexture::Load takes its size from this global, so the old value must be put back on every
    // way out; the loop below has no early return.
    g_nSceneTextureSize = -1;
    lightmaps.reserve(static_cast<size_t>(lightmapCount));
    for (int32_t i = 0; i < lightmapCount; ++i) {
        auto lightmap = std::make_unique<STexture>();
        char file[kNameSize];
        // For the base name "hall" and i = 2 this gives "hall\hall_L2.dds", a subfolder of the
        // dungeon folder.
        const int n =
            std::snprintf(file, sizeof file, "%s\\%s_L%d.%s", baseName, baseName, i, "dds");
        if (n > 0 && static_cast<size_t>(n) < sizeof file) {
            lightmap->Load(file, kDungeonFolder);
        }
        // Added even when the load failed, with a null texture, so that position i always belongs
        // to the file numbered i. These records are the mesh's own and bypass the texture cache.
        lightmaps.push_back(std::move(lightmap));
    }
    g_nSceneTextureSize = savedSize;
}

bool SDungeonMesh::LoadNode(qzByteReader& source, SDungeonNode& node, int depth) {
    // The root has depth 0, so 64 levels below it are accepted and a node at depth 65 fails.
    if (depth > kMaxNodeDepth) {
        char what[80];
        std::snprintf(what, sizeof what, "octree nodes nest deeper than %d at offset 0x%zx",
                      kMaxNodeDepth, source.Position());
        source.FailAt(source.Position(), what);
        return false;
    }
    for (int32_t& value : node.header) {
        if (!source.ReadI32(value)) {
            return false;
        }
    }
    int32_t batches = 0;
    if (!ReadBox(source, node.region) || !ReadBox(source, node.geometry) ||
        !source.ReadI32(batches) || !source.Holds(batches, kMinBatchBytes, "batch count")) {
        return false;
    }
    CornersOf(node.region, node.regionCorners);
    CornersOf(node.geometry, node.geometryCorners);
    CentreOf(node.geometry, node.geometryCentre, node.geometryRadius);

    node.batchCount = batches;
    node.batches.resize(static_cast<size_t>(batches));
    // One mesh for all batches of this node, fresh for each node; BuildCollision moves it into the
    // node or leaves it to be dropped.
    SCollisionMesh built;
    for (SDungeonBatch& batch : node.batches) {
        if (!LoadBatch(source, batch, built)) {
            return false;
        }
    }
    if (!LoadCollision(source, node)) {
        return false;
    }
    // Has to follow LoadCollision, because it looks at the vertex count read there to choose
    // between the two meshes.
    BuildCollision(node, built);
    // Only the node's own geometry is added; each child adds its own in its recursive call, so
    // nothing is counted twice.
    loadedTriangles += node.triangles;
    loadedVertices += node.vertices;

    // Each child slot has a flag in the file, present or not, so all of them must be read in order
    // to stay in step with the data.
    for (std::unique_ptr<SDungeonNode>& child : node.children) {
        int32_t flag = 0;
        if (!source.ReadI32(flag)) {
            return false;
        }
        if (flag != 0) {
            // The child is attached before it is read, so a partly loaded subtree is still reached
            // by Free after a failure.
            child = std::make_unique<SDungeonNode>();
            if (!LoadNode(source, *child, depth + 1)) {
                return false;
            }
        }
    }
    return true;
}

bool SDungeonMesh::LoadBatch(qzByteReader& source, SDungeonBatch& batch, SCollisionMesh& built) {
    int32_t chunks = 0;
    if (!source.ReadI32(batch.texture) || !source.ReadI32(chunks)) {
        return false;
    }
    // A batch without chunks is valid: it stays empty and the load goes on.
    if (chunks <= 0) {
        return true;
    }
    if (!source.Holds(chunks, kMinChunkBytes, "chunk count")) {
        return false;
    }
    batch.chunkCount = chunks;
    batch.chunks.resize(static_cast<size_t>(chunks));
    for (SDungeonChunk& chunk : batch.chunks) {
        if (!LoadChunk(source, chunk, built)) {
            return false;
        }
    }
    return true;
}

bool SDungeonMesh::LoadChunk(qzByteReader& source, SDungeonChunk& chunk, SCollisionMesh& built) {
    int32_t vertices = 0;
    if (!source.ReadI32(chunk.lightmap) || !source.ReadI32(vertices)) {
        return false;
    }
    // No triangle count follows a chunk without vertices, so returning here leaves the reader at
    // the next chunk.
    if (vertices <= 0) {
        return true;
    }
    if (!source.Holds(vertices, kDungeonVertexSize, "vertex count")) {
        return false;
    }
    const uint32_t bytes = static_cast<uint32_t>(vertices) * kDungeonVertexSize;
    const uint8_t* raw = source.Take(bytes);
    if (raw == nullptr) {
        return false;
    }
    gfx::IDevice* device = SRenderContext::Get()->device;
    if (device == nullptr) {
        return false;
    }
    chunk.vertexBuffer = device->CreateVertexBuffer(bytes, gfx::usage::WriteOnly, kDungeonVertexFvf,
                                                    gfx::Pool::Managed);
    void* data = nullptr;
    if (!chunk.vertexBuffer ||
        !gfx::Succeeded(chunk.vertexBuffer->Lock(0, 0, &data, gfx::lock::Discard))) {
        // A buffer that could not be filled is not kept, so a chunk's vertex buffer is either
        // complete or null.
        chunk.vertexBuffer.Reset();
        return false;
    }
    std::memcpy(data, raw, bytes);
    chunk.vertexBuffer->Unlock();
    chunk.bufferVertices = vertices;
    chunk.vertexCount = vertices;
    // The positions go straight into the node's collision mesh built from its chunks.
    const auto base = static_cast<uint32_t>(built.positions.size());
    built.positions.resize(built.positions.size() + static_cast<size_t>(vertices));
    // Fetched after the resize, which may move the storage.
    Vec3* positions = built.positions.data() + base;
    for (int32_t i = 0; i < vertices; ++i) {
        positions[i] = Vec3At(raw + kDungeonVertexSize * static_cast<size_t>(i));
    }

    int32_t triangles = 0;
    std::vector<uint16_t> indices;
    // Widened to 64 bits before the multiplication, because triangles * 3 overflows 32 bits above
    // 715827882. A count of zero or less reads no indices.
    if (!source.ReadI32(triangles) ||
        (triangles > 0 && !ReadIndices(source, static_cast<int64_t>(triangles) * 3, indices))) {
        return false;
    }
    // Triangles that address vertices the chunk does not have are dropped.
    KeepValidTriangles(source, indices, vertices, "dungeon chunk");
    // Counted after the filtering, so the buffer size, the index count and the collision indices
    // all describe the kept triangles.
    const size_t kept = indices.size();
    if (indices.empty()) {
        return true;
    }
    chunk.indexBuffer =
        device->CreateIndexBuffer(static_cast<uint32_t>(kept * 2), gfx::usage::WriteOnly,
                                  gfx::Format::Index16, gfx::Pool::Managed);
    if (!chunk.indexBuffer ||
        !gfx::Succeeded(chunk.indexBuffer->Lock(0, 0, &data, gfx::lock::Discard))) {
        chunk.indexBuffer.Reset();
        return false;
    }
    std::memcpy(data, indices.data(), kept * 2);
    chunk.indexBuffer->Unlock();
    chunk.indexCount = static_cast<int32_t>(kept);
    chunk.triangleCount = chunk.indexCount / 3;
    const size_t start = built.indices.size();
    built.indices.resize(start + kept);
    for (size_t i = 0; i < kept; ++i) {
        // The chunk's buffer keeps 16-bit indices local to the chunk; the shared mesh needs 32
        // bits, since the sum may pass 65535.
        built.indices[start + i] = base + indices[i];
    }
    return true;
}

bool SDungeonMesh::LoadCollision(qzByteReader& source, SDungeonNode& node) {
    int32_t flag = 0;
    if (!source.ReadI32(flag)) {
        return false;
    }
    if (flag == 0) {
        return true;
    }
    SCollisionMesh& mesh = node.collision;
    int32_t vertices = 0;
    if (!source.ReadI32(vertices) ||
        (vertices > 0 && !ReadPositionBlock(source, vertices, mesh.positions))) {
        return false;
    }
    mesh.vertexCount = vertices;
    int32_t triangles = 0;
    std::vector<uint16_t> raw;
    // The indices are read even when there were no vertices, as the child flags come right behind
    // them in the file.
    if (!source.ReadI32(triangles) ||
        (triangles > 0 && !ReadIndices(source, static_cast<int64_t>(triangles) * 3, raw))) {
        return false;
    }
    KeepValidTriangles(source, raw, vertices, "dungeon collision");
    mesh.indices.assign(raw.begin(), raw.end());
    mesh.indexCount = static_cast<int32_t>(mesh.indices.size());
    mesh.triangleCount = mesh.indexCount / 3;
    return true;
}

void SDungeonMesh::BuildCollision(SDungeonNode& node, SCollisionMesh& built) {
    int64_t triangles = 0;
    int64_t vertices = 0;
    for (const SDungeonBatch& batch : node.batches) {
        for (const SDungeonChunk& chunk : batch.chunks) {
            triangles += chunk.triangleCount;
            vertices += chunk.vertexCount;
        }
    }
    // These totals count the chunks' drawn geometry, also when the collision mesh comes from the
    // file.
    node.triangles = static_cast<int32_t>(triangles);
    node.vertices = static_cast<int32_t>(vertices);
    // Positions from the file win; otherwise the chunks' geometry is the collision mesh.
    if (node.collision.vertexCount != 0) {
        return;
    }
    node.collision = std::move(built);
    // The counts are taken from the moved vectors, so they agree with the contents; the indices
    // already carry their chunk's offset from LoadChunk.
    node.collision.vertexCount = static_cast<int32_t>(node.collision.positions.size());
    node.collision.indexCount = static_cast<int32_t>(node.collision.indices.size());
    node.collision.triangleCount = node.collision.indexCount / 3;
}

// Empties a node from the leaves up. The root is a member of the mesh and cannot be deleted, so
// nodes are cleared in place and only children are destroyed.
void SDungeonMesh::FreeNode(SDungeonNode& node) {
    for (std::unique_ptr<SDungeonNode>& child : node.children) {
        if (child != nullptr) {
            FreeNode(*child);
            child.reset();
        }
    }
    node.batches.clear();
    node.batchCount = 0;
    node.triangles = node.vertices = 0;
    node.collision = SCollisionMesh{};
}

void SDungeonMesh::Free() {
    // Drops pointers only, since the records belong to the global texture cache; clearing the
    // lightmaps below destroys the records themselves.
    textures.clear();
    textureCount = 0;
    lightmaps.clear();
    lightmapCount = 0;
    FreeNode(root);
    loadedTriangles = loadedVertices = 0;
    drawnTriangles = drawnVertices = 0;
}
