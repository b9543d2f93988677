// A record device, the terrain's pools and draw buffers, a camera helper and a checker of the
// triangle trees, with every piece of process-wide terrain state put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "scene/render/camera.h"
#include "scene/terrain/roam_scene.h"
#include "scene/terrain/roam_scene_chunk.h"
#include "scene/terrain/roam_tree.h"
#include "scene/terrain/terrain_draw.h"
#include "tests/scene/scene_device_fixture.h"

namespace scene_test {

class TerrainTest : public SceneDeviceTest {
protected:
    void SetUp() override {
        SceneDeviceTest::SetUp();
        ASSERT_TRUE(InitTerrainPools());
        SetTerrainCamera(&g_Camera);
    }

    void TearDown() override {
        chunk_.reset();
        FreeTerrainBatches();
        SetTerrainExtensionOverride(false, "");
        FreeTerrainNodePool();
        EXPECT_EQ(g_TerrainNodePool.allocated, 0) << "nodes leaked";
        g_TerrainNodePool = STerrainNodePool{};
        g_TerrainFrustum = STerrainFrustum{};
        g_pTerrainCamera = &g_Camera;
        SceneDeviceTest::TearDown();
    }

    // Reopens the device with this many texture stages and remakes the draw buffers.
    void UseStages(uint32_t stages) {
        FreeTerrainBatches();
        deviceRef_ = nullptr;
        OpenDevice(1024, 768, stages);
        ASSERT_TRUE(AllocTerrainBatches());
    }

    // Camera at eye looking at target, 60 degrees, drawing out to far.
    static void PlaceCamera(plat::math::Vec3 eye, plat::math::Vec3 target, float far = 600) {
        g_Camera.m_vEye = eye;
        g_Camera.m_vLookAt = target;
        g_Camera.m_vUp = {0, 1, 0};
        g_Camera.SetProjection(1.0471976f, 4.0f / 3.0f, 1.0f, far);
        g_Camera.ApplyView();
        g_Camera.UpdateFrustum(far);
    }

    SRoamSceneChunk& Chunk() {
        if (!chunk_) {
            chunk_ = std::make_unique<SRoamSceneChunk>();
        }
        return *chunk_;
    }

    // Random heights over the whole grid, the trees re-linked.
    void Roughen(uint32_t seed, int32_t amplitude) {
        SRoamSceneChunk& c = Chunk();
        const size_t n = static_cast<size_t>(c.GridWidth()) * c.GridWidth();
        uint32_t state = seed;
        for (size_t i = 0; i < n; ++i) {
            state = state * 1664525u + 1013904223u;
            c.Steps()[i] = static_cast<uint16_t>(10000 + (state >> 8) % amplitude);
        }
        c.LinkAll();
    }

    // Every leaf of every patch, corners in field grid units.
    struct Leaf {
        const STriTreeNode* node;
        int32_t lx, lz, rx, rz, ax, az;
    };
    std::vector<Leaf> Leaves(bool visibleOnly = false) {
        std::vector<Leaf> out;
        SRoamSceneChunk& c = Chunk();
        const int32_t n = c.BlocksPerSide();
        for (int32_t b = 0; b < n * n; ++b) {
            const int32_t ox = (b % n) * 512, oz = (b / n) * 512;
            for (int32_t i = 0; i < 32 * 32; ++i) {
                const STerrainPatch& p = c.Block(b).patches[i];
                if (visibleOnly && !p.visible) {
                    continue;
                }
                ForEachPatchLeaf(p, [&](const STriTreeNode& node, int32_t lx, int32_t lz,
                                        int32_t rx, int32_t rz, int32_t ax, int32_t az) {
                    out.push_back({&node, lx + ox, lz + oz, rx + ox, rz + oz, ax + ox, az + oz});
                });
            }
        }
        return out;
    }

    // The mesh is sound: split nodes come in diamonds and no leaf vertex lies inside another
    // leaf's edge (no T-junction, also across patch and block borders).
    void ExpectConformingMesh() {
        SRoamSceneChunk& c = Chunk();
        const int32_t g = c.GridWidth();
        const std::vector<Leaf> leaves = Leaves();
        std::vector<uint8_t> isVertex(static_cast<size_t>(g) * g, 0);
        for (const Leaf& l : leaves) {
            isVertex[static_cast<size_t>(l.lz) * g + l.lx] = 1;
            isVertex[static_cast<size_t>(l.rz) * g + l.rx] = 1;
            isVertex[static_cast<size_t>(l.az) * g + l.ax] = 1;
        }
        int junctions = 0;
        const auto edge = [&](int32_t x0, int32_t z0, int32_t x1, int32_t z1) {
            const int32_t steps = std::max(std::abs(x1 - x0), std::abs(z1 - z0));
            const int32_t sx = (x1 - x0) / steps, sz = (z1 - z0) / steps;
            for (int32_t k = 1; k < steps; ++k) {
                junctions += isVertex[static_cast<size_t>(z0 + sz * k) * g + x0 + sx * k];
            }
        };
        for (const Leaf& l : leaves) {
            edge(l.lx, l.lz, l.rx, l.rz);
            edge(l.lx, l.lz, l.ax, l.az);
            edge(l.rx, l.rz, l.ax, l.az);
        }
        EXPECT_EQ(junctions, 0);

        int unpaired = 0;
        std::function<void(const STriTreeNode*)> walk = [&](const STriTreeNode* t) {
            if (!t->IsSplit()) {
                return;
            }
            const STriTreeNode* b = t->baseNeighbour;
            if (b != nullptr && (b->baseNeighbour != t || !b->IsSplit())) {
                ++unpaired;
            }
            walk(t->leftChild);
            walk(t->rightChild);
        };
        for (int32_t b = 0; b < c.BlocksPerSide() * c.BlocksPerSide(); ++b) {
            for (int32_t i = 0; i < 32 * 32; ++i) {
                walk(&c.Block(b).patches[i].baseLeft);
                walk(&c.Block(b).patches[i].baseRight);
            }
        }
        EXPECT_EQ(unpaired, 0);
    }

    std::unique_ptr<SRoamSceneChunk> chunk_;
};

}  // namespace scene_test
