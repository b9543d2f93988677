/*
 * Simulates a cloak as a grid of point masses joined by springs, then draws it. The grid size and
 * mode must be set before the mesh is read; BuildGrid then derives masses, springs and stretch
 * limits from the mesh. Each frame the caller pins nodes and calls Simulate, which runs force,
 * integration and collision steps on the B nodes and copies positions to the A nodes. Draw shows
 * the A positions, while DrawWithEmblem shows the rest mesh shifted by the top row. Pin matrix,
 * floor height, push direction and the vertex buffer are shared through CRenderDevice.
 */
#include "model/cloth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/file_problem.h"
#include "model/animation.h"
#include "model/emblem.h"
#include "platform/math/matrix.h"
#include "scene/entity/section_reader.h"

using plat::math::Matrix;
using plat::math::Vec3;
using namespace plat::gfx;

namespace {

// Borrowed and shared by all cloths: whoever sets it keeps the object alive while any cloth
// simulates. Null means no wind force.
const CWind* g_pClothWind = nullptr;

float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Length(Vec3 a) {
    return std::sqrt(Dot(a, a));
}

// The translation sits in the fourth row, so matrices here follow the row-vector convention and a
// product reads left to right.
Vec3 Translation(const Matrix& m) {
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

// The body spheres of a cloth kind: bones and radii of spheres 0..3.
struct SBodySpheres {
    int32_t bones[4];
    float radii[4];
};

// Several kinds share one table row: kind 9 takes row 4, kinds 12 to 15 all take row 7. For a kind
// outside 0..15 it returns false and leaves out untouched, so the caller must not read it.
bool BodySpheres(int32_t kind, SBodySpheres& out) {
    static constexpr SBodySpheres kTable[] = {
        {{1, 3, 4, 5}, {0.25f, 0, 0.15f, 0}},          // 0-3
        {{1, 2, 4, 5}, {0.25f, 0, 0.15f, 0}},          // 4-5
        {{1, 2, 4, 5}, {0.22f, 0, 0.14f, 0}},          // 6-7
        {{1, 2, 4, 5}, {0.28f, 0, 0.28f, 0}},          // 8
        {{1, 2, 4, 5}, {0.23f, 0.18f, 0.18f, 0.15f}},  // 9
        {{1, 3, 4, 5}, {0.23f, 0, 0.23f, 0}},          // 10
        {{2, 3, 4, 5}, {0.23f, 0.18f, 0.18f, 0.15f}},  // 11
        {{1, 3, 4, 5}, {0.2f, 0.15f, 0.15f, 0.15f}},   // 12-15
    };
    static constexpr int kRowOfKind[16] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 4, 5, 6, 7, 7, 7, 7};
    if (kind < 0 || kind > 15) {
        return false;
    }
    out = kTable[kRowOfKind[kind]];
    return true;
}

// Member order and size must match kColorVertexFvf: position, diffuse colour, one texture
// coordinate pair. Changing one without the other makes the device misread the vertices.
struct SColorVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(SColorVertex) == 24, "the shared colour buffer holds 24-byte vertices");

constexpr uint32_t kColorVertexFvf = fvf::Xyz | fvf::Diffuse | fvf::Tex(1);

}  // namespace

void SetClothWind(const CWind* wind) {
    g_pClothWind = wind;
}

const CWind* ClothWind() {
    return g_pClothWind;
}

CCloth::~CCloth() {
    Free();
}

// Clears the scalar state only; the vectors and the index buffer are emptied by Free, which ends
// by calling this. The grid size becomes 0 x 0 here, so the last row and column have to be set
// again before the next mesh is read.
void CCloth::Reset() {
    m_nMode = m_nKind = m_nLastRow = m_nLastColumn = 0;
    m_nEmblemColumn = m_nEmblemRow = m_nEmblemHalfWidth = m_nEmblemHalfHeight = 0;
    m_nContactCapacity = m_nSpringCount = m_bLoaded = 0;
    m_nStiffness = m_nDamping = m_nState = 0;
    m_pSkeleton = nullptr;
    m_nVertexCount = m_nTriangleCount = m_nIndexCount = 0;
    m_nVersion = m_nTextureIndex = 0;
    m_vAnchor = {};
    for (int s = 0; s < 4; ++s) {
        m_SphereCentres[s] = {};
        m_SphereRadii[s] = 0;
    }
    m_bBuilt = false;
}

