#pragma once
// Reader of RIFF WAVE files of uncompressed PCM, read through the sound files (sound_file.h).
// Load mode reads the header, closes the file and opens it again for each ReadData; stream mode
// keeps the file open and reads it piece by piece, going back with Rewind.
//
// Chunk sizes are used as stored: no pad byte is skipped after an odd-sized chunk.

#include <cstdint>
#include <memory>
#include <string>

#include "app/sound/sound_file.h"
#include "platform/audio/sound_device.h"

// The format record built from the fmt chunk (the 18-byte WAVEFORMATEX).
struct WaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

inline constexpr uint16_t kWaveFormatPcm = 1;
// FindWaveChunk's answer when the file ends before the chunk.
inline constexpr uint32_t kWaveChunkNotFound = 0xFFFFFFFFu;

// The size of the next chunk called `id` (4 bytes) with the file at its body, skipping the
// chunks before it.
uint32_t FindWaveChunk(ISoundFile& file, const char* id);

class CWaveReader {
public:
    // Paths of this many chars or more are refused.
    static constexpr size_t kPathLimit = 2048;
    // The fmt chunk bytes read; the rest of a longer chunk is skipped.
    static constexpr uint32_t kFormatReadLimit = 64;

    // True for a PCM WAVE file whose fmt chunk holds the 16 bytes of the format and whose data
    // chunk is there. The data size is cut to the bytes the file really holds.
    bool Open(bool streamMode, const std::string& path);
    // The next n bytes of the data; the number read (the rest of `destination` is left as it
    // was). Load mode opens the file at the data start first and closes it afterwards.
    uint32_t ReadData(void* destination, uint32_t n);
    // Back to the data start (load mode opens the file first); the new position or -1.
    int64_t Rewind();
    void Close() { m_file.reset(); }

    const WaveFormat& GetFormat() const { return m_format; }
    plat::SoundFormat GetSoundFormat() const;
    uint32_t GetDataSize() const { return m_dataSize; }
    uint64_t GetDataStart() const { return m_dataStart; }
    bool IsStreamMode() const { return m_streamMode; }
    bool IsFileOpen() const { return m_file != nullptr; }
    const std::string& GetPath() const { return m_path; }

private:
    bool Fail() {
        Close();
        return false;
    }

    WaveFormat m_format;
    uint32_t m_bitsPerSample = 0;
    uint32_t m_sampleRate = 0;
    uint32_t m_channels = 0;
    uint32_t m_dataSize = 0;
    uint64_t m_dataStart = 0;
    std::unique_ptr<ISoundFile> m_file;
    bool m_streamMode = false;
    std::string m_path;
};
