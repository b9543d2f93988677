/*
 * Serialises a sound description into a RIFF file held in memory. The fmt body is built first,
 * then the chunks are appended in file order to one body that starts with the WAVE tag. The outer
 * header is written last because its size field is the length of that finished body. The short
 * overload only fills a spec and passes it to the full one.
 */
#include "tools/writers/wav_writer.h"

namespace velmor::test {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const std::string& tag) {
    // Four bytes go out whatever the length: a short tag is padded with spaces and a longer one is
    // cut, so the size field after it keeps its place.
    for (size_t i = 0; i < 4; ++i) {
        out.push_back(i < tag.size() ? static_cast<uint8_t>(tag[i]) : ' ');
    }
}

void PutChunk(std::vector<uint8_t>& out, const std::string& id, const std::vector<uint8_t>& body,
              uint32_t sizeField, bool pad) {
    // The size field is written as given, without a check against the body. The pad byte depends
    // on the real body length and is not counted in the field.
    PutTag(out, id);
    Put32(out, sizeField);
    out.insert(out.end(), body.begin(), body.end());
    if (pad && body.size() % 2 == 1) {
        out.push_back(0);
    }
}

}  // namespace

std::vector<uint8_t> WriteWav(const WavSpec& spec) {
    std::vector<uint8_t> format;
    Put16(format, spec.formatTag);
    Put16(format, spec.channels);
    Put32(format, spec.sampleRate);
    // Bytes per sample frame: 2 channels of 16 bits give 2 * 16 / 8 = 4, and so 88200 bytes a
    // second at 22050 Hz.
    const uint32_t blockAlign = uint32_t{spec.channels} * spec.bitsPerSample / 8;
    Put32(format, blockAlign * spec.sampleRate);
    Put16(format, blockAlign);
    Put16(format, spec.bitsPerSample);
    if (spec.formatSize >= 18) {
        Put16(format, spec.formatSize - 18);
    }
    // Cuts or fills the body to the declared size: 14 drops the bits-per-sample field, 20 adds two
    // fill bytes after the extra-size field.
    format.resize(spec.formatSize, 0xEE);

    std::vector<uint8_t> body;
    PutTag(body, spec.waveTag);
    for (const WavChunk& c : spec.chunksBeforeFormat) {
        PutChunk(body, c.id, c.body, static_cast<uint32_t>(c.body.size()), spec.padOddChunks);
    }
    PutChunk(body, "fmt ", format, spec.formatSize, spec.padOddChunks);
    for (const WavChunk& c : spec.chunksBeforeData) {
        PutChunk(body, c.id, c.body, static_cast<uint32_t>(c.body.size()), spec.padOddChunks);
    }
    if (spec.hasData) {
        PutChunk(body, "data", spec.data,
                 spec.dataSizeField.value_or(static_cast<uint32_t>(spec.data.size())),
                 spec.padOddChunks);
    }
    for (const WavChunk& c : spec.chunksAfterData) {
        PutChunk(body, c.id, c.body, static_cast<uint32_t>(c.body.size()), spec.padOddChunks);
    }

    std::vector<uint8_t> out;
    PutTag(out, spec.riffTag);
    // Counts the WAVE tag, chunk headers and pad bytes, but not the 8 bytes of this outer header.
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> WriteWav(uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample,
                              const std::vector<uint8_t>& data) {
    WavSpec spec;
    spec.channels = channels;
    spec.sampleRate = sampleRate;
    spec.bitsPerSample = bitsPerSample;
    spec.data = data;
    return WriteWav(spec);
}

std::vector<uint8_t> PatternBytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) {
        // Index 250 gives 251 and index 251 starts again at 1, so no byte is zero.
        bytes[i] = static_cast<uint8_t>(1 + i % 251);
    }
    return bytes;
}

}  // namespace velmor::test
