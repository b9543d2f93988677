// Arbitrary bytes as the sound section of a world file: the reader keeps only what the file
// holds, never reads past it, and the zone music, ambience and emitter updates run over whatever
// records it kept without crashing.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/sound/sound_hooks.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_output.h"
#include "app/sound/world_sounds.h"
#include "asset/asset_access.h"
#include "asset/readers.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "platform/audio/recording_sound_device.h"
#include "platform/core/clock.h"
#include "platform/core/log_line.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/still_sound_world.h"
#include "tests/support/temp_dir.h"
#include "tools/writers/world_sound_writer.h"

namespace {

velmor::test::FuzzSeeds Seeds() {
    using velmor::test::WorldSoundSection;
    WorldSoundSection full;
    // A music name of 300 letters next to a short one exercises the reader's handling of long
    // names.
    full.musicNames = {"field.wav", std::string(300, 'm')};
    full.sampleNames = {"1.wav", "2.wav"};
    full.areas.push_back({{-10, -10, -10}, {10, 10, 10}, 0.5f, 0, 1});
    full.boxes.push_back({{-5, -5, -5}, {5, 5, 5}, {0, 1, 7, 1, 0}});
    full.emitters.push_back({1, {1, 2, 3}, 4});
    return {{"empty", velmor::test::WriteWorldSounds(WorldSoundSection{})},
            {"full", velmor::test::WriteWorldSounds(full)}};
}

// Globals in one file are destroyed in reverse order, so the sound manager goes before the clock
// and the temporary folder it may still use. Keep it declared after them.
std::unique_ptr<velmor::test::TempDir> g_dir;
plat::FakeClock g_clock;
std::unique_ptr<CSoundManager> g_sound;
std::string g_worldPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::PrepareQuietFuzzRun(Seeds());
    g_dir = std::make_unique<velmor::test::TempDir>();
    const std::filesystem::path root = g_dir->Path();
    // The folders have to exist before the mount below looks for them.
    std::filesystem::create_directories(root / "data" / "world");
    // The mount looks for "data" in the working folder; libFuzzer needs its own back afterwards.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(root);
    g_worldPath = (root / "data" / "world" / "fuzz.wld").string();
    std::fclose(std::fopen(g_worldPath.c_str(), "wb"));
    // A failed mount ends the run at once, as every later input would otherwise be tested without
    // its data.
    if (!MountDataArchive(false)) {
        std::fprintf(stderr, "mount failed: %s\n", GetMountError().c_str());
        std::abort();
    }
    std::filesystem::current_path(previous);
    // Clock, hooks and device factory are in place before the manager is created and initialised,
    // so Init works with the recording device instead of real sound hardware.
    plat::SetClock(&g_clock);
    GetSoundHooks() = velmor::test::StillSoundWorld();
    SetSoundDeviceFactory([] { return std::make_shared<plat::RecordingSoundDevice>(); });
    g_sound = std::make_unique<CSoundManager>();
    if (!g_sound->Init()) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qzByteReader file(std::span<const uint8_t>(data, size));
    // The manager is shared by all inputs, while the records belong to this object and start empty
    // each time.
    CWorldSounds sounds(*g_sound);
    sounds.ReadWorldSounds(file);
    // The limit must hold for every box that was kept, even when the section broke off early.
    for (const auto& box : sounds.GetBoxes()) {
        if (box.count > CWorldSounds::kBoxIndexLimit) {
            std::abort();
        }
    }
    // Both points lie inside the seed's area (-10 to 10) and box (-5 to 5). The second round runs
    // with the state the first one left, as when a listener moves.
    for (const plat::SoundVector& at : {plat::SoundVector{0, 0, 0}, plat::SoundVector{3, 1, -2}}) {
        sounds.UpdateZoneBgm(at);
        // One more than the period, so that the wait for the next random sound is over in each
        // round.
        sounds.UpdateRandomAmbience(CWorldSounds::kRandomPeriodMs + 1, at);
        sounds.UpdateSoundEmitters(at);
    }
    sounds.ClearWorldSounds();
    return 0;
}
