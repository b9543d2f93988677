// Drawing 100 characters on the record device with software skinning (the shader set below its
// level), against sampling their animations and skinning their 600 part meshes directly, in the
// same run. Target: RenderCharacters takes at most 1.3 times as long as SampleAndSkin.
//   build/bench/bench_world_characters --benchmark_min_time=1

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/texture.h"
#include "app/settings/settings.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "bench/archive/ratio_reporter.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "model/action_list.h"
#include "model/skinned_mesh.h"
#include "platform/core/clock.h"
#include "platform/core/system_info.h"
#include "platform/gfx/record/record_device.h"
#include "platform/window/display.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_display.h"
#include "tests/support/fake_system_info.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/model_file_writer.h"
#include "world/entity/character.h"
#include "world/game_render_client.h"

namespace {

using namespace velmor::test;

// With the six parts each, 100 characters give the 600 meshes skinned per pass.
constexpr int kCharacters = 100;
// Mesh and animation are both built from this count, so the bone numbers in the vertices always
// exist in the skeleton. It has to fit the uint8_t they are stored in.
constexpr int kBones = 24;
// The indices run to 699 here; they are stored as uint16_t, which is the upper limit for this
// count.
constexpr int kVerticesPerPart = 700;

// A body part: a strip of vertices over the skeleton, two influences each.
std::vector<uint8_t> PartMesh(int part) {
    MeshFileSpec spec;
    for (int b = 0; b < kBones; ++b) {
        // The offset falls by 0.1 per bone: bone 5 gets -0.5 in y.
        spec.boneOffsets.push_back(Translation16(0, static_cast<float>(-b) * 0.1f, 0));
    }
    for (int i = 0; i < kVerticesPerPart; ++i) {
        MeshVertexSpec v;
        // Numbering runs on from part to part, so the parts stack up instead of coinciding: part 0
        // covers heights 0 to 0.699, and part 1 starts at 0.7.
        const float f = static_cast<float>(i + part * kVerticesPerPart);
        v.position = {std::sin(f) * 0.3f, f * 0.001f, std::cos(f) * 0.3f};
        v.normal = {std::sin(f), 0, std::cos(f)};
        v.weights = {0.7f, 0.3f, 0.0f};
        // Neighbouring bones, wrapping at the end: vertex 25 uses bones 1 and 2, vertex 23 uses 23
        // and 0. The two non-zero weights add up to 1.
        v.bones = {static_cast<uint8_t>(i % kBones), static_cast<uint8_t>((i + 1) % kBones), 0, 0};
        v.u = 0.5f;
        v.v = 0.5f;
        spec.vertices.push_back(v);
    }
    // The triangles share no vertices. 700 vertices give 233 triangles, and vertex 699 is left
    // over; the test on i + 2 keeps the last index in range.
    for (int i = 0; i + 2 < kVerticesPerPart; i += 3) {
        spec.triangles.push_back(
            {static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 2)});
    }
    return WriteMeshFile(spec);
}

// Builds a single chain of bones with keys at frames 0, 10, 20 and 30, so most sampled times fall
// between two keys.
std::vector<uint8_t> WalkAnimation() {
    AniFileSpec spec;
    spec.endFrame = 30;
    for (int b = 0; b < kBones; ++b) {
        AniBoneSpec bone;
        // Bone 0 gets parent -1 and is the root; the others hang from the bone before.
        bone.parent = b - 1;
        for (int k = 0; k <= 30; k += 10) {
            const float a = 0.02f * static_cast<float>(k + b);
            // Sine and cosine of one angle make a quaternion of length 1, a turn about y by twice
            // that angle. Bone 5 at frame 10 has a = 0.3, so it turns by 0.6 radians.
            bone.rotationKeys.push_back({k, {0, std::sin(a), 0, std::cos(a)}});
            bone.positionKeys.push_back({k, {0, 0.1f, 0}});
        }
        spec.bones.push_back(bone);
    }
    return WriteAnimation(spec);
}

// Member order matters: the working directory guard needs the folder made before it, and the
// characters come last so that they are destroyed before the meshes, texture and animation they
// point to.
struct Scene {
    TempDir dir;
    ScopedWorkingDirectory work{dir.Path()};
    plat::FakeDisplay display;
    plat::FakeSystemInfo machine;
    plat::FakeClock clock;
    plat::gfx::FixedDeviceWindow window{1024, 768};
    plat::gfx::Ref<plat::gfx::RecordBackend> backend;
    CGameRenderClient client;  // makes the shared skinning buffer with the device
    CAniListData actions;
    C3DCMesh meshes[CCharacter::kPartCount];
    CTexture texture;
    std::vector<std::unique_ptr<CCharacter>> characters;

