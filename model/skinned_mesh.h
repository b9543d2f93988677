#pragma once
// C3DCMesh: the skinned triangle mesh of every body part, cloak, monster, NPC, vehicle and wing
// (3DC file), reference counted and drawn in one of two layouts:
//   shader layout - its own vertex buffer of 48-byte vertices with bone bytes rewritten to
//                   slots of a bone palette, skinned by the shader set's skinned program;
//   CPU layout    - the vertices in memory, skinned each frame into the render device's shared
//                   skinning buffer (at most kMaxSoftwareVertices) and drawn from there.
// The shader layout needs the device's shader set to be usable; a palette of more than
// kMaxPaletteBones bones would reach the program's own constants, so such a mesh takes the CPU
// layout instead.
//
// Main thread only. A mesh that loads asynchronously is queued on the file reads
// (mesh_file_reads.h) and collected by PollAsyncLoad each frame.

#include <cstdint>
#include <vector>

#include "model/animation.h"
#include "model/mesh_file.h"
#include "platform/gfx/device.h"

class qzByteReader;

// Vertices of 32 bytes the shared skinning buffer holds.
inline constexpr int32_t kMaxSoftwareVertices = 10000;
// Bones c10 + 3 x slot may take before the skinned program's world, view and water constants.
inline constexpr int32_t kMaxPaletteBones = 25;
inline constexpr uint32_t kFirstBoneRegister = 10;

class C3DCMesh {
public:
    C3DCMesh() = default;
    ~C3DCMesh();
    C3DCMesh(const C3DCMesh&) = delete;
    C3DCMesh& operator=(const C3DCMesh&) = delete;

    // Path "folder/fileName"; asyncLoad is stored as 0 when loadNow is set. True.
    bool SetFile(const char* folder, const char* fileName, bool asyncLoad,
                 bool shaderLayoutAllowed);
    // A reference. Asynchronous: queues the read unless one is pending and counts nothing.
    // Otherwise the first reference loads (shader layout when the shader set is usable), and
    // the count goes up even when the load failed, so a missing file is not tried again.
    C3DCMesh* Acquire();
    // The same, always in the CPU layout (cloaks, whose vertices the cloth moves).
    C3DCMesh* AcquireSoftware();
    // The remaining count: 0 stays 0; the last reference frees the mesh.
    int32_t Release();
    // Releases the buffers and arrays; counts and path stay.
    void Free();

    // Each frame, for a mesh that loads asynchronously: builds the mesh from a finished read, or
    // queues the read again when nothing arrived and the mesh holds nothing.
    void PollAsyncLoad();
    void FinishAsyncLoad(const std::vector<uint8_t>& bytes);

    bool LoadShaderLayout(const char* path);
    bool LoadCpuLayout(const char* path);
    bool BuildShaderLayout(std::span<const uint8_t> bytes);
    bool BuildCpuLayout(std::span<const uint8_t> bytes);

    // Skins the CPU-layout vertices with the animation's current bones into the shared buffer.
    void SkinSoftware(const CAniData* animation);
    // The same with the world matrix applied; widens maxX and maxY to the largest |x / z| and
    // |y / z| of the vertices in the view.
    void SkinSoftwareMeasured(const CAniData* animation, float& maxX, float& maxY,
                              const plat::math::Matrix& view, const plat::math::Matrix& world);
    // Only the measure; nothing is written.
    void MeasureExtent(const CAniData* animation, float& maxX, float& maxY,
                       const plat::math::Matrix& view, const plat::math::Matrix& world) const;

    // Shader layout: for each palette slot i the transpose of (boneOffsets[b] x current of bone
    // b), b = bonePalette[i], as three constant registers from c10 + 3i. A bone the mesh or the
    // animation lacks gives the identity.
    void UploadBonePalette(plat::gfx::IDevice& device, const CAniData* animation) const;

    // Indexed triangle lists; a mesh without its buffers draws nothing. `bound`: the caller
    // knows this mesh's buffers are still the device's index and stream-0 buffers.
    void DrawShaderSkinned(plat::gfx::IDevice& device, bool bound = false) const;
    void DrawSoftwareSkinned(plat::gfx::IDevice& device) const;

    // True when the mesh holds any buffer or array.
    bool HoldsAnything() const;
    // B(b) = boneOffsets[b] x current(b); the identity for a bone either side lacks.
    plat::math::Matrix BoneMatrix(const CAniData& animation, uint32_t bone) const;

    plat::gfx::Ref<plat::gfx::IVertexBuffer> m_pVertexBuffer;
    plat::gfx::Ref<plat::gfx::IIndexBuffer> m_pIndexBuffer;
    std::vector<SMeshVertex> m_CpuVertices;
    int32_t m_nVertexCount = 0;
    int32_t m_nTriangleCount = 0;
    int32_t m_nIndexCount = 0;
    int32_t m_nBoneCount = 0;
    std::vector<plat::math::Matrix> m_BoneOffsets;
    int32_t m_nPaletteSize = 0;
    std::vector<uint8_t> m_BonePalette;
    char m_szPath[kModelPathSize] = {};
    uint16_t m_nRefCount = 0;
    int32_t m_nVersion = 0;
    uint8_t m_bAsyncLoad = 0;
    uint8_t m_bLoadNow = 0;
    uint8_t m_bShaderLayoutAllowed = 0;
    uint64_t m_nAsyncRequest = 0;
    // The last asynchronous read could not be built; polling does not read it again.
    uint8_t m_bAsyncDamaged = 0;

private:
    bool Build(std::span<const uint8_t> bytes, bool shaderLayout, const char* path);
    bool BuildShader(S3DCContents& contents);
    bool BuildCpu(S3DCContents& contents);
    bool BuildIndices(const S3DCContents& contents);
    bool LoadFile(const char* path, bool shaderLayout);
    // Skins into out (when given) and measures (when view and world are given).
    void Skin(const CAniData& animation, SSkinnedVertex* out, const plat::math::Matrix* world,
              const plat::math::Matrix* view, float* maxX, float* maxY) const;
    bool CanSkin(const CAniData* animation) const;
    // Skins into the shared vertex buffer (locked with discard), measuring when view and world
    // are given; nothing when the mesh cannot be skinned there.
    void SkinIntoSharedBuffer(const CAniData* animation, const plat::math::Matrix* world,
                              const plat::math::Matrix* view, float* maxX, float* maxY);
};

// Whether the shader set the render device holds can skin (the shader layout).
bool SkinningShadersUsable();
