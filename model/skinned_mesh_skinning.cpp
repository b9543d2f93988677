// Software skinning, the view measure and the bone palette upload of C3DCMesh.
#include <algorithm>
#include <cmath>

#include "app/render/render_device.h"
#include "model/skinned_mesh.h"
#include "platform/math/matrix.h"

using namespace plat::math;

namespace {

// The affine part of a bone matrix, row by row without the fourth column: twelve contiguous
// floats, so that a weighted sum is a few vector operations.
struct Affine {
    // Row r, column c sits at f[r * 3 + c], so f[9] to f[11] hold the translation.
    float f[12];
};

// Dropping the fourth column loses nothing as long as the matrix is affine, with 0, 0, 0, 1 there;
// a projection would not survive it.
Affine ToAffine(const Matrix& src) {
    Affine a;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            a.f[r * 3 + c] = src.m[r][c];
        }
    }
    return a;
}

inline void AddScaled(Affine& to, const Affine& from, float w) {
    for (int i = 0; i < 12; ++i) {
        to.f[i] += from.f[i] * w;
    }
}

// Overwrites rather than adds, so the first influence also initialises the sum that AddScaled then
// builds on.
inline void SetScaled(Affine& to, const Affine& from, float w) {
    for (int i = 0; i < 12; ++i) {
        to.f[i] = from.f[i] * w;
    }
}

// The fourth column is written back as constants, not as a weighted sum, so the result stays
// affine even when a vertex's weights do not add up to exactly 1.
Matrix ToMatrix(const Affine& a) {
    Matrix m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            m.m[r][c] = a.f[r * 3 + c];
        }
        m.m[r][3] = r == 3 ? 1.0f : 0.0f;
    }
    return m;
}

}  // namespace

// Vectors are rows here, so the left factor acts first: the bone's offset, then its current pose.
// Both arrays are checked because mesh and animation may differ in bone count: with 30 offsets and
// 28 animated bones, bone 29 gives the identity.
Matrix C3DCMesh::BoneMatrix(const CAniData& animation, uint32_t bone) const {
    if (bone >= m_BoneOffsets.size() || bone >= animation.m_Bones.size()) {
        return Matrix{};
    }
    return MatrixMultiply(m_BoneOffsets[bone], animation.m_Bones[bone].current);
}

bool C3DCMesh::CanSkin(const CAniData* animation) const {
    return animation != nullptr && !animation->m_Bones.empty() && !m_CpuVertices.empty() &&
           !m_BoneOffsets.empty();
}

// Blends one matrix per vertex and transforms position and normal once with it, instead of
// transforming by each bone and blending the results. Writing and measuring are independent;
// whoever passes view must also pass maxX and maxY, which are only ever raised, so their starting
// values matter.
void C3DCMesh::Skin(const CAniData& animation, SSkinnedVertex* out, const Matrix* world,
                    const Matrix* view, float* maxX, float* maxY) const {
    // B(b) for every bone byte value once per call; the identity past the bones both have.
    Affine bones[256];
    const uint32_t known = static_cast<uint32_t>(
        std::min<size_t>(256, std::min(m_BoneOffsets.size(), animation.m_Bones.size())));
    for (uint32_t b = 0; b < known; ++b) {
        bones[b] = ToAffine(BoneMatrix(animation, b));
    }
    // Only the bone bytes that the vertices name past the known bones need the identity.
    uint8_t named = 0;
    // The table starts uninitialised, so each entry a vertex can index must be filled. With 28
    // known bones and a highest byte of 40, entries 28 to 40 become the identity and the rest are
    // never read; with a highest byte of 20 the fill loop does not run.
    for (const SMeshVertex& v : m_CpuVertices) {
        const uint8_t a = v.bones[0] > v.bones[1] ? v.bones[0] : v.bones[1];
        const uint8_t b = v.bones[2] > v.bones[3] ? v.bones[2] : v.bones[3];
        const uint8_t top = a > b ? a : b;
        named = top > named ? top : named;
    }
    const Affine identity = ToAffine(Matrix{});
    for (uint32_t b = known; b <= uint32_t{named}; ++b) {
        bones[b] = identity;
    }
    for (size_t i = 0; i < m_CpuVertices.size(); ++i) {
        const SMeshVertex& v = m_CpuVertices[i];
        Affine m;
        SetScaled(m, bones[v.bones[0]], v.weights[0]);
        // A zero weight ends the list, so influences must be packed from the front: {0.5, 0.5, 0}
        // blends two bones and never looks at the fourth.
        if (v.weights[1] != 0.0f) {
            AddScaled(m, bones[v.bones[1]], v.weights[1]);
            if (v.weights[2] != 0.0f) {
                AddScaled(m, bones[v.bones[2]], v.weights[2]);
                // The fourth weight is derived, not read: 0.4, 0.3 and 0.2 leave about 0.1 for the
                // last bone.
                const float w3 = 1.0f - v.weights[0] - v.weights[1] - v.weights[2];
                if (w3 != 0.0f) {
                    AddScaled(m, bones[v.bones[3]], w3);
                }
            }
        }
        // World goes in after the blend, costing one multiplication per vertex and putting
        // position and normal in world space, which the view step below expects.
        if (world != nullptr) {
            m = ToAffine(MatrixMultiply(ToMatrix(m), *world));
        }
        const float* p = v.position;
        const float* n = v.normal;
        float pos[3], nrm[3];
        for (int c = 0; c < 3; ++c) {
            // The translation is added to the position only; a normal is a direction and takes
            // just the upper three rows. It is not renormalised.
            pos[c] = p[0] * m.f[c] + p[1] * m.f[3 + c] + p[2] * m.f[6 + c] + m.f[9 + c];
            nrm[c] = n[0] * m.f[c] + n[1] * m.f[3 + c] + n[2] * m.f[6 + c];
        }
        if (out != nullptr) {
            SSkinnedVertex& o = out[i];
            o.position[0] = pos[0];
            o.position[1] = pos[1];
            o.position[2] = pos[2];
            o.normal[0] = nrm[0];
            o.normal[1] = nrm[1];
            o.normal[2] = nrm[2];
            o.u = v.u;
            o.v = v.v;
        }
        if (view != nullptr) {
            const Matrix& w = *view;
            const float x =
                pos[0] * w.m[0][0] + pos[1] * w.m[1][0] + pos[2] * w.m[2][0] + w.m[3][0];
            const float y =
                pos[0] * w.m[0][1] + pos[1] * w.m[1][1] + pos[2] * w.m[2][1] + w.m[3][1];
            const float z =
                pos[0] * w.m[0][2] + pos[1] * w.m[1][2] + pos[2] * w.m[2][2] + w.m[3][2];
            // A point in the eye's plane has no extent to give.
            if (z != 0.0f) {
                *maxX = std::max(*maxX, std::fabs(x / z));
                *maxY = std::max(*maxY, std::fabs(y / z));
            }
        }
    }
}

