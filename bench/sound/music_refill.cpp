// One refill of a music stream that writes 64 KB against reading 64 KB of the same WAV file
// through the WAV reader from the archive, in the same run. The refill should take at most 1.5
// times as long: beside the read it only locks and fills the stream buffer. The stream plays on
// the recording device, whose play cursor the benchmark moves; its worker waits on a gated clock.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/sound/sound_output.h"
#include "app/sound/wave_music_stream.h"
#include "app/sound/wave_reader.h"
#include "asset/asset_access.h"
#include "bench/archive/ratio_reporter.h"
#include "bench/sound/wav_archive.h"
#include "platform/audio/recording_sound_device.h"
#include "platform/core/clock.h"
#include "tests/support/gated_clock.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"

namespace {

constexpr uint32_t kDataBytes = 8 * 1024 * 1024;
constexpr uint32_t kPiece = 64 * 1024;

struct Assets {
    velmor::test::TempDir dir;
    velmor::test::ScopedWorkingDirectory work{dir.Path()};
    std::shared_ptr<plat::RecordingSoundDevice> device =
        std::make_shared<plat::RecordingSoundDevice>();
    velmor::test::GatedClock clock;
    bool ready = false;
};

// The archive with data/sound/music/bench.wav, mounted once for the run.
Assets& TheAssets() {
    static Assets assets;
    static const bool mounted = [] {
        if (!velmor::bench::MountWavArchive(assets.dir, "sound/music/bench.wav", kDataBytes)) {
            return false;
        }
        SetSoundDevice(assets.device);
        plat::SetClock(&assets.clock);
        return true;
    }();
    assets.ready = mounted;
    return assets;
}

void BM_ReadWave64K(benchmark::State& state) {
    if (!TheAssets().ready) {
        state.SkipWithError("no assets");
        return;
    }
    CWaveReader reader;
    if (!reader.Open(true, "data/sound/music/bench.wav")) {
        state.SkipWithError("cannot open the WAV");
        return;
    }
    std::vector<uint8_t> buffer(kPiece);
    for (auto _ : state) {
        if (reader.ReadData(buffer.data(), kPiece) < kPiece) {
            reader.Rewind();
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPiece);
}
BENCHMARK(BM_ReadWave64K)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Refill64K(benchmark::State& state) {
    Assets& assets = TheAssets();
    if (!assets.ready) {
        state.SkipWithError("no assets");
        return;
    }
    std::unique_ptr<CMusicStream> stream = CMusicStream::Create("bench.wav");
    if (!stream) {
        state.SkipWithError("cannot make the stream");
        return;
    }
    stream->SetLoopCount(-1);
    stream->Start();
    const int id = assets.device->CreatedBufferCount();
    // Each round the cursor moves so that 64 KB + the 256 kept back are free.
    uint32_t cursor = kPiece + CMusicStream::kGuardBytes;
    int64_t rounds = 0;
    for (auto _ : state) {
        assets.device->SetPlayCursor(id, cursor % CMusicStream::kBufferSize);
        const uint32_t before = stream->GetWritten();
        stream->Refill();
        if (stream->GetWritten() - before != kPiece) {
            state.SkipWithError("the refill did not write 64 KB");
            break;
        }
        cursor += kPiece;
        // The recording device logs each lock: keep its log short.
        if (++rounds % 256 == 0) {
            assets.device->ClearLog();
        }
    }
    state.SetBytesProcessed(rounds * kPiece);
    assets.clock.Open();
    stream.reset();
    assets.clock.Close();
}
BENCHMARK(BM_Refill64K)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    velmor::bench::RatioReporter reporter("BM_Refill64K/real_time", "BM_ReadWave64K/real_time",
                                          1.5);
    const int result = velmor::bench::RunWithRatio(argc, argv, reporter);
    plat::SetClock(nullptr);
    SetSoundDevice(nullptr);
    UnmountDataArchive();
    return result;
}
