// The demo's practice zone on the record device: loading it (the world file with its terrain
// and sky names, the field's light and alpha maps and detail textures, the environment, the map
// dome, the portal effect, and the two monster models with their meshes, textures and nine
// motions each) through the archive, against reading the same files' bytes from the archive.
// Target: LoadZone takes at most 2 times as long as ReadZoneFiles in the same run.
//
// The baseline opens and reads exactly the files one load reads (the monster list is read once
// at start-up, not per load), each into a buffer of its own kept across rounds.
//
// Then a world frame in the zone with 300 characters (each with the six parts of a skinned box,
// built in the layout the part lists give body parts on this device, and a still pose) and 100
// monsters (the zone's two models), all in view, rendered by the world manager on the record
// device, against submitting the same draw calls to the device directly: recorded from one such
// frame and replayed as they were made, each with its vertex format, its textures' stages bound,
// and its vertices and indices in buffers of the same kind (vertex and index buffers for the draws
// from buffers, user memory for the others). Target: RenderWorldFrame takes at most 2 times as long
// as SubmitSameDraws. The record device keeps no record while measured. The recorded frame's
// digest (each draw with the state it was made in) is printed, so a faster frame can be shown
// to draw the same.
//   build/bench/bench_world_zone --benchmark_min_time=1

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/render/render_device.h"
#include "app/render/texture.h"
#include "app/render/vertex_shader.h"
#include "app/settings/settings.h"
#include "asset/asset_access.h"
#include "asset/asset_hooks.h"
#include "asset/readers.h"
#include "bench/archive/ratio_reporter.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "effect/effect_list.h"
#include "model/action_list.h"
#include "model/monster_data.h"
#include "model/monster_model.h"
#include "model/skinned_mesh.h"
#include "platform/core/clock.h"
#include "platform/core/system_info.h"
#include "platform/gfx/record/record_device.h"
#include "platform/window/display.h"
#include "scene/core/scene_texture.h"
#include "scene/render/render_context.h"
#include "tables/tables_hooks.h"
#include "tests/support/drawn_state.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_display.h"
#include "tests/support/fake_system_info.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/writers/model_file_writer.h"
#include "world/entity/character.h"
#include "world/entity/monster.h"
#include "world/game_render_client.h"
#include "world/world_mgr.h"