    Scene() {
        VelmorAsset::ArchiveWriter writer;
        writer.AddFile("Character/Human/ANI/walk.ANI", WalkAnimation());
        writer.WriteFiles(dir / "data");
        if (!MountDataArchive()) {
            throw std::runtime_error("the archive did not mount");
        }
        // Set before the device is created and the action list read, so that both run under these
        // settings.
        g_Settings.m_bBackgroundLoading = 0;
        g_Settings.VIDEO.FULLSCREEN = 0;
        g_Settings.VIDEO.CLOAK = 0;
        plat::SetDisplay(&display);
        plat::SetSystemInfo(&machine);
        plat::SetClock(&clock);
        backend = plat::gfx::Ref<plat::gfx::RecordBackend>::Adopt(plat::gfx::MakeRecordBackend());
        backend->Options().caps.vertexShaderVersion = {1, 0};  // software skinning
        // The override captures this and hands out another reference to the one backend, whose
        // capabilities were lowered just above. The scene therefore has to stay at its address
        // while a device may still be created.
        plat::gfx::SetDefaultBackendOverride(
            [this] { return plat::gfx::Ref<plat::gfx::IBackend>(backend); });
        CRenderDevice::SetDeviceWindow(&window);
        CRenderDevice::SetClient(&client);
        if (CRenderDevice::Get().Create() != 1 || !CRenderDevice::Get().m_pSharedVB) {
            throw std::runtime_error("the device did not start");
        }
        // Recording stays off for the timed draws, so they do not pile up records; DrawsEveryPart
        // switches it on for one character only.
        plat::gfx::AsRecordDevice(CRenderDevice::Get().GetDevice())->SetRecording(false);
        CRenderDevice::Get().GetDevice()->BeginScene();

        const std::vector<uint8_t> alt = WriteActionListOfOne("walk.ANI");
        qzByteReader reader(alt);
        if (!actions.Read(reader, "data/Character/Human/ANI") ||
            actions.GetAnimation(0) == nullptr) {
            throw std::runtime_error("the action list did not load");
        }
        // Six meshes are built once and shared by all the characters, so memory use does not grow
        // with their number.
        for (int p = 0; p < CCharacter::kPartCount; ++p) {
            if (!meshes[p].BuildCpuLayout(PartMesh(p))) {
                throw std::runtime_error("a part mesh did not build");
            }
        }
        for (int n = 0; n < kCharacters; ++n) {
            auto c = std::make_unique<CCharacter>();
            c->appearanceReady = 1;
            c->appearanceState = 2;
            c->actionList = &actions;
            // Places the characters in a ten by ten grid: number 37 stands at x 7, z 3.
            c->position[0] = static_cast<float>(n % 10);
            c->position[2] = static_cast<float>(n / 10);
            // Spreads the characters over times 0 to 29, inside the animation's 30 frames, so they
            // do not all sample one pose.
            c->motionTime = static_cast<float>(n % 30);
            for (int p = 0; p < CCharacter::kPartCount; ++p) {
                c->partMeshes[p] = &meshes[p];
                c->partTextures[p] = &texture;
            }
            characters.push_back(std::move(c));
        }
    }
    // The characters only borrow the meshes, texture and action list, which are members of the
    // scene. The pointers are cleared before the characters are destroyed, so that their clean-up
    // has nothing of the scene's to act on.
    ~Scene() {
        for (auto& c : characters) {
            for (int p = 0; p < CCharacter::kPartCount; ++p) {
                c->partMeshes[p] = nullptr;
                c->partTextures[p] = nullptr;
            }
            c->actionList = nullptr;
        }
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// Six part draws for one character, or the measure means nothing.
bool DrawsEveryPart(Scene& scene) {
    plat::gfx::RecordDevice* device = plat::gfx::AsRecordDevice(CRenderDevice::Get().GetDevice());
    device->SetRecording(true);
    // The mark is taken after recording starts and before the draw, so only this character's draws
    // are counted.
    const size_t mark = device->Mark();
    scene.characters[0]->Render(0);
    const size_t draws = device->Draws(mark).size();
    device->SetRecording(false);
    return draws == CCharacter::kPartCount;
}

// Checks one character first, since a render that skipped parts would look fast and pass the
// ratio. SkipWithError does not leave the function, hence the return.
void RenderCharacters(benchmark::State& state) {
    Scene& scene = TheScene();
    if (!DrawsEveryPart(scene)) {
        state.SkipWithError("a character does not draw its six parts");
        return;
    }
    for (auto _ : state) {
        for (auto& c : scene.characters) {
            c->Render(0);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}

// The least work the same picture needs: one sample per character, then its six meshes. Sample has
// to come before SkinSoftware, which takes its pose from the one animation object all the
// characters share, so the two loops cannot be split apart.
void SampleAndSkin(benchmark::State& state) {
    Scene& scene = TheScene();
    CAniData* walk = scene.actions.GetAnimation(0);
    for (auto _ : state) {
        for (auto& c : scene.characters) {
            walk->Sample(c->motionTime);
            for (int p = 0; p < CCharacter::kPartCount; ++p) {
                scene.meshes[p].SkinSoftware(walk);
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}

// UseRealTime makes the library add "/real_time" to the reported names, which is why main gives
// the reporter the names with that ending. Dropping it here means changing them there.
BENCHMARK(RenderCharacters)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SampleAndSkin)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    velmor::bench::RatioReporter reporter("RenderCharacters/real_time", "SampleAndSkin/real_time",
                                          1.3);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
