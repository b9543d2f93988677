// Feeds arbitrary bytes to the dungeon mesh reader on a recording device, then runs the
// queries and a draw over whatever was read.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/core/log_line.h"
#include "platform/gfx/record/record_device.h"
#include "scene/dungeon/dungeon_mesh.h"
#include "scene/entity/section_reader.h"
#include "scene/render/render_context.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/record_device.h"
#include "tools/writers/dungeon_file_writer.h"

namespace {

using namespace velmor::test;
using namespace plat::gfx;

// Reads a dungeon mesh from the input and runs height, picking, ray, collision and drawing calls
// on it. The result of Read is ignored, so a mesh that was only partly read goes through them too.
// The device is made once and shared by all inputs.
FuzzSeeds Seeds() {
    DungeonSpec flat;
    flat.textures = {"wall.dds", ""};
    flat.lightmapCount = 1;
    DungeonSpec tree;
    tree.textures = {"wall.dds"};
    tree.root = DungeonNodeSpec{};
    DungeonChunkSpec empty;
    tree.root->batches.push_back({0, {FloorChunk(0, 0, 10, 10, 5), empty}, {}});
    tree.root->collision = CollisionSpec{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2}, {}};
    auto child = std::make_shared<DungeonNodeSpec>();
    child->batches.push_back({-1, {CeilingChunk(0, 0, 5, 5, 20)}, {}});
    tree.root->children[2] = child;
    return {{"flat", WriteDungeon(flat)}, {"tree", WriteDungeon(tree)}};
}

// Declared before the device so that it is destroyed after it.
FixedDeviceWindow g_Window{64, 64};
Ref<IDevice> g_Device;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareQuietFuzzRun(Seeds());
    g_Device = MakeRecordDevice(g_Window, false);
    SRenderContext::Get()->SetDevice(g_Device.Get());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qzByteReader source(std::span<const uint8_t>(data, size));
    SDungeonMesh mesh;
    mesh.Read(source, "fuzz.dun");
    mesh.GetFloorHeight(5, 5);
    float distance = 0;
    plat::math::Vec3 point;
    // The segment falls from y 50 to -50 and passes y 5 at x 1.45, z 1.9.
    mesh.PickSegment({1, 50, 1}, {2, -50, 3}, distance, point, 1000);
    mesh.HitRay({{0, 100, 0}, {0, -1, 0}});
    SCollisionQuery query;
    // With radii of 1, scaling to the ellipsoid's space changes nothing, so both velocities are
    // equal.
    query.radii = {1, 1, 1};
    query.velocity = query.worldVelocity = {0, -1, 0};
    query.normalizedVelocity = {0, -1, 0};
    mesh.CollideEllipsoid(query);
    // The planes face outward and bound a cube reaching 1000 units each way from the origin.
    const std::array<plat::math::Plane, 6> planes = {
        plat::math::Plane{0, 0, -1, -1000}, plat::math::Plane{0, 0, 1, -1000},
        plat::math::Plane{-1, 0, 0, -1000}, plat::math::Plane{1, 0, 0, -1000},
        plat::math::Plane{0, 1, 0, -1000},  plat::math::Plane{0, -1, 0, -1000}};
    g_Device->BeginScene();
    mesh.SetRenderStates();
    mesh.Render(planes);
    // Must follow Render, as later inputs draw on the same device.
    SDungeonMesh::RestoreSamplers();
    g_Device->EndScene();
    // Freed by hand so that the destructor also runs on an emptied mesh.
    mesh.Free();
    return 0;
}
