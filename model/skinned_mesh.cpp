/*
 * Builds a skinned mesh from a 3DC file in one of two layouts: a vertex buffer with a bone palette
 * for the shader, or vertices kept in memory for skinning on the processor. The direct and the
 * queued loads both end in Build, which parses the bytes, frees the old contents and fills the
 * chosen layout and the index buffer. On the queued road Acquire only asks for the file; repeated
 * calls of PollAsyncLoad collect the bytes, and the reference is counted then. The path outlives
 * Free, so a mesh can be loaded again after its last release.
 */
#include "model/skinned_mesh.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/render/render_device.h"
#include "app/render/vertex_shader.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/file_problem.h"
#include "corelibs/qzcommon/reference_count.h"
#include "model/mesh_file_reads.h"
#include "platform/core/log_line.h"
#include "scene/entity/section_reader.h"

using namespace plat::gfx;

bool SkinningShadersUsable() {
    const CVertexShader* set = CRenderDevice::Get().m_pShaderSet;
    return set != nullptr && set->m_bUsable != 0;
}

C3DCMesh::~C3DCMesh() {
    Free();
}

bool C3DCMesh::SetFile(const char* folder, const char* fileName, bool asyncLoad,
                       bool shaderLayoutAllowed) {
    std::snprintf(m_szPath, sizeof m_szPath, "%s/%s", folder, fileName);
    // m_bLoadNow overrules the caller's wish for a queued read; Acquire and PollAsyncLoad test it
    // again.
    m_bAsyncLoad = m_bLoadNow != 0 ? 0 : (asyncLoad ? 1 : 0);
    m_bShaderLayoutAllowed = shaderLayoutAllowed ? 1 : 0;
    return true;
}

// On the queued road no reference is counted here. Calls made while a request is pending share it,
// and so add one reference between them when it finishes. On the direct road the reference counts
// even if the file did not load; the mesh then stays empty and is not tried again until the count
// has been back at 0.
C3DCMesh* C3DCMesh::Acquire() {
    if (m_bAsyncLoad != 0 && m_bLoadNow == 0) {
        IMeshFileReads& reads = MeshFileReads();
        if (m_nAsyncRequest != 0 && reads.HasRequest(m_nAsyncRequest)) {
            return this;
        }
        m_nAsyncRequest = reads.QueueRead(m_szPath);
        return this;
    }
    if (m_nRefCount == 0) {
        LoadFile(m_szPath, SkinningShadersUsable());
    }
    ++m_nRefCount;
    return this;
}

// The first reference settles the layout: a mesh that is already referenced keeps the one it has.
C3DCMesh* C3DCMesh::AcquireSoftware() {
    if (m_nRefCount == 0) {
        LoadFile(m_szPath, false);
    }
    ++m_nRefCount;
    return this;
}

int32_t C3DCMesh::Release() {
    return qz::DropReference(m_nRefCount, [this] { Free(); });
}

// The counts keep their old values. The draw methods test the buffers and vertices first, so stale
// counts are not used.
void C3DCMesh::Free() {
    m_pVertexBuffer.Reset();
    m_pIndexBuffer.Reset();
    m_CpuVertices.clear();
    // clear() alone would keep the memory allocated.
    m_CpuVertices.shrink_to_fit();
    m_BoneOffsets.clear();
    m_BonePalette.clear();
}

bool C3DCMesh::HoldsAnything() const {
    return m_pVertexBuffer || m_pIndexBuffer || !m_CpuVertices.empty() || !m_BoneOffsets.empty() ||
           !m_BonePalette.empty();
}

void C3DCMesh::PollAsyncLoad() {
    if (m_bAsyncLoad == 0 || m_bLoadNow != 0) {
        return;
    }
    IMeshFileReads& reads = MeshFileReads();
    if (m_nAsyncRequest != 0) {
        const std::vector<uint8_t> bytes = reads.GetResult(m_nAsyncRequest);
        // No bytes means there is nothing to build from yet, and the request is kept.
        if (!bytes.empty()) {
            FinishAsyncLoad(bytes);
            reads.Cancel(m_nAsyncRequest);
            m_nAsyncRequest = 0;
            return;
        }
    }
    // A damaged file would come back damaged: it is read again only on a new reference.
    if (!HoldsAnything() && m_bAsyncDamaged == 0) {
        // This can run on every poll without piling up reads, because Acquire returns early while
        // the request is still known. If the request is gone, it queues a new one.
        Acquire();
    }
}

