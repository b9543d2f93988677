#pragma once
// The archive the sound benchmarks read: one stereo 44.1 kHz WAV of pattern bytes, written into
// a folder and mounted for the run.

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "tests/support/temp_dir.h"
#include "tools/writers/wav_writer.h"

namespace velmor::bench {

// Writes the WAV with `dataBytes` data bytes as `name` (a path inside the archive) into
// dir/data and mounts that archive; false, with the reason on stderr, when the mount fails.
inline bool MountWavArchive(const velmor::test::TempDir& dir, std::string_view name,
                            uint32_t dataBytes) {
    velmor::test::WavSpec spec;
    spec.channels = 2;
    spec.sampleRate = 44100;
    spec.data = velmor::test::PatternBytes(dataBytes);
    VelmorAsset::ArchiveWriter writer;
    writer.AddFile(name, velmor::test::WriteWav(spec));
    writer.WriteFiles(dir / "data");
    if (!MountDataArchive()) {
        std::fprintf(stderr, "mount failed: %s\n", GetMountError().c_str());
        return false;
    }
    return true;
}

}  // namespace velmor::bench