void CCloth::Free() {
    m_NodesA.clear();
    m_NodesB.clear();
    m_StretchLimits.clear();
    m_MeshVertices.clear();
    m_Indices.clear();
    m_Springs.clear();
    m_Contacts.clear();
    m_pIndexBuffer.Reset();
    Reset();
}

// Parses into local vectors and moves them into the members only at the end, so a failed read
// leaves the mesh vectors empty and m_bLoaded at 0. m_nLastRow and m_nLastColumn must already
// describe the grid, as the vertex count is checked against them.
bool CCloth::ReadMesh(qzByteReader& source) {
    m_bLoaded = 0;
    m_bBuilt = false;
    m_MeshVertices.clear();
    m_Indices.clear();
    int32_t header = 0;
    if (!source.ReadI32(header, "header")) {
        return false;
    }
    int32_t version = header;
    // The first integer is either a version (above 332) or the length of a name that stands in its
    // place. A header of 12 skips 12 name bytes and implies kMeshNamedVersion; negative values and
    // 257 to 332 are rejected.
    if (header <= 332) {
        if (header < 0 || header > 256) {
            source.Fail("name length " + std::to_string(header) + " is not supported");
            return false;
        }
        if (!source.Skip(static_cast<uint64_t>(header), "name")) {
            return false;
        }
        version = kMeshNamedVersion;
    }
    // The column limit also protects DrawWithEmblem, which keeps one offset per column in a fixed
    // array of kClothMaxColumns.
    if (m_nLastRow < 0 || m_nLastColumn < 0 || m_nLastColumn + 1 > kClothMaxColumns) {
        source.Fail("a grid of " + std::to_string(m_nLastColumn + 1) + " columns is not supported");
        return false;
    }
    // Widened to 64 bits before adding and multiplying, so large row and column values can't wrap
    // round to a plausible node count.
    const int64_t gridNodes =
        (static_cast<int64_t>(m_nLastRow) + 1) * (static_cast<int64_t>(m_nLastColumn) + 1);
    int32_t vertexCount = 0;
    if (!source.ReadI32(vertexCount, "vertex count")) {
        return false;
    }
    if (vertexCount != gridNodes || vertexCount > kClothMaxVertices) {
        source.Fail("vertex count " + std::to_string(vertexCount) + " does not fit a grid of " +
                    std::to_string(m_nLastRow + 1) + " x " + std::to_string(m_nLastColumn + 1) +
                    " nodes");
        return false;
    }
    const int32_t recordSize = MeshVertexRecordSize(version);
    // Checked before the vector is sized, so that a damaged count is refused ahead of the
    // allocation.
    if (!source.Holds(vertexCount, static_cast<uint64_t>(recordSize), "vertex count")) {
        return false;
    }
    std::vector<SMeshVertex> vertices(static_cast<size_t>(vertexCount));
    for (SMeshVertex& v : vertices) {
        const uint8_t* p = source.Take(static_cast<uint64_t>(recordSize), "vertex");
        if (p == nullptr) {
            return false;
        }
        // Weights that the version does not store stay 0.
        std::memset(&v, 0, sizeof v);
        for (int k = 0; k < 3; ++k) {
            v.position[k] = LoadLEF32(p + 4 * k);
        }
        // The weight count shifts everything behind the position. The fields decoded span 36 + 4 x
        // weights bytes: 40 with one weight, 48 with three, 36 with none. MeshVertexRecordSize has
        // to agree with this.
        const int weights = version == kMeshNamedVersion      ? 1
                            : version == kMeshWeightedVersion ? 3
                                                              : 0;
        for (int k = 0; k < weights; ++k) {
            v.weights[k] = LoadLEF32(p + 12 + 4 * k);
        }
        const uint8_t* rest = p + 12 + 4 * weights;
        std::memcpy(v.bones, rest, 4);
        for (int k = 0; k < 3; ++k) {
            v.normal[k] = LoadLEF32(rest + 4 + 4 * k);
        }
        v.u = LoadLEF32(rest + 16);
        v.v = LoadLEF32(rest + 20);
    }
    int32_t triangleCount = 0;
    // A triangle takes 6 bytes: three 16-bit indices.
    if (!source.ReadI32(triangleCount, "triangle count") ||
        !source.Holds(triangleCount, 6, "triangle count")) {
        return false;
    }
    std::vector<uint16_t> indices(static_cast<size_t>(triangleCount) * 3);
    for (uint16_t& index : indices) {
        const size_t at = source.Position();
        if (!source.ReadU16(index, "index")) {
            return false;
        }
        // The indices go to the device unchanged, so one past the last vertex has to be caught
        // here.
        if (index >= vertexCount) {
            source.Fail("index " + std::to_string(index) + " at offset " + std::to_string(at) +
                        " names no vertex");
            return false;
        }
    }
    m_MeshVertices = std::move(vertices);
    m_Indices = std::move(indices);
    m_nVersion = version;
    m_nVertexCount = vertexCount;
    m_nTriangleCount = triangleCount;
    m_nIndexCount = triangleCount * 3;
    m_bLoaded = 1;
    return true;
}

