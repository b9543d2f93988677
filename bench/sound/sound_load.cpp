// Loading a 10 MB WAV into 5 duplicate buffers on the OpenAL device against reading its data
// bytes five times through CAssetFile, in the same run. Loading should take at most 1.5 times
// as long: filling the buffers must cost little beside the reads. Run with ALSOFT_DRIVERS=null
// where there is no sound card.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "app/sound/sound_output.h"
#include "app/sound/sound_sample_set.h"
#include "asset/asset_access.h"
#include "asset/readers.h"
#include "bench/archive/ratio_reporter.h"
#include "bench/sound/wav_archive.h"
#include "platform/audio/openal_sound_device.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"

namespace {

constexpr uint32_t kDataBytes = 10 * 1024 * 1024;
constexpr int kBuffers = 5;

struct Assets {
    velmor::test::TempDir dir;
    velmor::test::ScopedWorkingDirectory work{dir.Path()};
    uint32_t dataStart = 0;
};

// The archive with data/sound/big.wav, mounted once for the run.
Assets& TheAssets() {
    static Assets assets;
    static const bool mounted = [] {
        assets.dataStart = 44;
        if (!velmor::bench::MountWavArchive(assets.dir, "sound/big.wav", kDataBytes)) {
            return false;
        }
        std::string error;
        SetSoundDevice(plat::CreateOpenALSoundDevice(&error));
        if (!GetSoundDevice()) {
            std::fprintf(stderr, "no sound device: %s\n", error.c_str());
            return false;
        }
        // The steady state of a game that drops idle sets and loads them again: one load
        // before the clock runs leaves its memory to the next.
        CSoundSampleSet warm;
        warm.LoadDuplicates("big.wav", "data/sound", kBuffers, true);
        return true;
    }();
    (void)mounted;
    return assets;
}

void BM_ReadDataFiveTimes(benchmark::State& state) {
    const Assets& assets = TheAssets();
    std::vector<uint8_t> buffer(kDataBytes);
    for (auto _ : state) {
        for (int i = 0; i < kBuffers; ++i) {
            CAssetFile file;
            if (!file.Open("data/sound/big.wav") ||
                file.Seek(static_cast<int32_t>(assets.dataStart)) < 0 ||
                !file.Read(buffer.data(), kDataBytes)) {
                state.SkipWithError("cannot read the WAV");
                return;
            }
            benchmark::DoNotOptimize(buffer.data());
        }
        state.SetBytesProcessed(state.bytes_processed() + int64_t{kBuffers} * kDataBytes);
    }
}
BENCHMARK(BM_ReadDataFiveTimes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadDuplicates(benchmark::State& state) {
    TheAssets();
    for (auto _ : state) {
        CSoundSampleSet set;
        if (!set.LoadDuplicates("big.wav", "data/sound", kBuffers, true) ||
            set.GetBufferCount() != kBuffers) {
            state.SkipWithError("cannot load the WAV");
            return;
        }
        state.SetBytesProcessed(state.bytes_processed() + int64_t{kBuffers} * kDataBytes);
    }
}
BENCHMARK(BM_LoadDuplicates)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    velmor::bench::RatioReporter reporter("BM_LoadDuplicates/real_time",
                                          "BM_ReadDataFiveTimes/real_time", 1.5);
    const int result = velmor::bench::RunWithRatio(argc, argv, reporter);
    SetSoundDevice(nullptr);
    UnmountDataArchive();
    return result;
}
