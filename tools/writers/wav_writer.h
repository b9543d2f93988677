#pragma once
// Writes RIFF WAVE files for tests and fuzz seeds: PCM or other format tags, fmt chunks of any
// size (16, the 18 of the extra-size field, 80 with bytes past 64), extra chunks such as LIST
// before the data, odd sizes with or without a pad byte, and an optional data chunk whose size
// field may differ from its bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor::test {

struct WavChunk {
    std::string id;  // 4 chars
    std::vector<uint8_t> body;
};

struct WavSpec {
    std::string riffTag = "RIFF";
    std::string waveTag = "WAVE";
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t sampleRate = 22050;
    uint16_t bitsPerSample = 16;
    // Size of the fmt body. 18 and more carry the extra-size field (size - 18); bytes past the
    // 18 hold 0xEE. Below 16 the body is cut short.
    uint32_t formatSize = 16;
    // Chunks between fmt and data (a LIST chunk, say), written in order.
    std::vector<WavChunk> chunksBeforeData;
    // Chunks between "WAVE" and fmt.
    std::vector<WavChunk> chunksBeforeFormat;
    // Writes a zero pad byte after every odd-sized chunk, as the RIFF rules ask.
    bool padOddChunks = false;
    bool hasData = true;
    std::vector<uint8_t> data;
    // The data chunk's size field when it should not be the byte count.
    std::optional<uint32_t> dataSizeField;
    // Chunks after the data.
    std::vector<WavChunk> chunksAfterData;
};

std::vector<uint8_t> WriteWav(const WavSpec& spec);

// A plain PCM file.
std::vector<uint8_t> WriteWav(uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample,
                              const std::vector<uint8_t>& data);

// `count` bytes of a repeating pattern 1, 2, 3 ... 251 (never 0x00 or 0x80 at the start).
std::vector<uint8_t> PatternBytes(size_t count);

}  // namespace velmor::test