// Reads the mesh and fills its index buffer; returns 1 only when both worked. A mesh without
// triangles, or a missing device, gives 0.
int CCloth::LoadMesh(const char* path) {
    m_pIndexBuffer.Reset();
    SAssetBytes file;
    if (!file.Open(path)) {
        return 0;
    }
    if (!ReadMesh(file.Reader())) {
        qzReportFileProblem(file.Reader());
        return 0;
    }
    // ReadMesh has just set this to 1. It is withdrawn until the index buffer is filled, so
    // BuildGrid refuses a mesh that could not be drawn.
    m_bLoaded = 0;
    IDevice* device = CRenderDevice::Get().GetDevice();
    const uint32_t length = static_cast<uint32_t>(m_Indices.size() * sizeof(uint16_t));
    if (device == nullptr || length == 0) {
        return 0;
    }
    m_pIndexBuffer =
        device->CreateIndexBuffer(length, usage::WriteOnly, Format::Index16, Pool::Managed);
    void* data = nullptr;
    if (!m_pIndexBuffer || m_pIndexBuffer->Lock(0, length, &data, lock::None) != Result::Ok) {
        m_pIndexBuffer.Reset();
        return 0;
    }
    std::memcpy(data, m_Indices.data(), length);
    m_pIndexBuffer->Unlock();
    m_bLoaded = 1;
    return 1;
}

template <typename MakeSpring>
void CCloth::ForEachSpring(MakeSpring&& make) const {
    const int32_t lr = m_nLastRow;
    const int32_t lc = m_nLastColumn;
    for (int32_t i = 0; i <= lr; ++i) {
        for (int32_t j = 0; j <= lc; ++j) {
            if (j < lc) {
                make(i, j, i, j + 1);
            }
            if (j > 1) {
                make(i, j, i, j - 1);
            }
            if (i < lr) {
                make(i, j, i + 1, j);
            }
            if (i > 1) {
                make(i, j, i - 1, j);
                if (j > 1) {
                    make(i, j, i - 1, j - 1);
                }
            }
            if (i < lr && j > 1) {
                make(i, j, i + 1, j - 1);
            }
            if (i > 1 && j < lc) {
                make(i, j, i - 1, j + 1);
            }
            if (i < lr && j < lc) {
                make(i, j, i + 1, j + 1);
            }
        }
    }
}

