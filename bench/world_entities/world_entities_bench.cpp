// 300 monsters drawn on the record device with software skinning, against sampling and skinning
// the same models directly, in the same run; drawing should take at most 1.3 times as long.
//   build/bench/bench_world_entities --benchmark_min_time=1

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/render/frame_time.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "bench/archive/ratio_reporter.h"
#include "model/animation.h"
#include "model/monster_data.h"
#include "model/skinned_mesh.h"
#include "tests/support/headless_render_device.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/model_file_writer.h"
#include "tools/writers/monster_list_writer.h"
#include "world/entity/monster.h"

namespace {

using namespace velmor::test;

constexpr int kMonsters = 300;
// Must stay a multiple of three, since the triangles take the vertices in threes, and within the
// uint16_t range of the indices; 600 gives 200 triangles and 30 vertices to each bone.
constexpr int kVertices = 600;
constexpr int kBones = 20;

std::vector<uint8_t> Body() {
    MeshFileSpec spec;
    for (int b = 0; b < kBones; ++b) {
        spec.boneOffsets.push_back(Translation16(0, static_cast<float>(-b) * 0.1f, 0));
    }
    for (int i = 0; i < kVertices; ++i) {
        MeshVertexSpec v;
        const float f = static_cast<float>(i);
        v.position = {std::sin(f) * 0.5f, f / kVertices * 2.0f, std::cos(f) * 0.5f};
        v.normal = {std::sin(f), 0, std::cos(f)};
        v.weights = {0.6f, 0.3f, 0.1f};
        // Splits the vertices into equal runs by bone: 0 to 29 get bone 0, and 599 gets 599 * 20 /
        // 600 = 19. The next two bones wrap round, so bone 19 blends with 0 and 1 and no index
        // leaves the skeleton.
        const auto b = static_cast<uint8_t>(i * kBones / kVertices);
        v.bones = {b, static_cast<uint8_t>((b + 1) % kBones),
                   static_cast<uint8_t>((b + 2) % kBones), 0};
        v.u = 0.5f;
        v.v = 0.5f;
        spec.vertices.push_back(v);
    }
    for (int i = 0; i + 2 < kVertices; i += 3) {
        spec.triangles.push_back(
            {static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 2)});
    }
    return WriteMeshFile(spec);
}

std::vector<uint8_t> Walk() {
    AniFileSpec spec;
    spec.endFrame = 30;
    for (int b = 0; b < kBones; ++b) {
        AniBoneSpec bone;
        // One chain: bone 0 gets parent -1, the root, and each later bone hangs from the one
        // before it.
        bone.parent = b - 1;
        bone.rotationKeys = {{0, {0, 0, 0, 1}}, {30, {0, 0.2f, 0, 0.98f}}};
        bone.positionKeys = {{0, {0, 0.1f, 0}}, {30, {0.05f, 0.1f, 0}}};
        spec.bones.push_back(bone);
    }
    return WriteAnimation(spec);
}

// Member order matters: the working directory needs the temporary folder's path, and destruction
// in reverse frees the monsters while the device still exists.
struct Scene {
    HeadlessRenderDevice device;
    TempDir dir;
    ScopedWorkingDirectory work{dir.Path()};
    std::vector<std::unique_ptr<CMonster>> monsters;

    Scene() {
        device.Start();
        g_Settings.m_bBackgroundLoading = 0;
        g_Settings.ADVANCED.EFFECTS = 0;
        VelmorAsset::ArchiveWriter writer;
        writer.AddFile("Monster/3DC/body.3DC", Body());
        // The 64 bytes are 4 x 4 pixels of 4 bytes each.
        writer.AddFile("Monster/DDS/body.DDS",
                       WriteDds(DdsKind::A8R8G8B8, 4, 4, {std::vector<uint8_t>(64, 0x80)}));
        writer.AddFile("Monster/ANI/walk.ANI", Walk());
        MonsterRecordSpec record;
        record.name = "walker";
        record.parts = {{"body.3DC", "body.DDS"}};
        // The same motion fills every slot, so the idle motion that SampleAndSkin asks for is this
        // one.
        record.animations.fill("walk.ANI");
        MonsterListSpec list;
        list.records = {record};
        writer.AddFile("Monster/Monster.MON", WriteMonsterList(list));
        writer.WriteFiles(dir / "data");
        // The relative path resolves inside the temporary folder. On failure the monster list
        // stays empty, which both benchmarks check before they time anything.
        if (!MountDataArchive() || !MonsterModelList().Load("data/Monster", "Monster.MON")) {
            return;
        }
        for (int i = 0; i < kMonsters; ++i) {
            auto m = std::make_unique<CMonster>();
            m->SetModelByIndex(0, 0);
            // Rows of 20 monsters, with the start frames spread over 0 to 29, inside the motion's
            // 30: monster 45 stands at (5, 0, 2) on frame 15.
            m->position = {static_cast<float>(i % 20), 0.0f, static_cast<float>(i / 20)};
            m->frame = static_cast<float>(i % 30);
            monsters.push_back(std::move(m));
        }
        g_fFrameElapsedTime = 0.016f;
    }
};

// Built on the first call and shared by both benchmarks, so the set-up falls outside the timed
// loops.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

void DrawMonsters(benchmark::State& state) {
    Scene& scene = TheScene();
    if (scene.monsters.empty() || !scene.monsters[0]->ModelLoaded()) {
        state.SkipWithError("the model did not load");
        return;
    }
    for (auto _ : state) {
        for (auto& m : scene.monsters) {
            m->Render(0);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMonsters);
}

void SampleAndSkin(benchmark::State& state) {
    Scene& scene = TheScene();
    if (scene.monsters.empty() || !scene.monsters[0]->ModelLoaded()) {
        state.SkipWithError("the model did not load");
        return;
    }
    // Every monster was given model 0 and its record has a single part, so one motion and one mesh
    // serve for all 300.
    CMonsterModel* model = scene.monsters[0]->model;
    CAniData* animation = model->GetAnimation(kMonsterIdle);
    C3DCMesh* mesh = model->m_pMeshes[0].get();
    for (auto _ : state) {
        for (auto& m : scene.monsters) {
            // The skinning call gets no frame of its own, so each monster's sample must come just
            // before it.
            animation->Sample(m->frame);
            mesh->SkinSoftware(animation);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMonsters);
}

BENCHMARK(DrawMonsters)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SampleAndSkin)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // UseRealTime adds the /real_time suffix to the registered names; renaming a benchmark means
    // changing its name here too.
    velmor::bench::RatioReporter reporter("DrawMonsters/real_time", "SampleAndSkin/real_time", 1.3);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