void C3DCMesh::FinishAsyncLoad(const std::vector<uint8_t>& bytes) {
    // With a reference already held the mesh is not rebuilt; the finished read then only adds its
    // reference.
    if (m_nRefCount == 0) {
        const bool built =
            Build(bytes, SkinningShadersUsable() && m_bShaderLayoutAllowed != 0, m_szPath);
        m_bAsyncDamaged = built ? 0 : 1;
    }
    ++m_nRefCount;
}

bool C3DCMesh::LoadShaderLayout(const char* path) {
    return LoadFile(path, true);
}

bool C3DCMesh::LoadCpuLayout(const char* path) {
    return LoadFile(path, false);
}

bool C3DCMesh::BuildShaderLayout(std::span<const uint8_t> bytes) {
    return Build(bytes, true, m_szPath);
}

bool C3DCMesh::BuildCpuLayout(std::span<const uint8_t> bytes) {
    return Build(bytes, false, m_szPath);
}

bool C3DCMesh::LoadFile(const char* path, bool shaderLayout) {
    SAssetBytes file;
    if (!file.Open(path)) {
        return false;
    }
    return Build(file.Reader().Bytes(), shaderLayout, path);
}

// The old contents are gone whatever the outcome: a file that does not parse frees them too, and
// the mesh is left empty.
bool C3DCMesh::Build(std::span<const uint8_t> bytes, bool shaderLayout, const char* path) {
    qzByteReader source(bytes);
    source.SetPath(path);
    S3DCContents contents;
    if (!Read3DC(source, contents)) {
        qzReportFileProblem(source);
        Free();
        return false;
    }
    ReportDroppedTriangles(path, contents.droppedTriangles, contents.vertices.size());
    Free();
    m_nVersion = contents.version;
    m_nBoneCount = static_cast<int32_t>(contents.boneOffsets.size());
    m_BoneOffsets = std::move(contents.boneOffsets);
    // Taken now, because BuildCpu moves the vertices out of contents.
    m_nVertexCount = static_cast<int32_t>(contents.vertices.size());
    m_nPaletteSize = 0;
    if (shaderLayout) {
        // The palette decides: more bones than the program's constants hold skin on the CPU.
        std::vector<uint8_t> palette;
        // Counts the distinct bones the vertices name, not the bones of the skeleton. A mesh with
        // many bones can still use the shader if its vertices name no more than kMaxPaletteBones
        // of them.
        for (const SMeshVertex& v : contents.vertices) {
            for (uint8_t bone : v.bones) {
                if (std::find(palette.begin(), palette.end(), bone) == palette.end()) {
                    palette.push_back(bone);
                }
            }
        }
        if (static_cast<int32_t>(palette.size()) > kMaxPaletteBones) {
            shaderLayout = false;
        }
    }
    // Tested after the palette decision, so it also catches a mesh that has just fallen back to
    // the processor. The shader layout has a vertex buffer of its own and is not bound by this
    // limit. The mesh is still built; DrawSoftwareSkinned is what refuses it.
    if (!shaderLayout && m_nVertexCount > kMaxSoftwareVertices) {
        plat::LogLine(std::string(path) + ": " + std::to_string(m_nVertexCount) +
                      " vertices are more than the " + std::to_string(kMaxSoftwareVertices) +
                      " the skinning buffer holds; the mesh is neither skinned nor drawn");
    }
    const bool built = shaderLayout ? BuildShader(contents) : BuildCpu(contents);
    return built && BuildIndices(contents);
}