void C3DCMesh::SkinIntoSharedBuffer(const CAniData* animation, const Matrix* world,
                                    const Matrix* view, float* maxX, float* maxY) {
    // A refused mesh leaves the shared buffer and both maxima as they were.
    if (!CanSkin(animation) || m_nVertexCount > kMaxSoftwareVertices) {
        return;
    }
    plat::gfx::IVertexBuffer* shared = CRenderDevice::Get().m_pSharedVB.Get();
    void* data = nullptr;
    const uint32_t length = static_cast<uint32_t>(m_CpuVertices.size() * sizeof(SSkinnedVertex));
    if (shared == nullptr ||
        shared->Lock(0, length, &data, plat::gfx::lock::Discard) != plat::gfx::Result::Ok) {
        return;
    }
    // After a discard lock the old contents are undefined, so Skin has to write all eight floats
    // of every vertex. The buffer holds one mesh at a time: draw it before skinning the next.
    Skin(*animation, static_cast<SSkinnedVertex*>(data), world, view, maxX, maxY);
    shared->Unlock();
}

void C3DCMesh::SkinSoftware(const CAniData* animation) {
    float unused = 0;
    SkinIntoSharedBuffer(animation, nullptr, nullptr, &unused, &unused);
}

void C3DCMesh::SkinSoftwareMeasured(const CAniData* animation, float& maxX, float& maxY,
                                    const Matrix& view, const Matrix& world) {
    SkinIntoSharedBuffer(animation, &world, &view, &maxX, &maxY);
}

void C3DCMesh::MeasureExtent(const CAniData* animation, float& maxX, float& maxY,
                             const Matrix& view, const Matrix& world) const {
    // No vertex limit applies here, since no buffer is written.
    if (!CanSkin(animation)) {
        return;
    }
    Skin(*animation, nullptr, &world, &view, &maxX, &maxY);
}

void C3DCMesh::UploadBonePalette(plat::gfx::IDevice& device, const CAniData* animation) const {
    for (size_t i = 0; i < m_BonePalette.size(); ++i) {
        const Matrix b = animation != nullptr ? BoneMatrix(*animation, m_BonePalette[i]) : Matrix{};
        const Matrix t = MatrixTranspose(b);
        // Transposing moves the translation into the fourth component of each of the first three
        // rows; the last row is constant, so 12 floats suffice. Slot 24 takes c82 to c84.
        device.SetVertexShaderConstantF(kFirstBoneRegister + 3 * static_cast<uint32_t>(i),
                                        std::span<const float>(&t.m[0][0], 12));
    }
}