// Needs a loaded mesh, mode 0 or 1 and at least two rows, since StepFailed compares rows 0 and 1.
// It discards earlier nodes, including their pins, and leaves the cloth at its mesh position
// without the anchor; ResetToRest adds that.
int CCloth::BuildGrid() {
    m_bBuilt = false;
    // The size comparison guards against grid fields changed after the mesh was read; Index would
    // otherwise reach past the vectors.
    if (m_bLoaded == 0 || m_nLastRow <= 0 || m_nLastColumn < 0 ||
        static_cast<size_t>(m_nLastRow + 1) * static_cast<size_t>(m_nLastColumn + 1) !=
            m_MeshVertices.size()) {
        return 0;
    }
    float totalMass = 0;
    if (m_nMode == 0) {
        m_nStiffness = 100;
        m_nDamping = 2;
        totalMass = 1.0f;
    } else if (m_nMode == 1) {
        m_nStiffness = 500;
        m_nDamping = 1;
        totalMass = 0.5f;
    } else {
        return 0;
    }
    int32_t count = 0;
    // A dry run with the same visitor gives the exact count to reserve.
    ForEachSpring([&count](int32_t, int32_t, int32_t, int32_t) { ++count; });
    const size_t nodes = m_MeshVertices.size();
    m_NodesA.assign(nodes, CLOTH_NODE{});
    m_NodesB.assign(nodes, CLOTH_NODE{});
    m_StretchLimits.assign(nodes, CLOTH_STRETCH{});
    m_Springs.clear();
    m_Springs.reserve(static_cast<size_t>(count));
    m_nContactCapacity = kClothContactCapacity;
    m_Contacts.assign(kClothContactCapacity, CLOTH_CONTACT{});

    const int32_t lr = m_nLastRow;
    const int32_t lc = m_nLastColumn;
    // Mode 0 divides by a fixed 40 whatever the grid size; mode 1 divides by the grid's triangle
    // count, two per cell. A single column has no cells, hence the fallback that avoids a division
    // by zero.
    const float share = m_nMode == 0
                            ? totalMass / 40.0f
                            : (lc > 0 ? totalMass / static_cast<float>(lr * lc * 2) : totalMass);
    for (int32_t i = 0; i <= lr; ++i) {
        for (int32_t j = 0; j <= lc; ++j) {
            float weight = 6;
            if ((i == 0 && j == 0) || (i == lr && j == lc)) {
                weight = 1;
            } else if ((i == lr && j == 0) || (i == 0 && j == lc)) {
                weight = 2;
            } else if (i == 0 || i == lr) {
                weight = 3;
            }
            const SMeshVertex& v = m_MeshVertices[Index(i, j)];
            CLOTH_NODE& a = A(i, j);
            // In mode 0 the share is 1 / 40 = 0.025, so a node of weight 6 gets 0.025 x 6 / 3 =
            // 0.05 and the corner (0,0) about 0.0083. Mass and its inverse are stored in the A
            // nodes only; the force and integration code looks them up there.
            a.mass = share * weight / 3.0f;
            a.inverseMass = 1.0f / a.mass;
            a.position = a.restPosition = {v.position[0], v.position[1], v.position[2]};
            a.u = v.u;
            a.v = v.v;
        }
    }
    // The limit is a multiple of the rest distance to the node above. Row 0 has nothing above it
    // and keeps the default entry.
    const float stretch = m_nMode == 0 ? 1.5f : 10.0f;
    for (int32_t i = 1; i <= lr; ++i) {
        for (int32_t j = 0; j <= lc; ++j) {
            CLOTH_STRETCH& s = m_StretchLimits[Index(i, j)];
            s.restOffset = A(i - 1, j).restPosition - A(i, j).restPosition;
            s.maximum = static_cast<double>(Length(s.restOffset) * stretch);
        }
    }
    for (size_t k = 0; k < nodes; ++k) {
        m_NodesB[k].position = m_NodesA[k].position;
    }
    ForEachSpring([this](int32_t i, int32_t j, int32_t i2, int32_t j2) {
        CLOTH_SPRING s;
        s.row1 = i;
        s.column1 = j;
        s.row2 = i2;
        s.column2 = j2;
        s.stiffness = static_cast<float>(m_nStiffness);
        s.damping = static_cast<float>(m_nDamping);
        // Rest lengths come from the mesh positions, so an undisturbed cloth starts with no spring
        // tension.
        s.restLength = Length(A(i, j).position - A(i2, j2).position);
        m_Springs.push_back(s);
    });
    m_nSpringCount = static_cast<int32_t>(m_Springs.size());
    m_bBuilt = true;
    return 1;
}

void CCloth::SetAnchor(float x, float y, float z) {
    m_vAnchor = {x, y, z};
}

// Takes the position from the translation of m_matClothPin, so the caller sets that matrix for
// each pin before the call. An index outside the grid is ignored. The flag outlives ResetToRest,
// which does move the node, so pins have to be placed again after a reset.
void CCloth::PinNode(int32_t nodeIndex) {
    if (!m_bBuilt || nodeIndex < 0 || static_cast<size_t>(nodeIndex) >= m_NodesB.size()) {
        return;
    }
    CLOTH_NODE& node = m_NodesB[static_cast<size_t>(nodeIndex)];
    node.pinned = 1;
    node.position = Translation(CRenderDevice::Get().m_matClothPin);
}

