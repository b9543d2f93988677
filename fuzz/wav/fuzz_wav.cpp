// WAV files of any content: opening never crashes or reads out of bounds, the data found lies
// inside the file, and a sample set built from it holds exactly the file's data bytes.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/sound/sound_file.h"
#include "app/sound/sound_output.h"
#include "app/sound/sound_sample_set.h"
#include "app/sound/wave_reader.h"
#include "platform/audio/recording_sound_device.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/memory_wav_file.h"
#include "tools/writers/wav_writer.h"

namespace {

// Points into libFuzzer's buffer and is valid only during one call; the opener copies from it.
const uint8_t* g_data = nullptr;
size_t g_size = 0;

velmor::test::FuzzSeeds Seeds() {
    using velmor::test::PatternBytes;
    using velmor::test::WavSpec;
    using velmor::test::WriteWav;
    // Puts an odd-sized chunk of 7 bytes before the data, so the reader has to step over it to
    // find the samples.
    WavSpec list;
    list.formatSize = 18;
    list.chunksBeforeData.push_back({"LIST", PatternBytes(7)});
    list.data = PatternBytes(64);
    WavSpec big;
    big.formatSize = 80;
    big.channels = 2;
    big.bitsPerSample = 8;
    big.data = PatternBytes(100);
    WavSpec noData;
    noData.hasData = false;
    return {{"mono16", WriteWav(1, 22050, 16, PatternBytes(32))},
            {"list", WriteWav(list)},
            {"fmt80", WriteWav(big)},
            {"no-data", WriteWav(noData)}};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::WriteFuzzSeedsIfAsked(Seeds());
    // The name is ignored: each open gets its own copy of the current input, so the stream and the
    // sample set start from the same bytes.
    SetSoundFileOpener([](const std::string&) {
        return std::make_unique<velmor::test::MemoryWavFile>(
            std::vector<uint8_t>(g_data, g_data + g_size));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Must be set before the first Open, which reaches the input only through these two globals.
    g_data = data;
    g_size = size;

    CWaveReader stream;
    if (stream.Open(true, "in.wav")) {
        if (stream.GetDataStart() + stream.GetDataSize() > size) {
            std::abort();
        }
        std::vector<uint8_t> piece(97);
        // Three reads of 97 bytes ask for 291, more than the 100 data bytes of the fmt80 seed, so
        // reads at and past the end are covered too.
        for (int i = 0; i < 3; ++i) {
            stream.ReadData(piece.data(), static_cast<uint32_t>(piece.size()));
        }
        if (stream.Rewind() != static_cast<int64_t>(stream.GetDataStart())) {
            std::abort();
        }
    }

    auto device = std::make_shared<plat::RecordingSoundDevice>();
    SetSoundDevice(device);
    {
        CSoundSampleSet set;
        if (set.LoadDuplicates("in.wav", "data", 2, false)) {
            const std::vector<uint8_t> bytes = device->Buffer(1).bytes;
            const uint64_t start = set.GetReader().GetDataStart();
            // Sizes are compared first, so the byte comparison runs only over a length the set
            // itself reports.
            if (bytes.size() != set.GetDataSize() ||
                !std::equal(bytes.begin(), bytes.end(), data + start)) {
                std::abort();
            }
        }
    }
    SetSoundDevice(nullptr);
    return 0;
}
