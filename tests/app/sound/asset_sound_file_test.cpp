// WAV files read through the mounted asset archive.

#include <gtest/gtest.h>

#include "app/sound/wave_reader.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/wav_writer.h"

namespace {

using velmor::test::PatternBytes;
using velmor::test::WavSpec;
using velmor::test::WriteWav;

class AssetSoundFileTest : public ::testing::Test {
protected:
    void Mount(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
        VelmorAsset::ArchiveWriter writer;
        for (const auto& [path, bytes] : files) {
            writer.AddFile(path, bytes);
        }
        // MountDataArchive takes no path, so the archive goes under the working directory that
        // m_work sets. Files added as "sound/..." are then opened as "data/sound/...".
        writer.WriteFiles(m_dir / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
    }
    void TearDown() override { UnmountDataArchive(); }

    // Declared before m_work, which needs its path; members are destroyed in reverse, so the
    // directory outlives m_work.
    velmor::test::TempDir m_dir;
    velmor::test::ScopedWorkingDirectory m_work{m_dir.Path()};
};

TEST_F(AssetSoundFileTest, ReadsWavFilesOfTheArchive) {
    WavSpec spec;
    spec.data = PatternBytes(1000);
    spec.chunksBeforeData.push_back({"LIST", PatternBytes(7)});
    WavSpec huge = spec;
    huge.chunksBeforeFormat.push_back({"JUNK", {}});
    std::vector<uint8_t> hugeBytes = WriteWav(huge);
    // The first chunk starts at byte 12, so its little-endian size is at 16 to 19. Adding the 8
    // header bytes to 0xFFFFFFF8 in 32 bits gives 0, which would leave a reader at the same chunk
    // for ever.
    hugeBytes[16] = 0xF8;  // the JUNK chunk claims 0xFFFFFFF8 bytes
    hugeBytes[17] = hugeBytes[18] = hugeBytes[19] = 0xFF;
    WavSpec cut = spec;
    cut.dataSizeField = 5000;
    Mount({{"sound/a.wav", WriteWav(spec)},
           {"sound/huge.wav", hugeBytes},
           {"sound/cut.wav", WriteWav(cut)},
           {"sound/other.bin", PatternBytes(64)}});

    CWaveReader reader;
    ASSERT_TRUE(reader.Open(false, "data/sound/a.wav"));
    EXPECT_EQ(reader.GetDataSize(), 1000u);
    // 12 bytes of RIFF header, 24 of format chunk, 8 + 7 of LIST and 8 of data header: no padding
    // follows the odd-sized LIST.
    EXPECT_EQ(reader.GetDataStart(), 59u);
    std::vector<uint8_t> data(1000);
    ASSERT_EQ(reader.ReadData(data.data(), 1000), 1000u);
    EXPECT_EQ(data, spec.data);

    ASSERT_TRUE(reader.Open(true, "data/sound/cut.wav"));
    // The header claims 5000 bytes, but the size is cut to what the file holds.
    EXPECT_EQ(reader.GetDataSize(), 1000u);
    ASSERT_EQ(reader.ReadData(data.data(), 1000), 1000u);
    EXPECT_EQ(reader.ReadData(data.data(), 1), 0u);
    EXPECT_EQ(reader.Rewind(), 59);

    EXPECT_FALSE(reader.Open(false, "data/sound/huge.wav"));
    EXPECT_FALSE(reader.Open(false, "data/sound/other.bin"));
    EXPECT_FALSE(reader.Open(false, "data/sound/missing.wav"));
}

}  // namespace
