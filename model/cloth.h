#pragma once
// CCloth: one cloak simulated as a mass-spring grid. The cloth mesh (a 3DC file's vertex records
// without the bone section) gives a (lastRow + 1) x (lastColumn + 1) grid of nodes, row 0 being
// the top row the wearer's bones pin. Three grids follow the mesh: nodesA is what is drawn,
// nodesB what is worked on, the stretch limits hold each node to the node above it. The cloth
// steps at a fixed 0.0005 s against four spheres of the wearer's body and snaps back to its rest
// shape at the anchor when node (1, 0) drifts more than 20 from node (0, 0).
//
// The process-wide values the character renderer sets before it calls a cloth (the pin matrix,
// the floor height, the push direction) live on CRenderDevice; the wind is CWind.
//
// Main thread only.

#include <cstdint>
#include <vector>

#include "model/mesh_file.h"
#include "platform/gfx/device.h"
#include "platform/math/types.h"

class qzByteReader;
class CAniData;
struct CEmblemSet;

// The rigid draw keeps one offset per column.
inline constexpr int32_t kClothMaxColumns = 100;
// The shared colour buffer holds this many vertices.
inline constexpr int32_t kClothMaxVertices = 10000;
inline constexpr int32_t kClothContactCapacity = 1000;
inline constexpr float kClothStep = 0.0005f;

struct CLOTH_NODE {
    float mass = 0;
    float inverseMass = 0;
    plat::math::Vec3 position;
    plat::math::Vec3 velocity;
    plat::math::Vec3 acceleration;
    plat::math::Vec3 force;
    int32_t pinned = 0;
    float u = 0, v = 0;
    plat::math::Vec3 restPosition;
};

struct CLOTH_SPRING {
    int32_t row1 = 0, column1 = 0;
    int32_t row2 = 0, column2 = 0;
    float stiffness = 0;
    float damping = 0;
    float restLength = 0;
};

struct CLOTH_STRETCH {
    plat::math::Vec3 restOffset;
    double maximum = 0;
};

struct CLOTH_CONTACT {
    int32_t row = -1;
    int32_t column = -1;
    plat::math::Vec3 vector;
    float radius = -1.0f;
};

// The world's wind, read by the cloth.
class CWind {
public:
    virtual ~CWind() = default;
    plat::math::Vec3 direction{0.0f, 1.0f, 0.0f};
    float strength = 1.0f;
};

// The wind the cloth reads; null for none (no wind force).
void SetClothWind(const CWind* wind);
const CWind* ClothWind();

class CCloth {
public:
    CCloth() = default;
    ~CCloth();
    CCloth(const CCloth&) = delete;
    CCloth& operator=(const CCloth&) = delete;

    // Zeroes every member (no memory is freed).
    void Reset();
    // Reads the cloth mesh at the path from the mounted assets and makes the index buffer. 0 for
    // a missing or damaged file (reported once), a grid that does not match the vertex count,
    // more than kClothMaxColumns columns or kClothMaxVertices vertices, or a buffer that cannot be
    // made. The caller has stored mode, kind, grid size and emblem values first.
    int LoadMesh(const char* path);
    // The mesh from bytes, checked like LoadMesh, without the index buffer.
    bool ReadMesh(qzByteReader& source);
    // 1 when the grids, springs and stretch limits were built from the loaded mesh; 0 when
    // nothing is loaded, lastRow is 0 or the mode is neither 0 nor 1.
    int BuildGrid();
    bool IsBuilt() const { return m_bBuilt; }

    void SetAnchor(float x, float y, float z);
    // Node nodeIndex (row-major) of nodesB: pinned, at the pin matrix's translation. A node
    // outside the grid is skipped.
    void PinNode(int32_t nodeIndex);
    // 0 full, 1 without body collision, 2 back to rest; anything else does nothing. Runs
    // ceil(frame time / 0.005) iterations (at least one) of the frame's g_fFrameElapsedTime.
    void Simulate(int32_t state);
    void ResetToRest();

    // The drawn grid into the shared colour buffer and an indexed triangle list.
    void Draw();
    // The rigid draw: every column offset by the move of its pinned top node; the emblem set's
    // nine points from the drawn vertices when one is given.
    void DrawWithEmblem(CEmblemSet* emblemSet);
    // Point 0..8 of the emblem grid in nodesA, clamped into the grid; zero for an unbuilt cloth.
    plat::math::Vec3 GetEmblemPoint(int32_t point) const;
    void Free();

    // The pieces of a step, for tests and the benchmark.
    void ComputeForces();
    void Integrate(float dt);
    int32_t CollisionPass();
    bool StepMode0();
    bool StepMode1();

    int32_t m_nMode = 0;
    int32_t m_nKind = 0;
    int32_t m_nLastRow = 0;
    int32_t m_nLastColumn = 0;
    int32_t m_nEmblemColumn = 0, m_nEmblemRow = 0;
    int32_t m_nEmblemHalfWidth = 0, m_nEmblemHalfHeight = 0;
    int32_t m_nContactCapacity = 0;
    int32_t m_nSpringCount = 0;
    int32_t m_bLoaded = 0;
    int32_t m_nStiffness = 0;
    int32_t m_nDamping = 0;
    int32_t m_nState = 0;
    const CAniData* m_pSkeleton = nullptr;
    plat::gfx::Ref<plat::gfx::IIndexBuffer> m_pIndexBuffer;
    int32_t m_nVertexCount = 0, m_nTriangleCount = 0, m_nIndexCount = 0;
    int32_t m_nVersion = 0;
    int32_t m_nTextureIndex = 0;
    std::vector<CLOTH_NODE> m_NodesA;  // row-major
    std::vector<CLOTH_NODE> m_NodesB;
    std::vector<CLOTH_STRETCH> m_StretchLimits;
    std::vector<SMeshVertex> m_MeshVertices;
    std::vector<uint16_t> m_Indices;  // the file's, kept for the index buffer
    std::vector<CLOTH_SPRING> m_Springs;
    std::vector<CLOTH_CONTACT> m_Contacts;
    plat::math::Vec3 m_vAnchor;
    plat::math::Vec3 m_SphereCentres[4];
    float m_SphereRadii[4] = {};

    CLOTH_NODE& A(int32_t row, int32_t column) { return m_NodesA[Index(row, column)]; }
    CLOTH_NODE& B(int32_t row, int32_t column) { return m_NodesB[Index(row, column)]; }
    const CLOTH_NODE& A(int32_t row, int32_t column) const { return m_NodesA[Index(row, column)]; }
    const CLOTH_NODE& B(int32_t row, int32_t column) const { return m_NodesB[Index(row, column)]; }

private:
    size_t Index(int32_t row, int32_t column) const {
        return static_cast<size_t>(row) * static_cast<size_t>(m_nLastColumn + 1) +
               static_cast<size_t>(column);
    }
    bool m_bBuilt = false;
    template <typename MakeSpring>
    void ForEachSpring(MakeSpring&& make) const;
    void PenetrationFix();
    void ContactResponse();
    void CopyPositionsToA();
    bool StepFailed() const;
    // The node of emblem point 0..8, clamped into the grid.
    void EmblemNode(int32_t point, int32_t& row, int32_t& column) const;
    void DrawIndexed();
};
