// The buff bar's drawing on the record device with recording off: ten buff icons, each with a
// status pop-up on its way to the icon, and the mouse over one icon so its tooltip shows; per
// frame, as the window manager draws it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/render/cursor.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "platform/core/clock.h"
#include "platform/gfx/font_face.h"
#include "state/game_data.h"
#include "tests/support/fake_font.h"
#include "tests/support/game_state_builder.h"
#include "tests/support/headless_render_device.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/image_writer.h"
#include "ui/framework/window/window_manager.h"

namespace {

// Sets the number of skill rows, set skills and pop-ups alike. The three loops in World use the
// same ids, 1 to 10, so a buff finds its skill row under its own key.
constexpr int kBuffs = 10;

// The constructor builds things in order of need: font and device, archive, skill rows, window
// manager, then the buffs. Members are destroyed in reverse, so the manager goes first, then the
// working directory guard, and the folder itself last.
struct World : velmor::test::HeadlessRenderDevice {
    velmor::test::TempDir dir;
    std::unique_ptr<velmor::test::ScopedWorkingDirectory> work;
    std::unique_ptr<CWindowManager> manager;

    World() {
        plat::gfx::InstallFakeFont(plat::gfx::FakeFontMetrics{7, 3, 12});
        if (!Start()) {
            std::fprintf(stderr, "the record device did not start\n");
            std::exit(1);
        }
        VelmorAsset::ArchiveWriter writer;
        const auto solid = [](int w, int h) {
            // ~0u sets all 32 bits, which makes the images one uniform colour; only their sizes
            // differ.
            return velmor::test::WriteTga(w, h, velmor::test::SolidTexels(w, h, ~0u));
        };
        for (const char* name : {"interface/Common/tipbox.tga", "interface/Common/tipbox2.tga",
                                 "interface/Common/tipbox3.tga"}) {
            writer.AddFile(name, solid(32, 32));
        }
        writer.AddFile("interface/icon/icon_skill.tga", solid(512, 512));
        writer.AddFile("interface/icon/Icon_Debuff.tga", solid(512, 128));
        writer.WriteFiles(dir.Path() + "/data");
        // MountDataArchive takes no path, so the process has to be in the folder that holds "data"
        // before the mount.
        work = std::make_unique<velmor::test::ScopedWorkingDirectory>(dir.Path());
        if (!MountDataArchive()) {
            std::fprintf(stderr, "mount failed: %s\n", GetMountError().c_str());
            std::exit(1);
        }
        std::vector<velmor::test::NamedRow> rows;
        for (int id = 1; id <= kBuffs; ++id) {
            // Id and level 1 match the entries made below: buff 7 refers to skill 7 at level 1.
            rows.push_back({{"id", id}, {"skilllevel", 1}, {"typeshow", 0}});
        }
        velmor::test::GameStateBuilder(g_GameData).SkillRows(rows);
        manager = std::make_unique<CWindowManager>();
        for (uint32_t key = 1; key <= kBuffs; ++key) {
            g_GameData.m_SetSkills.Set(
                key, new SETSKILL_DATA{key, static_cast<uint16_t>(key), 1, 600000, 0, 600000});
            // One pop-up per buff, filed under the buff's key. Start and current position are
            // equal, so it begins at 400, 300. The remainder by 16 changes nothing for keys 1 to
            // 10; it would wrap from key 16 on.
            BUFF_ICON_POP pop;
            pop.active = 1;
            pop.startX = pop.x = 400.0f;
            pop.startY = pop.y = 300.0f;
            pop.iconKind = static_cast<int32_t>(key % 16);
            g_GameData.m_BuffIconPops[static_cast<uint16_t>(key)].push_back(pop);
        }
        // Called once the ten skills are in place, and before timing, so that the loop draws icons
        // that already exist.
        manager->RebuildBuffIcons();
        // Over the first icon.
        g_Cursor.m_nX = g_nScreenWidth - 300 + 10;
        g_Cursor.m_nY = 70;
    }
};

World& TheWorld() {
    static World world;
    return world;
}

// The world is fetched before the loop, which keeps its set-up out of the time. Resetting the
// pop-ups is inside the timed part, but it only writes three fields for each of ten entries. The
// clock is read once per frame, so all of them share one start tick.
void BM_TenBuffsWithPopUps(benchmark::State& state) {
    World& world = TheWorld();
    for (auto _ : state) {
        // Every pop-up starts over, so each frame draws its growing icon and its small one.
        const uint32_t now = plat::Milliseconds();
        for (auto& [skill, pops] : g_GameData.m_BuffIconPops) {
            for (BUFF_ICON_POP& pop : pops) {
                pop.active = 1;
                pop.phase = 0;
                pop.startTick = now;
            }
        }
        world.manager->DrawBuffIcons();
    }
    // Reported beside the time so that a reader can see how many icons the manager held; a figure
    // other than 10 means the time describes a different load.
    state.counters["icons"] = static_cast<double>(world.manager->m_BuffIcons.size());
}
BENCHMARK(BM_TenBuffsWithPopUps);

}  // namespace

// There is no baseline here to hold the time against, so the library's own main is enough.
BENCHMARK_MAIN();
