/*
 * Loads, shares, animates and draws unskinned meshes. Bytes arrive either from a direct file load
 * or from a polled asynchronous read, and both routes end in the same build step, which parses
 * into temporary storage before filling the device buffers. Setting the animation time picks morph
 * keys and rewrites the vertex buffer in place, so drawing and measuring both see the latest pose.
 * The path must be set before the first reference is taken, because loading reads it from the
 * mesh.
 */
#include "model/static_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/render/render_device.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/file_problem.h"
#include "corelibs/qzcommon/reference_count.h"
#include "model/key_search.h"
#include "model/mesh_file.h"
#include "model/mesh_file_reads.h"
#include "scene/entity/section_reader.h"

using namespace plat::gfx;
using plat::math::Matrix;
using plat::math::Vec3;

namespace {

// Holds the parsed file until all of it has been read, so a file that breaks off halfway never
// reaches a device buffer.
struct S3DOContents {
    std::vector<SStaticVertex> vertices;
    std::vector<uint16_t> indices;
    int32_t droppedTriangles = 0;
    int32_t endTime = 0;
    std::vector<SMorphKey> keys;
};

bool ReadFloats(qzByteReader& source, float* out, int count) {
    for (int i = 0; i < count; ++i) {
        if (!source.ReadF32(out[i])) {
            return false;
        }
    }
    return true;
}

// Reads strictly in file order and stops at the first failure; the reader then carries the problem
// that Build reports.
bool Read3DO(qzByteReader& source, S3DOContents& out) {
    int32_t nameLength = 0;
    if (!source.ReadI32(nameLength, "name length")) {
        return false;
    }
    // The sign is tested before the cast below, where -1 would turn into an enormous unsigned
    // skip.
    if (nameLength < 0 || nameLength > kMeshMaxNameLength) {
        source.Fail("name length " + std::to_string(nameLength) + " is not supported");
        return false;
    }
    if (!source.Skip(static_cast<uint64_t>(nameLength), "name")) {
        return false;
    }

    int32_t vertexCount = 0;
    // The count goes through Holds together with the record size before the resize, so a refused
    // count stops the read before memory is set aside for it.
    if (!source.ReadI32(vertexCount, "vertex count") ||
        !source.Holds(vertexCount, sizeof(SStaticVertex), "vertex count")) {
        return false;
    }
    out.vertices.resize(static_cast<size_t>(vertexCount));
    for (SStaticVertex& v : out.vertices) {
        if (!ReadFloats(source, v.position, 3) || !ReadFloats(source, v.normal, 3) ||
            !source.ReadF32(v.u) || !source.ReadF32(v.v)) {
            return false;
        }
    }

    // The vertex count goes along so that triangles can be checked against it; those left out are
    // counted for Build to report.
    if (!ReadMeshTriangles(source, static_cast<size_t>(vertexCount), out.indices,
                           out.droppedTriangles)) {
        return false;
    }

    int32_t keyCount = 0;
    if (!source.ReadI32(out.endTime, "end time") || !source.ReadI32(keyCount, "key count")) {
        return false;
    }
    // One key is a 4-byte time plus 24 bytes per vertex: 100 vertices make 2404 bytes. The 64-bit
    // arithmetic keeps a large vertex count from overflowing the product.
    const uint64_t keySize = 4 + static_cast<uint64_t>(vertexCount) * 24;
    if (!source.Holds(keyCount, keySize, "key count")) {
        return false;
    }
    out.keys.resize(static_cast<size_t>(keyCount));
    for (SMorphKey& key : out.keys) {
        if (!source.ReadI32(key.time, "key time")) {
            return false;
        }
        // Each key gets exactly one position and one normal per vertex. UpdateMorph indexes keys
        // by the mesh's vertex count and relies on this.
        key.positions.resize(static_cast<size_t>(vertexCount));
        key.normals.resize(static_cast<size_t>(vertexCount));
        for (size_t i = 0; i < key.positions.size(); ++i) {
            if (!ReadVec3(source, key.positions[i]) || !ReadVec3(source, key.normals[i])) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

C3DOMesh::~C3DOMesh() {
    ReleaseBuffers();
}

// Only the path and the flag change; buffers already loaded and the reference count stay. snprintf
// cuts a path that does not fit the array and still terminates it.
bool C3DOMesh::SetFile(const char* folder, const char* fileName, bool asyncLoad) {
    std::snprintf(m_szPath, sizeof m_szPath, "%s/%s", folder, fileName);
    m_bAsyncLoad = asyncLoad ? 1 : 0;
    return true;
}

C3DOMesh* C3DOMesh::Acquire() {
    if (m_bAsyncLoad != 0) {
        IMeshFileReads& reads = MeshFileReads();
        if (m_nAsyncRequest != 0 && reads.HasRequest(m_nAsyncRequest)) {
            return this;
        }
        m_nAsyncRequest = reads.QueueRead(m_szPath);
        return this;
    }
    // Only the step from 0 loads. Later callers share the same buffers, and each synchronous call
    // needs its own Release.
    if (m_nRefCount == 0) {
        Load(m_szPath);
    }
    ++m_nRefCount;
    return this;
}

void C3DOMesh::PollAsyncLoad() {
    if (m_bAsyncLoad == 0 || m_nAsyncRequest == 0) {
        return;
    }
    IMeshFileReads& reads = MeshFileReads();
    const std::vector<uint8_t> bytes = reads.GetResult(m_nAsyncRequest);
    // No bytes yet: the request number is kept, so the next frame asks again.
    if (bytes.empty()) {
        return;
    }
    // An Acquire made after an earlier read was collected queues another one. Its bytes then
    // arrive with the count at 1, are not built, and only raise the count to 2.
    if (m_nRefCount == 0) {
        Build(bytes, m_szPath);
    }
    ++m_nRefCount;
    // The bytes are a local vector, so the request can be dropped once the build is done. Clearing
    // the number stops later polls from counting the same read twice.
    reads.Cancel(m_nAsyncRequest);
    m_nAsyncRequest = 0;
}

bool C3DOMesh::Load(const char* path) {
    // Asynchronous meshes are built from PollAsyncLoad, which calls Build directly and so is not
    // stopped here.
    if (m_bAsyncLoad != 0) {
        return true;
    }
    SAssetBytes file;
    if (!file.Open(path)) {
        ReleaseBuffers();
        return false;
    }
    // Build takes a span, which owns nothing, so the opened file has to outlive the call.
    return Build(file.Reader().Bytes(), path);
}

bool C3DOMesh::Build(std::span<const uint8_t> bytes) {
    return Build(bytes, m_szPath);
}

// The old mesh is dropped before parsing, so a failed rebuild leaves no buffers and no keys rather
// than the previous model. The reference count is not touched.
bool C3DOMesh::Build(std::span<const uint8_t> bytes, const char* path) {
    ReleaseBuffers();
    m_MorphKeys.clear();
    m_nKeyCount = 0;
    m_nEndTime = 0;
    m_fTime = 0.0f;
    qzByteReader source(bytes);
    source.SetPath(path);
    S3DOContents contents;
    if (!Read3DO(source, contents)) {
        qzReportFileProblem(source);
        return false;
    }
    ReportDroppedTriangles(path, contents.droppedTriangles, contents.vertices.size());
    // The counts are set before the buffers exist and stay set if creating one fails. Code that
    // uses the mesh must therefore test the buffers, as Draw and UpdateMorph do.
    m_nVertexCount = static_cast<int32_t>(contents.vertices.size());
    m_nIndexCount = static_cast<int32_t>(contents.indices.size());
    m_nTriangleCount = m_nIndexCount / 3;

    IDevice* device = CRenderDevice::Get().GetDevice();
    // A file with no vertices skips the buffer and still succeeds; drawing it does nothing.
    if (m_nVertexCount > 0) {
        const uint32_t length =
            static_cast<uint32_t>(contents.vertices.size() * sizeof(SStaticVertex));
        if (device != nullptr) {
            m_pVertexBuffer = device->CreateVertexBuffer(length, usage::WriteOnly, kStaticVertexFvf,
                                                         Pool::Managed);
        }
        void* data = nullptr;
        // Without a device the buffer is still null here, so a missing device, a failed creation
        // and a failed lock all take this one exit.
        if (!m_pVertexBuffer || m_pVertexBuffer->Lock(0, length, &data, lock::None) != Result::Ok) {
            qzReportFileProblem(path, "the vertex buffer could not be made");
            ReleaseBuffers();
            return false;
        }
        std::memcpy(data, contents.vertices.data(), length);
        m_pVertexBuffer->Unlock();
    }
    if (m_nIndexCount > 0) {
        const uint32_t length = static_cast<uint32_t>(contents.indices.size() * sizeof(uint16_t));
        if (device != nullptr) {
            m_pIndexBuffer =
                device->CreateIndexBuffer(length, usage::WriteOnly, Format::Index16, Pool::Managed);
        }
        void* data = nullptr;
        if (!m_pIndexBuffer || m_pIndexBuffer->Lock(0, length, &data, lock::None) != Result::Ok) {
            qzReportFileProblem(path, "the index buffer could not be made");
            ReleaseBuffers();
            return false;
        }
        std::memcpy(data, contents.indices.data(), length);
        m_pIndexBuffer->Unlock();
    }
    // Animation data is taken over last, so the failure exits above leave the mesh without keys.
    m_nEndTime = contents.endTime;
    m_MorphKeys = std::move(contents.keys);
    m_nKeyCount = static_cast<int32_t>(m_MorphKeys.size());
    return true;
}

int32_t C3DOMesh::Release() {
    return qz::DropReference(m_nRefCount, [this] { ReleaseBuffers(); });
}

void C3DOMesh::ReleaseBuffers() {
    m_pVertexBuffer.Reset();
    m_pIndexBuffer.Reset();
}

void C3DOMesh::Draw(IDevice& device) const {
    // Both buffers are required: a mesh whose triangles were all dropped has vertices but no index
    // buffer.
    if (!m_pVertexBuffer || !m_pIndexBuffer) {
        return;
    }
    device.SetIndices(m_pIndexBuffer.Get());
    device.SetStreamSource(0, m_pVertexBuffer.Get(), 0, sizeof(SStaticVertex));
    device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0,
                                static_cast<uint32_t>(m_nVertexCount), 0,
                                static_cast<uint32_t>(m_nTriangleCount));
}

int32_t C3DOMesh::SetAnimTime(float time) {
    if (m_MorphKeys.empty()) {
        return 0;
    }
    int32_t wrapped = 0;
    m_fTime = time;
    // Going past the end restarts at 0 and discards the excess: with an end time of 1000, 1050
    // becomes 0, not 50, and returns 1. Exactly 1000 is kept and returns 0. The time must be
    // stored before UpdateMorph, which reads it from the member.
    if (m_fTime > static_cast<float>(m_nEndTime)) {
        m_fTime = 0.0f;
        wrapped = 1;
    }
    UpdateMorph();
    return wrapped;
}

void C3DOMesh::UpdateMorph() {
    if (!m_pVertexBuffer || m_MorphKeys.empty() || m_nVertexCount <= 0) {
        return;
    }
    const SKeyChoice choice = ChooseKeys(m_MorphKeys, m_fTime);
    void* data = nullptr;
    // Offset 0 with length 0 locks the entire buffer.
    if (m_pVertexBuffer->Lock(0, 0, &data, lock::Discard) != Result::Ok) {
        return;
    }
    SStaticVertex* out = static_cast<SStaticVertex*>(data);
    const SMorphKey& a = m_MorphKeys[choice.key];
    const size_t n = static_cast<size_t>(m_nVertexCount);
    if (!choice.blend) {
        for (size_t i = 0; i < n; ++i) {
            std::memcpy(out[i].position, &a.positions[i], sizeof(Vec3));
            std::memcpy(out[i].normal, &a.normals[i], sizeof(Vec3));
        }
    } else {
        // Blending reads the following key, so the choice may ask for it only when key + 1 exists.
        const SMorphKey& b = m_MorphKeys[choice.key + 1];
        const float f = choice.factor;
        for (size_t i = 0; i < n; ++i) {
            // Linear from a to b: values 2 and 6 with factor 0.25 give 3.
            const Vec3 p = a.positions[i] + (b.positions[i] - a.positions[i]) * f;
            const Vec3 q = a.normals[i] + (b.normals[i] - a.normals[i]) * f;
            std::memcpy(out[i].position, &p, sizeof(Vec3));
            std::memcpy(out[i].normal, &q, sizeof(Vec3));
        }
    }
    m_pVertexBuffer->Unlock();
}

// Reads positions back from the vertex buffer, so the result covers the current morph pose, not
// the one in the file. The maxima are only raised; the caller sets their starting values.
void C3DOMesh::MeasureExtent(const Matrix& world, float& maxX, float& maxY,
                             const Matrix& view) const {
    if (!m_pVertexBuffer || m_nVertexCount <= 0) {
        return;
    }
    void* data = nullptr;
    if (m_pVertexBuffer->Lock(0, 0, &data, lock::ReadOnly) != Result::Ok) {
        return;
    }
    const SStaticVertex* in = static_cast<const SStaticVertex*>(data);
    for (int32_t i = 0; i < m_nVertexCount; ++i) {
        const float* p = in[i].position;
        float q[3];
        for (int c = 0; c < 3; ++c) {
            // Row vector times matrix, with the translation in row 3. World comes first, then
            // view.
            q[c] =
                p[0] * world.m[0][c] + p[1] * world.m[1][c] + p[2] * world.m[2][c] + world.m[3][c];
        }
        const float x =
            q[0] * view.m[0][0] + q[1] * view.m[1][0] + q[2] * view.m[2][0] + view.m[3][0];
        const float y =
            q[0] * view.m[0][1] + q[1] * view.m[1][1] + q[2] * view.m[2][1] + view.m[3][1];
        const float z =
            q[0] * view.m[0][2] + q[1] * view.m[1][2] + q[2] * view.m[2][2] + view.m[3][2];
        // A point in the eye's plane has no extent to give.
        if (z != 0.0f) {
            // The view-space point (-3, 1, -2) gives 1.5 and 0.5. The absolute value makes left
            // and right count alike, and points behind the eye count too.
            maxX = std::max(maxX, std::fabs(x / z));
            maxY = std::max(maxY, std::fabs(y / z));
        }
    }
    m_pVertexBuffer->Unlock();
}