// Rebuilds the B forces from zero: gravity, drag and wind per node, then the springs. Pinned nodes
// receive none, but still pull on their neighbours.
void CCloth::ComputeForces() {
    for (CLOTH_NODE& b : m_NodesB) {
        b.force = {};
    }
    const CWind* wind = g_pClothWind;
    for (size_t k = 0; k < m_NodesB.size(); ++k) {
        CLOTH_NODE& b = m_NodesB[k];
        if (b.pinned != 0) {
            continue;
        }
        b.force.y += m_NodesA[k].mass * -100.0f;
        const Vec3 d = -b.velocity;
        float length = Length(d);
        // A node nearly at rest has no usable direction; dividing by 1 instead avoids a division
        // by zero.
        if (length <= 0.0001f) {
            length = 1.0f;
        }
        Vec3 n = d * (1.0f / length);
        for (float* c : {&n.x, &n.y, &n.z}) {
            if (std::fabs(*c) < 0.0001f) {
                *c = 0;
            }
        }
        // Drag grows with the square of the speed and opposes it. For a velocity of (3, 0, 4) the
        // squared speed is 25, so the force has size 0.25 and is (-0.15, 0, -0.2).
        b.force = b.force + n * (Dot(b.velocity, b.velocity) * 0.01f);
        if (wind != nullptr) {
            b.force = b.force + wind->direction * wind->strength;
        }
    }
    for (const CLOTH_SPRING& s : m_Springs) {
        CLOTH_NODE& n1 = B(s.row1, s.column1);
        CLOTH_NODE& n2 = B(s.row2, s.column2);
        const Vec3 d = n1.position - n2.position;
        const float length = Length(d);
        if (!(length > 0.0f)) {
            continue;  // the two nodes meet: no direction, no force
        }
        // Negative f pulls the two nodes together. With stiffness 100, rest length 1, length 1.1
        // and no relative motion, f is about -10. The damping term uses only the relative velocity
        // along the spring.
        const float f = -(s.stiffness * (length - s.restLength) +
                          s.damping * Dot(n1.velocity - n2.velocity, d) / length);
        const Vec3 force = d * (f / length);
        if (n1.pinned == 0) {
            n1.force = n1.force + force;
        }
        if (n2.pinned == 0) {
            n2.force = n2.force - force;
        }
    }
}

// Velocity is updated first and the new velocity moves the position (semi-implicit Euler). Using
// the old velocity instead would make the springs less stable at the same step.
void CCloth::Integrate(float dt) {
    for (size_t k = 0; k < m_NodesB.size(); ++k) {
        CLOTH_NODE& b = m_NodesB[k];
        if (b.pinned != 0) {
            continue;
        }
        b.acceleration = b.force * m_NodesA[k].inverseMass;
        b.velocity = b.velocity + b.acceleration * dt;
        b.position = b.position + b.velocity * dt;
    }
}

// Lifts nodes off the floor and tests them against the four body spheres. Returns 0 for nothing, 1
// for contacts only and -1 once any node is inside a sphere; the result tells the step which
// reading of m_Contacts applies.
int32_t CCloth::CollisionPass() {
    for (CLOTH_CONTACT& c : m_Contacts) {
        c = CLOTH_CONTACT{};
    }
    // In these states even the floor is skipped, and the list stays cleared.
    if (m_nState == 1 || m_nState == 2) {
        return 0;
    }
    SBodySpheres spheres;
    if (BodySpheres(m_nKind, spheres)) {
        const Matrix& pin = CRenderDevice::Get().m_matClothPin;
        for (int s = 0; s < 4; ++s) {
            const int32_t bone = spheres.bones[s];
            Matrix boneMatrix = plat::math::MatrixIdentity();
            // Without a skeleton, or with too few bones, the identity is used and the sphere sits
            // at the origin of the pin matrix.
            if (m_pSkeleton != nullptr && static_cast<size_t>(bone) < m_pSkeleton->m_Bones.size()) {
                boneMatrix = m_pSkeleton->m_Bones[static_cast<size_t>(bone)].current;
            }
            m_SphereCentres[s] = Translation(plat::math::MatrixMultiply(boneMatrix, pin));
            m_SphereRadii[s] = spheres.radii[s];
        }
    }
    const float floor = CRenderDevice::Get().m_fClothFloorHeight;
    const size_t capacity = m_Contacts.size();
    size_t contactAt = 0;
    // Both counters start at slot 0 of the same array, so penetrations overwrite contacts found
    // earlier. That works because a result of -1 sends the list to PenetrationFix only, and
    // contacts are no longer recorded after the first penetration.
    size_t penetrationAt = 0;
    int32_t result = 0;
    for (int32_t i = 0; i <= m_nLastRow; ++i) {
        for (int32_t j = 0; j <= m_nLastColumn; ++j) {
            CLOTH_NODE& b = B(i, j);
            if (b.pinned == 1) {
                continue;
            }
            // Done before the sphere tests, so they see the lifted position.
            if (b.position.y < floor) {
                b.position.y = floor + 0.005f;
            }
            for (int s = 3; s >= 0; --s) {
                const Vec3 d = b.position - m_SphereCentres[s];
                const float length = Length(d);
                const float distance = length == 0.0f ? 0.1f : length - m_SphereRadii[s];
                // Within 0.01 outside the surface counts as touching, deeper than 0.0001 inside as
                // penetrating. For a radius of 0.25, a node 0.255 from the centre is a contact and
                // one at 0.2 a penetration.
                if (distance >= -0.0001f) {
                    if (distance < 0.01f && result != -1) {
                        if (contactAt < capacity && length > 0.0f) {
                            CLOTH_CONTACT& c = m_Contacts[contactAt++];
                            c.row = i;
                            c.column = j;
                            // For a contact, vector is the unit normal and radius is -1; for a
                            // penetration, vector is the sphere centre and radius its real radius.
                            c.vector = d * (1.0f / length);
                            c.radius = -1.0f;
                        }
                        result = 1;
                    }
                } else {
                    if (penetrationAt < capacity) {
                        CLOTH_CONTACT& c = m_Contacts[penetrationAt++];
                        c.row = i;
                        c.column = j;
                        c.vector = m_SphereCentres[s];
                        c.radius = m_SphereRadii[s];
                    }
                    result = -1;
                    // Sphere 3 is tested first; a node inside it is not tested against the others.
                    if (s == 3) {
                        break;
                    }
                }
            }
        }
    }
    return result;
}