namespace {

using namespace velmor::test;

// The archive files the zone's load reads: the zone's own world and everything below the
// field, detail, environment and monster folders but the monster list, the map dome and the sky
// names, the portal.
bool ReadByTheZone(const std::string& path) {
    using namespace velmor::demo;
    const std::string zone = "world/" + std::to_string(kDemoZone) + ".wld";
    if (path == "Monster/Monster.MON") {
        return false;
    }
    for (const char* prefix : {"world/Field/", "Terrain/detail/", "world/env/", "Monster/"}) {
        if (path.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return path == zone || path == "sky/DV_" + std::to_string(kDemoZone) + ".tga" ||
           path == "sky/sky.bmp" || path == "sky/clouds01.tga" || path == "sky/clouds02.tga" ||
           path == std::string("Effect/") + kDemoPortalEffect;
}

struct Zone {
    TempDir dir;
    ScopedWorkingDirectory work{dir.Path()};
    plat::FakeDisplay display;
    plat::FakeSystemInfo machine;
    plat::FakeClock clock;
    plat::gfx::FixedDeviceWindow window{1024, 768};
    plat::gfx::Ref<plat::gfx::RecordBackend> backend;
    CGameRenderClient client;
    std::vector<std::string> paths;  // as the program names them
    CMonsterData monsters{0};

    Zone() {
        const velmor::demo::DemoData data = velmor::demo::BuildDemoData();
        velmor::demo::WriteDemoData(data, dir.Path());
        for (const velmor::demo::DemoFile& file : data.archiveFiles) {
            if (ReadByTheZone(file.path)) {
                paths.push_back("data/" + file.path);
            }
        }
        // The scene engine reads through the archive that the mount hands it.
        GetAssetHooks().sceneAssetContainer = &SetSceneAssetContainer;
        if (!MountDataArchive()) {
            throw std::runtime_error("the archive did not mount");
        }
        g_Settings.m_bBackgroundLoading = 0;
        g_Settings.VIDEO.FULLSCREEN = 0;
        g_Settings.ADVANCED.MAPEFFECTS = 1;
        g_Settings.ADVANCED.EFFECTS = 1;
        plat::SetDisplay(&display);
        plat::SetSystemInfo(&machine);
        plat::SetClock(&clock);
        backend = plat::gfx::Ref<plat::gfx::RecordBackend>::Adopt(plat::gfx::MakeRecordBackend());
        plat::gfx::SetDefaultBackendOverride(
            [this] { return plat::gfx::Ref<plat::gfx::IBackend>(backend); });
        CRenderDevice::SetDeviceWindow(&window);
        CRenderDevice::SetClient(&client);
        if (CRenderDevice::Get().Create() != 1) {
            throw std::runtime_error("the device did not start");
        }
        plat::gfx::AsRecordDevice(CRenderDevice::Get().GetDevice())->SetRecording(false);
        CRenderDevice::Get().GetDevice()->BeginScene();
        SRenderContext::Get()->SetDevice(CRenderDevice::Get().GetDevice());
        GetTablesHooks().LoadEffectData = [](CEffectData& effect) {
            return LoadEffectFile(effect);
        };
        // The start scene loads the weather's row before the world's set-up.
        if (EffectList[7].LoadFile("Weather.EFT", "data/Effect") != 1 || !g_WorldMgr.Init()) {
            throw std::runtime_error("the world's set-up failed");
        }
        if (!monsters.Load("data/Monster", "Monster.MON")) {
            throw std::runtime_error("the monster list did not load");
        }
    }
};

Zone& TheZone() {
    static Zone zone;
    return zone;
}

constexpr int kCharacters = 300;
constexpr int kMonsters = 100;

// The zone loaded once, with its crowd in the meadow, and one frame's draws recorded.
struct Crowd {
    CAniListData actions;
    C3DCMesh body;
    CTexture texture;
    std::vector<plat::gfx::RecordedDraw> draws;
    struct Replay {
        const plat::gfx::RecordedDraw* draw;
        plat::gfx::Ref<plat::gfx::IVertexBuffer> vertices;  // null for a user-memory draw
        plat::gfx::Ref<plat::gfx::IIndexBuffer> indices;
        plat::gfx::IVertexDeclaration* declaration;  // null for a draw with an FVF
    };
    std::vector<Replay> replays;
    plat::gfx::Ref<plat::gfx::ITexture> bound;  // stands in for each draw's textures
    bool ready = false;

    Crowd() {
        Zone& zone = TheZone();
        (void)zone;
        g_WorldMgr.ClearWorld(true);
        if (!g_WorldMgr.ChangeMap(velmor::demo::kDemoZone) ||
            !MonsterModelList().Load("data/Monster", "Monster.MON")) {
            return;
        }
        std::vector<uint8_t> mesh;
        CAssetFile file;
        if (!file.Open("data/Monster/3DC/beetle.3DC")) {
            return;
        }
        mesh.resize(static_cast<size_t>(file.BytesLeft()));
        file.Read(mesh.data(), static_cast<uint32_t>(mesh.size()));
        // As the part lists build body parts: in the shader layout when the device's shader
        // set can skin (the record device's can), else on the CPU.
        if (!(SkinningShadersUsable() ? body.BuildShaderLayout(mesh) : body.BuildCpuLayout(mesh))) {
            return;
        }
        // A list of one motion: the beetle's idle.
        const std::vector<uint8_t> list = WriteActionListOfOne("beetle_idle.ANI");
        qzByteReader reader(list);
        if (!actions.Read(reader, "data/Monster/ANI") || actions.GetAnimation(0) == nullptr) {
            return;
        }
        for (int i = 0; i < kMonsters; ++i) {
            auto m = std::make_unique<CMonster>();
            m->objectId = 50000u + static_cast<uint32_t>(i);
            m->SetModelByIndex(0, i % 2);
            m->position = {80.0f + static_cast<float>(i % 10) * 4.0f, 0.0f,
                           120.0f + static_cast<float>(i / 10) * 4.0f};
            m->inView = 1;
            g_WorldMgr.AddMonster(std::move(m));
        }
        for (int i = 0; i < kCharacters; ++i) {
            auto c = std::make_unique<CCharacter>();
            c->objectId = 60000u + static_cast<uint32_t>(i);
            c->visible = 1;
            c->appearanceReady = 1;
            c->appearanceState = 2;
            c->actionList = &actions;
            c->position[0] = 70.0f + static_cast<float>(i % 20) * 3.0f;
            c->position[1] = 0.9f;
            c->position[2] = 60.0f + static_cast<float>(i / 20) * 3.0f;
            c->motionTime = static_cast<float>(i % 30);
            for (int p = 0; p < CCharacter::kPartCount; ++p) {
                c->partMeshes[p] = &body;
                c->partTextures[p] = &texture;
            }
            g_WorldMgr.AddCharacter(std::move(c));
        }
        plat::gfx::RecordDevice* device = Device();
        device->SetRecording(true);
        const size_t mark = device->Mark();
        g_WorldMgr.Render();
        draws = device->Draws(mark);
        // What the frame drew, each draw with its state: a change to the frame must keep it.
        std::fprintf(
            stderr, "crowd frame: %zu draws, digest %016llx\n", draws.size(),
            static_cast<unsigned long long>(LinesDigest(DrawsWithState(device->Events(mark)))));
        device->SetRecording(false);
        ready = !draws.empty() && MakeReplays(*device);
    }

    // The draws as they were made: those from buffers read buffers holding the same bytes.
    bool MakeReplays(plat::gfx::IDevice& device) {
        using namespace plat::gfx;
        bound = device.CreateTexture(1, 1, 1, 0, Format::A8R8G8B8, Pool::Managed);
        for (const RecordedDraw& d : draws) {
            Replay r{&d, nullptr, nullptr, nullptr};
            if (d.fvf == 0) {
                // The skinned and static layouts of the shader set are the declarations here.
                const CVertexShader* set = CRenderDevice::Get().m_pShaderSet;
                for (IVertexDeclaration* known :
                     {set ? set->m_pSkinnedDeclaration.Get() : nullptr,
                      set ? set->m_pStaticDeclaration.Get() : nullptr}) {
                    if (known != nullptr && known->Id() == d.declaration) {
                        r.declaration = known;
                    }
                }
                if (r.declaration == nullptr) {
                    return false;
                }
            }
            if (!d.userMemory) {
                r.vertices = device.CreateVertexBuffer(static_cast<uint32_t>(d.vertices.size()), 0,
                                                       d.fvf, Pool::Managed);
                if (!r.vertices || !Fill(*r.vertices, d.vertices.data(), d.vertices.size())) {
                    return false;
                }
                if (d.indexed) {
                    const auto bytes = static_cast<uint32_t>(d.indices.size() * 4);
                    r.indices = device.CreateIndexBuffer(bytes, 0, Format::Index32, Pool::Managed);
                    if (!r.indices || !Fill(*r.indices, d.indices.data(), bytes)) {
                        return false;
                    }
                }
            }
            replays.push_back(std::move(r));
        }
        return static_cast<bool>(bound);
    }

    template <typename Buffer>
    static bool Fill(Buffer& buffer, const void* bytes, size_t size) {
        void* data = nullptr;
        if (buffer.Lock(0, 0, &data, 0) != plat::gfx::Result::Ok) {
            return false;
        }
        std::memcpy(data, bytes, size);
        return buffer.Unlock() == plat::gfx::Result::Ok;
    }
    ~Crowd() {
        for (auto& [id, c] : g_WorldMgr.characters.Items()) {
            for (int p = 0; p < CCharacter::kPartCount; ++p) {
                c->partMeshes[p] = nullptr;
                c->partTextures[p] = nullptr;
            }
            c->actionList = nullptr;
        }
    }

    static plat::gfx::RecordDevice* Device() {
        return plat::gfx::AsRecordDevice(CRenderDevice::Get().GetDevice());
    }
};

Crowd& TheCrowd() {
    static Crowd crowd;
    return crowd;
}

void RenderWorldFrame(benchmark::State& state) {
    Crowd& crowd = TheCrowd();
    if (!crowd.ready) {
        state.SkipWithError("the crowd's frame drew nothing");
        return;
    }
    for (auto _ : state) {
        g_WorldMgr.Render();
        benchmark::ClobberMemory();
    }
    state.counters["draws"] = static_cast<double>(crowd.draws.size());
}

void SubmitSameDraws(benchmark::State& state) {
    Crowd& crowd = TheCrowd();
    if (!crowd.ready) {
        state.SkipWithError("the crowd's frame drew nothing");
        return;
    }
    plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    for (auto _ : state) {
        for (const Crowd::Replay& r : crowd.replays) {
            const plat::gfx::RecordedDraw& d = *r.draw;
            if (r.declaration != nullptr) {
                device->SetVertexDeclaration(r.declaration);
            } else {
                device->SetFVF(d.fvf);
            }
            for (uint32_t stage = 0; stage < plat::gfx::kMaxTextureStages; ++stage) {
                if (d.textures[stage] != 0) {
                    device->SetTexture(stage, crowd.bound.Get());
                }
            }
            if (r.vertices) {
                device->SetStreamSource(0, r.vertices.Get(), 0, d.stride);
                if (r.indices) {
                    device->SetIndices(r.indices.Get());
                    device->DrawIndexedPrimitive(d.type, 0, 0, d.vertexCount, 0, d.primCount);
                } else {
                    device->DrawPrimitive(d.type, 0, d.primCount);
                }
            } else if (d.indexed) {
                device->DrawIndexedPrimitiveUP(d.type, 0, d.vertexCount, d.primCount,
                                               d.indices.data(), plat::gfx::Format::Index32,
                                               d.vertices.data(), d.stride);
            } else {
                device->DrawPrimitiveUP(d.type, d.primCount, d.vertices.data(), d.stride);
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["draws"] = static_cast<double>(crowd.draws.size());
}

void LoadZone(benchmark::State& state) {
    Zone& zone = TheZone();
    for (auto _ : state) {
        g_WorldMgr.ClearWorld(true);
        if (!g_WorldMgr.ChangeMap(velmor::demo::kDemoZone) || g_WorldMgr.isDungeon != 0) {
            state.SkipWithError("the zone did not load as a field");
            return;
        }
        for (int index : {0, 1}) {
            CMonsterModel* model = zone.monsters.GetModel(index);
            if (model == nullptr || !LoadMonsterModel(*model)) {
                state.SkipWithError("a monster model did not load");
                return;
            }
            // Acquired and released: the next round loads it again.
            model->Acquire();
            model->Release();
        }
        benchmark::ClobberMemory();
    }
    state.counters["files"] = static_cast<double>(zone.paths.size());
}

void ReadZoneFiles(benchmark::State& state) {
    Zone& zone = TheZone();
    // Sized once: a round costs the opens and the reads, not the clearing of new buffers.
    std::vector<std::vector<uint8_t>> buffers(zone.paths.size());
    for (auto _ : state) {
        for (size_t i = 0; i < zone.paths.size(); ++i) {
            CAssetFile file;
            if (!file.Open(zone.paths[i])) {
                state.SkipWithError(("missing " + zone.paths[i]).c_str());
                return;
            }
            std::vector<uint8_t>& buffer = buffers[i];
            buffer.resize(static_cast<size_t>(file.BytesLeft()));
            file.Read(buffer.data(), static_cast<uint32_t>(buffer.size()));
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.counters["files"] = static_cast<double>(zone.paths.size());
}

BENCHMARK(LoadZone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadZoneFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RenderWorldFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SubmitSameDraws)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The load's ratio by default; --frame compares the frame with its draws instead.
    bool frame = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--frame") {
            frame = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    velmor::bench::RatioReporter reporter(
        frame ? "RenderWorldFrame/real_time" : "LoadZone/real_time",
        frame ? "SubmitSameDraws/real_time" : "ReadZoneFiles/real_time", 2.0);
    int count = static_cast<int>(args.size());
    return velmor::bench::RunWithRatio(count, args.data(), reporter);
}
