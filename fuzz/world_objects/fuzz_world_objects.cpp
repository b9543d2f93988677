// Feeds arbitrary bytes to the world file's object section reader, then runs the area queries
// over whatever was read.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/log_line.h"
#include "scene/entity/section_reader.h"
#include "scene/scene_engine_hooks.h"
#include "scene/world/world_areas.h"
#include "scene/world/world_objects.h"
#include "scene/world/world_state.h"
#include "tests/support/fuzz_seeds.h"
#include "tools/writers/world_object_writer.h"

namespace {

using namespace velmor::test;

FuzzSeeds Seeds() {
    WorldObjectSpec spec;
    // The collision box from 0 to 2 and the area box from 0 to 4 both contain the point (1, 1, 1)
    // that the queries use, so the seed gives them something to find.
    spec.collisionBoxes = {{{0, 0, 0, 2, 2, 2}, 0.5f}};
    spec.areaBoxes = {{{0, 0, 0, 4, 4, 4}, 0, "gate", {1, 2, 3, 4, 5, 6}}};
    spec.groups = {{}, {{{{0, 0, 0, 1, 1, 1}, 1.0f}}, {}}};
    spec.named = {{{5, 0, 5, 6, 1, 6}, 0, "sign", "", 0, 0},
                  {{0, 0, 0, 9, 9, 9}, 0, "zone.tga", "", 2, 0}};
    // One NPC has two further points and the other none, which covers the empty list.
    spec.npcs = {{1, 2, {3, 0, 4}, 0.3f, {{1, 1, 1}, {2, 2, 2}}}, {3, 1, {}, 0, {}}};
    return {{"objects", WriteWorldObjects(spec)}, {"empty", WriteWorldObjects({})}};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareQuietFuzzRun(Seeds());
    SWorldHooks hooks;
    // The player stands at the same point as the queries below.
    hooks.playerPosition = [](plat::math::Vec3& p) {
        p = {1, 1, 1};
        return true;
    };
    hooks.bannerRemaining = [] { return 0.0f; };
    hooks.showBanner = [](float, const char*) {};
    GetSceneEngineHooks().world = hooks;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qzByteReader source(std::span<const uint8_t>(data, size));
    // The outcome is not looked at: the queries must cope with whatever lists the reader left,
    // even after damaged input.
    LoadWorldObjects(source);
    FindWorldAreaBoxAt({1, 1, 1});
    SCollisionQuery query;
    query.radii = {1, 1, 1};
    query.worldPosition = query.basePoint = {1, 1, 1};
    query.velocity = query.worldVelocity = {0, -1, 0};
    // The velocity has length 1, so its normalized form is the same vector; change them together.
    query.normalizedVelocity = {0, -1, 0};
    CollideWorldBoxes(query);
    PickNamedObject({0, 1, 0}, {1, 0, 1}, 1000);
    RebuildNpcQuestMarks();
    // The lists are global and would otherwise still hold this input's objects when the next one
    // is read.
    ClearWorldObjectLists();
    return 0;
}