// Moves nodes along the device's push direction, not along the sphere normal, by their depth. With
// radius 0.25 and a distance of 0.2 that is 0.05, or 0.075 in mode 1. A node listed for two
// spheres is moved twice, the second depth being measured after the first move.
void CCloth::PenetrationFix() {
    const Vec3 push = CRenderDevice::Get().m_vClothPushDirection;
    const float scale = m_nMode == 1 ? 1.5f : 1.0f;
    for (const CLOTH_CONTACT& c : m_Contacts) {
        // Contact entries left behind the penetrations carry -1, which ends the list.
        if (c.radius == -1.0f) {
            break;
        }
        CLOTH_NODE& b = B(c.row, c.column);
        const float length = Length(b.position - c.vector);
        b.position = b.position + push * (std::fabs(c.radius - length) * scale);
    }
}

// Reverses the normal part of the velocity at 0.35 of its size and halves the rest. With normal
// (0, 1, 0), a velocity of (2, -4, 0) becomes (1, 1.4, 0). Positions are not touched.
void CCloth::ContactResponse() {
    for (const CLOTH_CONTACT& c : m_Contacts) {
        if (c.row == -1) {
            continue;
        }
        CLOTH_NODE& b = B(c.row, c.column);
        const Vec3 n = c.vector;
        const Vec3 v = b.velocity;
        const Vec3 vn = n * Dot(v, n);
        b.velocity = vn * -0.35f + (v - vn) * 0.5f;
    }
}

void CCloth::CopyPositionsToA() {
    for (size_t k = 0; k < m_NodesB.size(); ++k) {
        m_NodesA[k].position = m_NodesB[k].position;
    }
}

// Detects a simulation that has blown up by sampling one pair, the first nodes of rows 0 and 1. It
// reads the A nodes, so CopyPositionsToA has to run first.
bool CCloth::StepFailed() const {
    return Length(A(0, 0).position - A(1, 0).position) > 20.0f;
}

// One step of mode 0: a single collision response, then a hard stretch limit. Returns false when
// the cloth has to be reset.
bool CCloth::StepMode0() {
    ComputeForces();
    Integrate(kClothStep);
    const int32_t result = CollisionPass();
    if (result == -1) {
        PenetrationFix();
    } else if (result == 1) {
        ContactResponse();
    }
    CopyPositionsToA();
    // Goes from the top row down, so each node is measured against a neighbour that is already
    // corrected. With a maximum of 1.5 and a length of 2, the node moves 0.5 towards the one
    // above. A was copied before this, so the correction reaches A with the next step.
    for (int32_t i = 1; i <= m_nLastRow; ++i) {
        for (int32_t j = 0; j <= m_nLastColumn; ++j) {
            CLOTH_NODE& b = B(i, j);
            if (b.pinned != 0) {
                continue;
            }
            const Vec3 d = B(i - 1, j).position - b.position;
            const float length = Length(d);
            const double maximum = m_StretchLimits[Index(i, j)].maximum;
            if (length > maximum && length > 0.0f) {
                b.position = b.position + d * ((length - static_cast<float>(maximum)) / length);
            }
        }
    }
    return !StepFailed();
}