// Renumbers each vertex's bones, in place, to slots of a palette filled in order of first use.
// Bones 5, 9, 5, 2 give the palette {5, 9, 2} and become 0, 1, 0, 2. The shader then needs
// constants just for the bones in the palette.
bool C3DCMesh::BuildShader(S3DCContents& contents) {
    std::vector<uint8_t> palette;
    uint8_t slotOf[256] = {};
    for (SMeshVertex& v : contents.vertices) {
        for (uint8_t& bone : v.bones) {
            auto found = std::find(palette.begin(), palette.end(), bone);
            if (found == palette.end()) {
                slotOf[bone] = static_cast<uint8_t>(palette.size());
                palette.push_back(bone);
            }
            // Each entry is visited once, so a slot number written here is not taken for a bone
            // number later.
            bone = slotOf[bone];
        }
    }
    const uint32_t length = static_cast<uint32_t>(contents.vertices.size() * sizeof(SMeshVertex));
    IDevice* device = CRenderDevice::Get().GetDevice();
    if (device != nullptr && length != 0) {
        m_pVertexBuffer = device->CreateVertexBuffer(length, usage::WriteOnly, 0, Pool::Managed);
    }
    if (!m_pVertexBuffer) {
        return false;
    }
    void* data = nullptr;
    if (m_pVertexBuffer->Lock(0, length, &data, lock::None) != Result::Ok) {
        return false;
    }
    std::memcpy(data, contents.vertices.data(), length);
    m_pVertexBuffer->Unlock();
    // Kept only once the vertices are in the buffer, so a failed build leaves no palette behind.
    m_BonePalette = std::move(palette);
    m_nPaletteSize = static_cast<int32_t>(m_BonePalette.size());
    return true;
}

bool C3DCMesh::BuildCpu(S3DCContents& contents) {
    m_CpuVertices = std::move(contents.vertices);
    return true;
}

bool C3DCMesh::BuildIndices(const S3DCContents& contents) {
    m_nIndexCount = static_cast<int32_t>(contents.indices.size());
    m_nTriangleCount = m_nIndexCount / 3;
    // A mesh without triangles is no failure. It gets no index buffer, and both draw methods
    // return early without one.
    if (m_nIndexCount == 0) {
        return true;
    }
    IDevice* device = CRenderDevice::Get().GetDevice();
    // Indices are 16 bits wide: 300 of them make 100 triangles and 600 bytes.
    const uint32_t length = static_cast<uint32_t>(contents.indices.size() * sizeof(uint16_t));
    if (device != nullptr) {
        m_pIndexBuffer =
            device->CreateIndexBuffer(length, usage::WriteOnly, Format::Index16, Pool::Managed);
    }
    if (!m_pIndexBuffer) {
        return false;
    }
    void* data = nullptr;
    if (m_pIndexBuffer->Lock(0, length, &data, lock::None) != Result::Ok) {
        return false;
    }
    std::memcpy(data, contents.indices.data(), length);
    m_pIndexBuffer->Unlock();
    return true;
}

void C3DCMesh::DrawShaderSkinned(IDevice& device, bool bound) const {
    if (!m_pVertexBuffer || !m_pIndexBuffer) {
        return;
    }
    // With bound set, the caller vouches that this mesh's buffers are still the ones on the
    // device, which saves setting them again for repeated draws.
    if (!bound) {
        device.SetIndices(m_pIndexBuffer.Get());
        device.SetStreamSource(0, m_pVertexBuffer.Get(), 0, sizeof(SMeshVertex));
    }
    device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0,
                                static_cast<uint32_t>(m_nVertexCount), 0,
                                static_cast<uint32_t>(m_nTriangleCount));
}

// Draws what lies in the shared buffer at that moment, so this mesh must have been skinned last.
// The vertices in memory are only tested for presence here; the stream has the stride of
// SSkinnedVertex, not of SMeshVertex.
void C3DCMesh::DrawSoftwareSkinned(IDevice& device) const {
    IVertexBuffer* shared = CRenderDevice::Get().m_pSharedVB.Get();
    if (shared == nullptr || !m_pIndexBuffer || m_CpuVertices.empty() ||
        m_nVertexCount > kMaxSoftwareVertices) {
        return;
    }
    device.SetIndices(m_pIndexBuffer.Get());
    device.SetStreamSource(0, shared, 0, sizeof(SSkinnedVertex));
    device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0,
                                static_cast<uint32_t>(m_nVertexCount), 0,
                                static_cast<uint32_t>(m_nTriangleCount));
}
