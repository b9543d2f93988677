// Feeds arbitrary bytes to the scene entity readers: the first byte picks the static model, the
// vertex-animated model, the motion script or one of the world-file entity sections, the rest
// is the file. Models are read onto a recording device.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/log_line.h"
#include "platform/gfx/record/record_device.h"
#include "scene/entity/animate_manager.h"
#include "scene/entity/door_manager.h"
#include "scene/entity/ent_animate.h"
#include "scene/entity/entity_manager.h"
#include "scene/entity/entity_quadtree.h"
#include "scene/entity/section_reader.h"
#include "scene/entity/static_model.h"
#include "scene/entity/vertex_ani.h"
#include "scene/render/render_context.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/record_device.h"
#include "tools/writers/entity_file_writer.h"

namespace {

using namespace velmor::test;
using namespace plat::gfx;

// Takes the bytes by value and puts the tag in front. The tag must match a case of the switch in
// LLVMFuzzerTestOneInput, where 6 is served by the default branch.
std::vector<uint8_t> Tagged(uint8_t tag, std::vector<uint8_t> bytes) {
    bytes.insert(bytes.begin(), tag);
    return bytes;
}

FuzzSeeds Seeds() {
    ModelPartSpec part;
    for (const Float3& p : std::vector<Float3>{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}) {
        part.vertices.push_back({p});
    }
    // The four corners make a unit square out of two triangles that share the edge from 0 to 2.
    part.indices = {0, 1, 2, 0, 2, 3};
    part.texture = "wall.tga";
    StaticModelSpec model;
    model.parts.push_back(part);
    model.collision = CollisionSpec{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, {}};
    VaniModelSpec vani;
    vani.frameCount = 2;
    ModelPartSpec twoFrames = part;
    // A vertex-animated part holds the vertices of all its frames one after another, so two frames
    // of four corners give eight vertices while the indices stay those of one frame.
    twoFrames.vertices.insert(twoFrames.vertices.end(), part.vertices.begin(), part.vertices.end());
    vani.parts.push_back(twoFrames);
    DoorSpec door;
    door.placement.modelIndex = -1;
    return {
        {"static", Tagged(0, WriteStaticModel(model))},
        {"vani", Tagged(1, WriteVaniModel(vani))},
        {"mani", Tagged(2, WriteMani({}))},
        {"section", Tagged(3, WriteEntitySection({}, {{-1, {1, 2, 3}}, {0, {4, 5, 6}}}))},
        {"animate", Tagged(4, WriteAnimateSection({}, {{0, 0, {1, 2, 3}}}))},
        {"doors", Tagged(5, WriteDoorSection({}, {door}, {{door, door}}))},
        {"ladders", Tagged(6, WriteEntitySection({}, {{-1, {1, 2, 3}}}))},
    };
}

// Declared before the device that is made on it, so that it is also destroyed after it.
FixedDeviceWindow g_Window{64, 64};
// Holds the reference for the whole run, since the render context is handed the bare pointer.
Ref<IDevice> g_Device;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareQuietFuzzRun(Seeds());
    // The device has to be in the render context before the first model is read, and one device
    // then serves all inputs.
    g_Device = MakeRecordDevice(g_Window, true);
    SRenderContext::Get()->SetDevice(g_Device.Get());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // The reader starts after the tag; an input of one byte gives it an empty file.
    qzByteReader source(std::span<const uint8_t>(data + 1, size - 1));
    // The remainder lets every byte value reach a reader: 9 gives 2, the motion script, and the
    // seed tags 0 to 6 stand for themselves.
    switch (data[0] % 7) {
        case 0: {
            SStaticModel model;
            if (model.Read(source)) {
                model.ApplyCollisionMode(1);
            }
            // Runs after a failed read as well, to release whatever was read before the failure.
            model.Free();
            break;
        }
        case 1: {
            SVertexAniModel model;
            if (model.Read(source)) {
                model.ApplyCollisionMode(1);
                // The entity points at the model, so it lives only inside this block and is gone
                // before the model is freed.
                SEntAnimation e;
                e.model = &model;
                e.UpdateBounds();
                e.Update(1000);
            }
            model.Free();
            break;
        }
        case 2: {
            SMeshAniParams params;
            if (params.Read(source)) {
                // Declared inside the block, after params, so the parameters it is attached to
                // outlive it. Four updates of 100 advance it by 400 in all.
                SEntAnimate e;
                e.Attach(&params);
                for (int i = 0; i < 4; ++i) {
                    e.Update(100);
                }
            }
            break;
        }
        case 3: {
            // The manager keeps a pointer to the tree. The tree is therefore configured before the
            // load, cleared after the manager and, being declared first, destroyed last.
            SEntityQuadTree tree;
            tree.Configure(1024);
            SEntStaticManager manager;
            manager.quadtree = &tree;
            manager.Load("data/entity/building", source);
            manager.Clear();
            tree.Clear();
            break;
        }
        case 4: {
            SEntAnimateManager manager;
            // The result is not looked at: clearing has to work after a full load and a broken one
            // alike.
            manager.Load(source);
            manager.Clear();
            break;
        }
        case 5: {
            SEntDoorManager manager;
            manager.Load(source);
            manager.Clear();
            break;
        }
        default: {
            SEntSadariManager manager;
            manager.Load(source);
            // The lookup runs over whatever was loaded, including nothing at all.
            manager.FindLadderAt(0, 0, 0);
            manager.Clear();
            break;
        }
    }
    // The device is shared by all inputs, so its recorded events would pile up over the run if
    // they were not dropped here.
    if (RecordDevice* device = AsRecordDevice(g_Device.Get())) {
        device->ClearEvents();
    }
    return 0;
}