// One step of mode 1: a soft pull towards the node above replaces the hard limit, and contacts may
// be handled repeatedly.
bool CCloth::StepMode1() {
    ComputeForces();
    for (int32_t i = 1; i <= m_nLastRow; ++i) {
        for (int32_t j = 0; j <= m_nLastColumn; ++j) {
            CLOTH_NODE& b = B(i, j);
            if (b.pinned != 0) {
                continue;
            }
            const Vec3 d = B(i - 1, j).position - b.position;
            // The stored maximum is 10 rest lengths in this mode, so the threshold is 50. Beyond
            // it the node jumps half way to the one above and loses its force and velocity; this
            // has to happen before Integrate uses them.
            if (Length(d) <= m_StretchLimits[Index(i, j)].maximum * 5.0) {
                b.force = b.force + d * 0.2f;
            } else {
                b.force = {};
                b.position = b.position + d * 0.5f;
                b.velocity = {};
            }
        }
    }
    Integrate(kClothStep);
    int32_t result = CollisionPass();
    if (result == -1) {
        PenetrationFix();
    } else {
        // ContactResponse changes velocities only, so the repeats keep damping the touching nodes,
        // at most ten times.
        for (int repeat = 0; repeat < 10 && result == 1; ++repeat) {
            ContactResponse();
            result = CollisionPass();
        }
    }
    CopyPositionsToA();
    return !StepFailed();
}

// Puts both node sets at the rest shape plus the anchor and stops all motion, pinned nodes
// included. SetAnchor must have been called with the current place, or the cloth returns to the
// old one.
void CCloth::ResetToRest() {
    if (!m_bBuilt) {
        return;
    }
    for (size_t k = 0; k < m_NodesB.size(); ++k) {
        CLOTH_NODE& b = m_NodesB[k];
        b.position = m_NodesA[k].restPosition + m_vAnchor;
        b.velocity = {};
        b.force = {};
        m_NodesA[k].position = b.position;
    }
}

// State 0 simulates with collisions, 1 without, and 2 only resets to rest. Any other value is
// stored but moves nothing.
void CCloth::Simulate(int32_t state) {
    if (!m_bBuilt) {
        return;
    }
    m_nState = state;
    if (state == 2) {
        ResetToRest();
        return;
    }
    if (state != 0 && state != 1) {
        return;
    }
    // At least one round runs, and a fraction counts as a whole one: an elapsed time of 0.016
    // gives n = 3.2 and four rounds. In mode 1 each round takes three steps, so that makes twelve.
    const float n = g_fFrameElapsedTime / 0.005f;
    int32_t count = 0;
    do {
        if (m_nMode == 0) {
            if (!StepMode0()) {
                ResetToRest();
            }
        } else {
            for (int k = 0; k < 3; ++k) {
                if (!StepMode1()) {
                    ResetToRest();
                }
            }
        }
        ++count;
    } while (static_cast<float>(count) < n);
}

// Draws what the caller has just written to the shared buffer, so nothing else may lock that
// buffer in between. The vertex format is put back afterwards.
void CCloth::DrawIndexed() {
    CRenderDevice& rd = CRenderDevice::Get();
    IDevice* device = rd.GetDevice();
    device->SetIndices(m_pIndexBuffer.Get());
    device->SetStreamSource(0, rd.m_pSharedColorVB.Get(), 0, sizeof(SColorVertex));
    const uint32_t previous = device->GetFVF();
    device->SetFVF(kColorVertexFvf);
    device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0,
                                 static_cast<uint32_t>(m_nVertexCount), 0,
                                 static_cast<uint32_t>(m_nTriangleCount));
    rd.m_nPrimitiveCount += static_cast<uint32_t>(m_nTriangleCount);
    device->SetFVF(previous);
}

namespace {

// Colour and alpha come from the texture alone, so the white vertex colour has no effect in this
// stage. The caller binds the texture, and these states stay set after the draw.
void SetClothStates(IDevice& device) {
    device.SetRenderState(RenderState::CullMode, Cull::None);
    device.SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device.SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    device.SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    device.SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
    device.SetRenderState(RenderState::AlphaBlendEnable, true);
    device.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    device.SetRenderState(RenderState::AlphaTestEnable, true);
}

// Returns null without a device or buffer or when the lock fails, which is why the draw methods
// use the device unchecked afterwards. The discard flag drops the previous contents, so the caller
// writes all the vertices it draws.
SColorVertex* LockShared(int32_t vertexCount) {
    CRenderDevice& rd = CRenderDevice::Get();
    if (rd.GetDevice() == nullptr || !rd.m_pSharedColorVB) {
        return nullptr;
    }
    void* data = nullptr;
    const uint32_t length = static_cast<uint32_t>(vertexCount) * sizeof(SColorVertex);
    if (rd.m_pSharedColorVB->Lock(0, length, &data, lock::Discard) != Result::Ok) {
        return nullptr;
    }
    return static_cast<SColorVertex*>(data);
}

}  // namespace

