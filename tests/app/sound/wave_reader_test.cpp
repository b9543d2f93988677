/*
 * Tests CWaveReader, which finds the format and data chunks of a WAV file and then gives out the
 * data bytes. The tests build files with WriteWav, some of them altered or cut, and put them in
 * MemorySoundFiles, whose open counters show when the reader holds a file. Open comes first and
 * its flag picks the mode: false closes the file after the headers and opens it again for a read,
 * true keeps it open until Close. Rewind puts the next read at the data start in both modes.
 */
#include "app/sound/wave_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/app/sound/memory_sound_files.h"
#include "tools/writers/wav_writer.h"

namespace {

using velmor::test::MemorySoundFiles;
using velmor::test::PatternBytes;
using velmor::test::WavChunk;
using velmor::test::WavSpec;
using velmor::test::WriteWav;

constexpr const char* kPath = "data/sound/test.wav";

WavSpec Stereo16(size_t dataBytes = 40) {
    WavSpec spec;
    spec.channels = 2;
    spec.sampleRate = 44100;
    spec.bitsPerSample = 16;
    spec.data = PatternBytes(dataBytes);
    return spec;
}

TEST(WaveReaderTest, OpensThePcmFilesItShouldAndRefusesTheOthers) {
    struct Case {
        const char* name;
        std::function<void(WavSpec&)> change;
        bool opens;
        uint64_t dataStart;
        uint32_t dataSize;
    };
    // The data start is the sum of what precedes it: 12 bytes of RIFF header, 8 of fmt header, the
    // fmt body and 8 of data header. A 16-byte body gives 44, and one of 80 gives 108.
    const Case cases[] = {
        {"fmt of 16 bytes", [](WavSpec&) {}, true, 44, 40},
        {"fmt of 18 bytes reads like 16", [](WavSpec& s) { s.formatSize = 18; }, true, 46, 40},
        {"fmt of 80 bytes: the bytes past 64 are skipped", [](WavSpec& s) { s.formatSize = 80; },
         true, 108, 40},
        {"a LIST chunk before the data is skipped",
         [](WavSpec& s) {
             // Adds 8 + 26 bytes, so 44 becomes 78.
             s.chunksBeforeData.push_back({"LIST", PatternBytes(26)});
         },
         true, 78, 40},
        {"chunks before fmt are skipped",
         [](WavSpec& s) {
             s.chunksBeforeFormat.push_back({"JUNK", PatternBytes(12)});
         },
         true, 64, 40},
        {"an odd chunk without its pad byte is found by its size",
         [](WavSpec& s) {
             // The next header is looked for 8 + 5 bytes on, which gives 44 + 13 = 57.
             s.chunksBeforeData.push_back({"LIST", PatternBytes(5)});
         },
         true, 57, 40},
        {"the WAVE tag is not checked", [](WavSpec& s) { s.waveTag = "WAVX"; }, true, 44, 40},
        {"an empty data chunk opens", [](WavSpec& s) { s.data.clear(); }, true, 44, 0},
        {"a data size past the end is cut to the bytes there",
         [](WavSpec& s) { s.dataSizeField = 0x7FFFFFF0; }, true, 44, 40},
        {"an odd chunk's pad byte is not skipped",
         [](WavSpec& s) {
             s.chunksBeforeData.push_back({"LIST", PatternBytes(5)});
             // Now the data header starts 14 bytes after the LIST header, but the reader steps 13,
             // lands on the pad byte and reads no data tag there.
             s.padOddChunks = true;
         },
         false, 0, 0},
        {"format tag 3 (float)", [](WavSpec& s) { s.formatTag = 3; }, false, 0, 0},
        {"not RIFF", [](WavSpec& s) { s.riffTag = "RIFX"; }, false, 0, 0},
        {"no data chunk", [](WavSpec& s) { s.hasData = false; }, false, 0, 0},
        {"no data chunk but chunks after the format",
         [](WavSpec& s) {
             s.hasData = false;
             s.chunksAfterData.push_back({"LIST", PatternBytes(8)});
         },
         false, 0, 0},
        {"a fmt body shorter than 16 bytes", [](WavSpec& s) { s.formatSize = 14; }, false, 0, 0},
        {"a chunk of 2 GB or more ends the search, never goes back",
         [](WavSpec& s) {
             s.chunksBeforeFormat.push_back({"JUNK", {}});
         },
         false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavSpec spec = Stereo16();
        c.change(spec);
        std::vector<uint8_t> bytes = WriteWav(spec);
        // Picks the case by its name: without the patch below, the JUNK chunk would have size 0
        // and the file would open.
        if (std::string(c.name).find("2 GB") != std::string::npos) {
            // The JUNK chunk's size field becomes 0xFFFFFFF8: read as -8 it would find itself
            // again for ever.
            bytes[16] = 0xF8;
            // The JUNK header starts at 12, right after the RIFF header, so its little-endian size
            // is in bytes 16 to 19. Taken as -8, the step from 20 would lead back to 12.
            bytes[17] = bytes[18] = bytes[19] = 0xFF;
        }
        MemorySoundFiles files;
        files.Add(kPath, bytes);
        CWaveReader reader;
        ASSERT_EQ(reader.Open(false, kPath), c.opens);
        // A refused file must be closed as well, not only one that opened.
        EXPECT_EQ(files.OpenNow(), 0);
        if (c.opens) {
            EXPECT_EQ(reader.GetDataStart(), c.dataStart);
            EXPECT_EQ(reader.GetDataSize(), c.dataSize);
            const WaveFormat& f = reader.GetFormat();
            EXPECT_EQ(f.formatTag, 1);
            EXPECT_EQ(f.channels, 2);
            EXPECT_EQ(f.samplesPerSec, 44100u);
            EXPECT_EQ(f.bitsPerSample, 16);
            EXPECT_EQ(f.blockAlign, 4);
            // 44100 samples per second times 4 bytes per block of two 16-bit channels.
            EXPECT_EQ(f.avgBytesPerSec, 176400u);
            EXPECT_EQ(f.extraSize, 0);
        }
    }
}

TEST(WaveReaderTest, RefusesMissingShortAndOverlongFiles) {
    MemorySoundFiles files;
    files.Add("empty.wav", {});
    files.Add("riff-only.wav", {'R', 'I', 'F', 'F', 4, 0, 0, 0});
    files.Add("cut-in-fmt.wav", [] {
        std::vector<uint8_t> b = WriteWav(Stereo16());
        // 10 of the 16 fmt body bytes remain, as the body starts at 20.
        b.resize(30);
        return b;
    }());
    files.Add("cut-in-data-header.wav", [] {
        std::vector<uint8_t> b = WriteWav(Stereo16());
        // Ends after the data tag: the header starts at 36 and its size field at 40.
        b.resize(40);
        return b;
    }());
    CWaveReader reader;
    for (const char* path : {"missing.wav", "empty.wav", "riff-only.wav", "cut-in-fmt.wav",
                             "cut-in-data-header.wav"}) {
        // Stream mode keeps a good file open, so here the zero count proves that a failed Open
        // closes what it opened.
        EXPECT_FALSE(reader.Open(true, path)) << path;
        EXPECT_EQ(files.OpenNow(), 0) << path;
    }
    const std::string longPath(CWaveReader::kPathLimit, 'a');
    files.Add(longPath, WriteWav(Stereo16()));
    EXPECT_FALSE(reader.Open(false, longPath));
    EXPECT_EQ(files.OpenCount(longPath), 0);
}

TEST(WaveReaderTest, LoadModeOpensTheFileAgainForEachReadAndClosesIt) {
    MemorySoundFiles files;
    const WavSpec spec = Stereo16(40);
    files.Add(kPath, WriteWav(spec));
    CWaveReader reader;
    ASSERT_TRUE(reader.Open(false, kPath));
    EXPECT_EQ(files.OpenCount(kPath), 1);
    EXPECT_FALSE(reader.IsFileOpen());

    std::vector<uint8_t> out(40);
    ASSERT_EQ(reader.ReadData(out.data(), 40), 40u);
    EXPECT_EQ(out, spec.data);
    EXPECT_EQ(files.OpenCount(kPath), 2);
    EXPECT_EQ(files.OpenNow(), 0);

    // Rewind opens the file at the data start; the next read uses it and closes it.
    EXPECT_EQ(reader.Rewind(), 44);
    EXPECT_EQ(files.OpenNow(), 1);
    std::vector<uint8_t> again(40);
    ASSERT_EQ(reader.ReadData(again.data(), 40), 40u);
    EXPECT_EQ(again, spec.data);
    EXPECT_EQ(files.OpenCount(kPath), 3);
    EXPECT_EQ(files.OpenNow(), 0);
}

TEST(WaveReaderTest, StreamModeReadsOnAndRewindGoesToTheDataStart) {
    MemorySoundFiles files;
    WavSpec spec = Stereo16(12);
    // An 18-byte fmt body moves the data to 46, so a Rewind to a fixed 44 would be caught.
    spec.formatSize = 18;
    files.Add(kPath, WriteWav(spec));
    CWaveReader reader;
    ASSERT_TRUE(reader.Open(true, kPath));
    EXPECT_EQ(files.OpenNow(), 1);

    uint8_t first[8];
    uint8_t second[4];
    // The 12 bytes are read as 8 and 4; the second call must go on where the first ended.
    ASSERT_EQ(reader.ReadData(first, 8), 8u);
    ASSERT_EQ(reader.ReadData(second, 4), 4u);
    EXPECT_EQ(std::vector<uint8_t>(first, first + 8),
              std::vector<uint8_t>(spec.data.begin(), spec.data.begin() + 8));
    EXPECT_EQ(std::vector<uint8_t>(second, second + 4),
              std::vector<uint8_t>(spec.data.begin() + 8, spec.data.end()));

    // Past the end: false, and the bytes not read stay as they were.
    uint8_t tail[4] = {0x80, 0x80, 0x80, 0x80};
    EXPECT_EQ(reader.ReadData(tail, 4), 0u);
    // A caller that cleared its buffer first thus keeps silence where the file gave nothing.
    EXPECT_EQ(tail[0], 0x80);

    EXPECT_EQ(reader.Rewind(), 46);
    ASSERT_EQ(reader.ReadData(first, 8), 8u);
    EXPECT_EQ(first[0], spec.data[0]);
    EXPECT_EQ(files.OpenCount(kPath), 1);
    reader.Close();
    EXPECT_EQ(files.OpenNow(), 0);
}

}  // namespace