void CCloth::Draw() {
    if (!m_bBuilt || !m_pIndexBuffer) {
        return;
    }
    SColorVertex* out = LockShared(m_nVertexCount);
    if (out == nullptr) {
        return;
    }
    IDevice& device = *CRenderDevice::Get().GetDevice();
    SetClothStates(device);
    for (size_t k = 0; k < m_NodesA.size(); ++k) {
        const CLOTH_NODE& a = m_NodesA[k];
        out[k].x = a.position.x;
        out[k].y = a.position.y;
        out[k].z = a.position.z;
        out[k].color = 0xFFFFFFFF;
        out[k].u = a.u;
        out[k].v = a.v;
    }
    CRenderDevice::Get().m_pSharedColorVB->Unlock();
    DrawIndexed();
}

// Draws the rest mesh with each column moved as a whole by the displacement of its top node. If
// the top node of column 2 is 1 above its rest place, all of column 2 rises by 1. Below the top
// row the simulated shape is not used.
void CCloth::DrawWithEmblem(CEmblemSet* emblemSet) {
    if (!m_bBuilt || !m_pIndexBuffer) {
        return;
    }
    SColorVertex* out = LockShared(m_nVertexCount);
    if (out == nullptr) {
        return;
    }
    IDevice& device = *CRenderDevice::Get().GetDevice();
    SetClothStates(device);
    Vec3 offsets[kClothMaxColumns];
    for (int32_t j = 0; j <= m_nLastColumn; ++j) {
        const SMeshVertex& v = m_MeshVertices[static_cast<size_t>(j)];
        offsets[j] = B(0, j).position - Vec3{v.position[0], v.position[1], v.position[2]};
    }
    for (int32_t i = 0; i <= m_nLastRow; ++i) {
        for (int32_t j = 0; j <= m_nLastColumn; ++j) {
            const size_t k = Index(i, j);
            const SMeshVertex& v = m_MeshVertices[k];
            out[k].x = v.position[0] + offsets[j].x;
            out[k].y = v.position[1] + offsets[j].y;
            out[k].z = v.position[2] + offsets[j].z;
            out[k].color = 0xFFFFFFFF;
            out[k].u = v.u;
            out[k].v = v.v;
        }
    }
    // Has to come before Unlock, as out is not valid after it.
    if (emblemSet != nullptr) {
        for (int32_t p = 0; p < 9; ++p) {
            int32_t row = 0;
            int32_t column = 0;
            EmblemNode(p, row, column);
            const SColorVertex& v = out[Index(row, column)];
            emblemSet->m_Points[p] = {v.x, v.y, v.z};
        }
    }
    CRenderDevice::Get().m_pSharedColorVB->Unlock();
    DrawIndexed();
}

// Points 0 to 3 are the corners of the emblem rectangle, 4 to 7 the middles of its sides and 8 its
// centre. With centre row 5, column 4, half height 2 and half width 3, point 1 is row 3, column 7.
// Results are clamped to the grid, so a rectangle reaching over the edge is flattened against it.
void CCloth::EmblemNode(int32_t point, int32_t& row, int32_t& column) const {
    static constexpr int8_t kRowSign[9] = {-1, -1, 1, 1, 0, 0, -1, 1, 0};
    static constexpr int8_t kColumnSign[9] = {-1, 1, -1, 1, -1, 1, 0, 0, 0};
    const int32_t p = std::clamp(point, 0, 8);
    const int64_t r = static_cast<int64_t>(m_nEmblemRow) +
                      static_cast<int64_t>(kRowSign[p]) * m_nEmblemHalfHeight;
    const int64_t c = static_cast<int64_t>(m_nEmblemColumn) +
                      static_cast<int64_t>(kColumnSign[p]) * m_nEmblemHalfWidth;
    row = static_cast<int32_t>(std::clamp<int64_t>(r, 0, m_nLastRow));
    column = static_cast<int32_t>(std::clamp<int64_t>(c, 0, m_nLastColumn));
}

// Reads the simulated A position, so it can differ from the points DrawWithEmblem stores. Gives
// the zero vector before the grid is built.
Vec3 CCloth::GetEmblemPoint(int32_t point) const {
    if (!m_bBuilt) {
        return {};
    }
    int32_t row = 0;
    int32_t column = 0;
    EmblemNode(point, row, column);
    return A(row, column).position;
}
